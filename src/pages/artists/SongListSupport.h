#pragma once

#include "pages/songlist/SongListView.h"
#include "pages/songlist/SongPagesServices.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QBoxLayout;

namespace lumora {

struct AppContext;
class SongActions;
class SongListController;

// The song rows of a page that is not "/songs" (search results, an artist's
// songs): playing, the row menu and the select-mode bar, as the song list
// page does them.
class SongListSupport : public QObject {
    Q_OBJECT
public:
    SongListSupport(AppContext &context, SongPagesServices services, SongListController &list,
                    QObject *parent = nullptr);
    ~SongListSupport() override;

    SongRowContext rowContext() const;
    SongActions &actions() { return *m_actions; }
    void play(int position);
    QCoro::Task<> openSongMenu(int position);
    // Enters select mode with this list's bar (download, delete, add to a
    // playlist, remove from favourites), or leaves it.
    void toggleSelectMode();
    QWidget *actionBar() const { return m_bar; }
    // Where the bar goes when no player bar takes it (it is shown there instead).
    void setBarSlot(QWidget *owner, QBoxLayout *slot);

Q_SIGNALS:
    // A star or a removal changed the rows.
    void rowsChanged();

private:
    QCoro::Task<> showDeleteDialog(QList<Song> songs);

    AppContext &m_context;
    SongPagesServices m_services;
    SongListController &m_list;
    std::unique_ptr<SongActions> m_actions;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_slotOwner;
    QBoxLayout *m_slot = nullptr;
};

} // namespace lumora
