/*
 * Declares the widget that puts a song list controller together with the views, dialogs and menus
 * shown around its songs. The page owns the controller and three helper objects through
 * unique_ptr, and lends them out by reference. Menus, dialogs and cover loading are coroutines, so
 * a caller can get control back before they have finished.
 */
#pragma once

#include "pages/songlist/SongListPageController.h"
#include "pages/songlist/SongPagesServices.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace lumora {

struct AppContext;
class Debouncer;
class M3uTransfer;
class SongActions;
class SongListHeader;
class SongListView;
class LocalSongDeletion;

// The page behind "/songs": one collection with its cover, header, filter,
// folders and songs.
class SongListPage : public QWidget {
    Q_OBJECT
public:
    SongListPage(const SongCollectionRef &ref, AppContext &context, SongPagesServices services,
                 QWidget *parent = nullptr);
    // Defined out of line because helpers such as M3uTransfer are only forward-declared here, and
    // unique_ptr needs the complete type to delete them.
    ~SongListPage() override;

    SongListPageController &controller() { return *m_controller; }
    SongListView &view() { return *m_view; }
    SongActions &actions() { return *m_actions; }
    QLineEdit &filterBox() { return *m_filter; }

    QCoro::Task<> openSongMenu(int position);
    QCoro::Task<> openListMenu();
    QCoro::Task<> runListAction(SongAction action);
    void playFrom(int position);
    void locateCurrentSong();
    // The header's select button: enters with this page's bar, or leaves.
    void toggleSelectMode();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void onListScrolled(int value);
    void onSelectModeChanged(bool on);
    QWidget *makeActionBar();
    QCoro::Task<> showSortDialog();
    QCoro::Task<> showCountDialog();
    // The songs come by value so that the coroutine frame holds its own copy while the dialog is
    // open.
    QCoro::Task<> showDeleteDialog(QList<Song> songs);
    QCoro::Task<> showAddToPlaylist(QStringList songIds);
    QCoro::Task<> loadCover();
    std::optional<QString> queueId() const;
    QString currentSongId() const;

    // Held by reference, so the context must outlive the page.
    AppContext &m_context;
    SongPagesServices m_services;
    // Members are destroyed in reverse order: the helpers below go first, then this controller.
    std::unique_ptr<SongListPageController> m_controller;
    std::unique_ptr<SongActions> m_actions;
    std::unique_ptr<M3uTransfer> m_m3u;
    std::unique_ptr<LocalSongDeletion> m_deletion;
    Debouncer *m_search;
    QLabel *m_toolbarTitle;
    QPushButton *m_menuButton;
    QWidget *m_cover;
    QLabel *m_coverImage;
    QLabel *m_coverTitle;
    QLabel *m_coverSubtitle;
    SongListHeader *m_header;
    QLineEdit *m_filter;
    QStackedWidget *m_body;
    SongListView *m_view;
    QWidget *m_empty;
    QWidget *m_spinner;
    QVBoxLayout *m_barSlot;
    QWidget *m_actionBar = nullptr;
    QString m_coverKey;
    int m_pull = 0;
};

} // namespace lumora
