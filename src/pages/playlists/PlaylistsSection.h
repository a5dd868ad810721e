#pragma once

#include "pages/playlists/PlaylistsSectionState.h"
#include "pages/songlist/SongPagesServices.h"

#include <QCoroTask>
#include <QFrame>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace lumora {

class ClockTimer;
class M3uTransfer;
class PlaylistActions;
class PlaylistsNotifier;
struct AppContext;

// The lower part of the library home: the playlists (the user's own, or all
// of the server's), a tap opens one, each has its menu, and the section menu
// creates, imports and synchronises.
class PlaylistsSection : public QFrame {
    Q_OBJECT
public:
    PlaylistsSection(AppContext &context, SongPagesServices services, PlaylistsNotifier &playlists,
                     QWidget *parent = nullptr);
    ~PlaylistsSection() override;

    const QList<SongList> &shown() const { return m_shown; }
    void toggleShowAll();
    void openPlaylist(const SongList &list);
    QCoro::Task<> showPlaylistMenu(SongList list);
    QCoro::Task<> showSectionMenu();
    QCoro::Task<> runPlaylistAction(PlaylistMenuAction action, SongList list);
    QCoro::Task<> runSectionAction(PlaylistMenuAction action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QWidget *buildRow(const SongList &list);
    ServerKind kind() const;

    AppContext &m_context;
    SongPagesServices m_services;
    PlaylistsNotifier &m_playlists;
    std::unique_ptr<PlaylistActions> m_actions;
    std::unique_ptr<M3uTransfer> m_m3u;
    std::unique_ptr<ClockTimer> m_createLater;
    QLabel *m_title = nullptr;
    QLabel *m_titleIcon = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<SongList> m_shown;
};

} // namespace lumora
