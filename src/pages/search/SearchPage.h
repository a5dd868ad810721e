#pragma once

#include "pages/artists/ArtistPagesServices.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lumora {

struct AppContext;
class ArtistCoverLoader;
class CoverStrip;
class SearchPageState;
class SongListSupport;
class SongListView;

// "/search": the local library searched as the user types, with the recent
// queries as chips while the field is empty.
class SearchPage : public QWidget {
    Q_OBJECT
public:
    SearchPage(AppContext &context, ArtistPagesServices services, QWidget *parent = nullptr);
    ~SearchPage() override;

    SearchPageState &state() { return *m_state; }
    QLineEdit &field() { return *m_field; }
    SongListView &songsView() { return *m_songsView; }
    QWidget &historySection() { return *m_history; }
    CoverStrip &artistStrip() { return *m_artistStrip; }
    CoverStrip &albumStrip() { return *m_albumStrip; }
    QPushButton &selectButton() { return *m_selectButton; }
    QLabel &statusLabel() { return *m_status; }
    // The artist tile's handler: leaves select mode, opens the artist with
    // its cover's colours; an index that no longer names an artist does nothing.
    void openArtistInfoFromList(int index);
    void openAlbum(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void rebuildHistory();
    void leaveSelectMode();

    AppContext &m_context;
    ArtistPagesServices m_services;
    std::unique_ptr<SearchPageState> m_state;
    std::unique_ptr<SongListSupport> m_support;
    ArtistCoverLoader *m_artistCovers;
    QLineEdit *m_field;
    QScrollArea *m_scroll;
    QWidget *m_history;
    QWidget *m_chips;
    QStringList m_shownHistory;
    QLabel *m_status;
    QWidget *m_artists;
    CoverStrip *m_artistStrip;
    QWidget *m_albums;
    CoverStrip *m_albumStrip;
    QWidget *m_songsHeader;
    QPushButton *m_selectButton;
    QPushButton *m_selectAll;
    SongListView *m_songsView;
    QWidget *m_footer;
    bool m_redrawLater = false;
};

} // namespace lumora
