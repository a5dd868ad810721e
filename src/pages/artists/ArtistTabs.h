#pragma once

#include "core/library/Artist.h"
#include "pages/artists/ArtistPagesServices.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace lumora {

struct AppContext;
class ArtistCoverLoader;
class DescriptionTranslation;
class ServerApi;
class SongListController;
class SongListSupport;
class SongListView;

// The biography an artist page shows: the one it was given, else (online
// only: `onlineApi` is null offline) the server's.
QCoro::Task<std::optional<QString>> loadArtistBiography(Artist artist, ServerApi *onlineApi);
// The artists the server finds similar; none offline, without an id or
// when the server fails.
QCoro::Task<QList<Artist>> loadSimilarArtists(Artist artist, ServerApi *onlineApi);

// The server when it may be asked now, else null.
ServerApi *onlineApiOf(const SongPagesServices &services);

// The Info tab: the biography without its link elements, and its translation.
class ArtistDescriptionTab : public QWidget {
    Q_OBJECT
public:
    ArtistDescriptionTab(AppContext &context, ArtistPagesServices services, Artist artist,
                         QWidget *parent = nullptr);
    ~ArtistDescriptionTab() override;

    QCoro::Task<> load();
    bool loaded() const { return m_loaded; }
    const std::optional<QString> &biography() const { return m_biography; }
    // The card's text: the translation while shown, else the biography,
    // stripped of link elements; "暂无数据" / "No Data" when that is blank.
    QString shownText() const;
    bool showsTranslateButton() const;
    DescriptionTranslation *translation() const { return m_translation; }
    QPushButton &translateButton() { return *m_button; }
    QLabel &card() { return *m_text; }

private:
    void redraw();

    AppContext &m_context;
    ArtistPagesServices m_services;
    Artist m_artist;
    std::optional<QString> m_biography;
    bool m_loaded = false;
    DescriptionTranslation *m_translation = nullptr;
    std::unique_ptr<class NoticeToasts> m_toasts;
    QLabel *m_text;
    QPushButton *m_button;
};

// The Songs tab: the artist's songs as a playable list with select mode.
class ArtistSongsTab : public QWidget {
    Q_OBJECT
public:
    ArtistSongsTab(AppContext &context, ArtistPagesServices services, Artist artist, SongListController &songs,
                   std::function<void(int)> onScroll, QWidget *parent = nullptr);
    ~ArtistSongsTab() override;

    QCoro::Task<> load();
    bool loading() const { return m_loading; }
    int loads() const { return m_loads; }
    SongListView &view() { return *m_view; }
    SongListSupport &support() { return *m_support; }

Q_SIGNALS:
    void songsLoaded(const QList<Song> &songs);

private:
    void redraw();

    AppContext &m_context;
    ArtistPagesServices m_services;
    Artist m_artist;
    SongListController &m_songs;
    std::function<void(int)> m_onScroll;
    std::unique_ptr<SongListSupport> m_support;
    bool m_loading = false;
    int m_loads = 0;
    QStackedWidget *m_body;
    QLabel *m_status;
    QWidget *m_listPage;
    QPushButton *m_selectButton;
    QPushButton *m_selectAll;
    SongListView *m_view;
};

// The Similar tab: the artists the server names, each opening its own page.
class SimilarArtistsTab : public QWidget {
    Q_OBJECT
public:
    SimilarArtistsTab(AppContext &context, ArtistPagesServices services, Artist artist,
                      std::function<void(int)> onScroll, QWidget *parent = nullptr);
    ~SimilarArtistsTab() override;

    QCoro::Task<> load();
    bool loading() const { return m_loading; }
    const QList<Artist> &artists() const { return m_artists; }
    QListView &list() { return *m_list; }
    QLabel &status() { return *m_status; }
    // A row's tap; an index that no longer names an artist does nothing.
    void openArtistInfoFromList(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();

    AppContext &m_context;
    ArtistPagesServices m_services;
    Artist m_artist;
    std::function<void(int)> m_onScroll;
    bool m_loading = false;
    QList<Artist> m_artists;
    ArtistCoverLoader *m_covers;
    class SimilarArtistsModel *m_model;
    QListView *m_list;
    QLabel *m_status;
};

} // namespace lumora
