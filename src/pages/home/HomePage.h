#pragma once

#include "core/library/Album.h"
#include "core/library/Song.h"
#include "pages/home/HomeSections.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace lumora {

struct AppContext;
class AlbumCoverLoader;
class HomeDataNotifier;
class PlayActions;
class SettingsStore;

struct HomePageServices {
    HomeDataNotifier &data;
    SettingsStore &settings;
    PlayActions &playActions;
    // Unset: tiles show their placeholder.
    AlbumCoverLoader *covers = nullptr;
    // The current quote of the list end; unset: none.
    std::function<QString()> listEndQuote;
};

// The discover tab: the search entry, the album and song strips and the
// day's suggestions, rebuilt whenever the home data or the layout changes.
// A pull past the top (wheel up at the top) or F5 draws the day's list anew.
class HomePage : public QWidget {
    Q_OBJECT
public:
    HomePage(AppContext &context, HomePageServices services, QWidget *parent = nullptr);

    // Runs the pull-to-refresh now, with its indicator.
    void reload();
    bool reloading() const { return m_reloading; }
    QScrollArea *scrollArea() const { return m_scroll; }
    int suggestionColumns() const { return m_columns; }

    // The taps, as the tiles run them.
    void openAlbum(const Album &album);
    void playSongs(const QString &listKey, const QList<Song> &songs, int index);
    void playSuggestion(int index);
    void openSuggestions();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void layoutSuggestions();
    QWidget *buildStrip(const HomeSection &section);
    QWidget *buildSuggestions(const HomeSection &section);

    AppContext &m_context;
    HomePageServices m_services;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QVBoxLayout *m_column;
    QLabel *m_indicator;
    QPointer<QWidget> m_suggestionBox;
    QGridLayout *m_suggestionGrid = nullptr;
    PullToRefresh m_pull;
    bool m_reloading = false;
    int m_columns = 0;
};

} // namespace lumora
