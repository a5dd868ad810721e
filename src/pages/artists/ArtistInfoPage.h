#pragma once

#include "app/CoverColorScheme.h"
#include "pages/artists/ArtistPagesServices.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace lumora {

struct AppContext;
class ArtistAlbumsTab;
class ArtistDescriptionTab;
class ArtistInfoState;
class ArtistSongsTab;
class SimilarArtistsTab;
class SongListController;

// The header of the artist page: the cover drawn through a mask that fades
// out below 60 % of its height, the name over it, tinted by the colours.
class ArtistHeader : public QWidget {
    Q_OBJECT
public:
    explicit ArtistHeader(QWidget *parent = nullptr);
    void setCover(const QImage &cover);
    // The artist has no cover (none found, or it could not be read): the
    // placeholder picture takes its place.
    void setCoverMissing();
    void setTitle(const QString &title);
    // Expanded: the scheme's title colour (white when absent) with a faint
    // shadow in its primary colour; collapsed: the theme's text colour.
    void setLook(bool collapsed, const CoverColorScheme &colours, const QColor &themeText, const QColor &pageColour);
    QColor titleColour() const { return m_titleColour; }
    // The header's icons sit over the cover's top: the scheme's title colour.
    QColor iconColour() const { return m_iconColour; }
    bool hasCover() const { return !m_cover.isNull(); }
    bool showsPlaceholder() const { return m_cover.isNull() && m_coverMissing; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_cover;
    bool m_coverMissing = false;
    QString m_title;
    bool m_collapsed = false;
    QColor m_titleColour = Qt::white;
    QColor m_iconColour = Qt::white;
    std::optional<QColor> m_shadow;
};

// "/artist_info": one artist with its tabs under a header that collapses
// as the tabs scroll.
class ArtistInfoPage : public QWidget {
    Q_OBJECT
public:
    ArtistInfoPage(AppContext &context, ArtistPagesServices services, Artist artist, CoverColorScheme colours,
                   QWidget *parent = nullptr);
    ~ArtistInfoPage() override;

    ArtistInfoState &state() { return *m_state; }
    const CoverColorScheme &colours() const { return m_colours; }
    QTabBar &tabBar() { return *m_tabBar; }
    ArtistHeader &header() { return *m_header; }
    QPushButton &detectionButton() { return *m_detection; }
    SongListController &songs() { return *m_songs; }
    ArtistSongsTab *songsTab() const { return m_songsTab; }
    SimilarArtistsTab *similarTab() const { return m_similarTab; }
    ArtistDescriptionTab *descriptionTab() const { return m_infoTab; }
    ArtistAlbumsTab *albumsTab() const { return m_albumsTab; }
    // The detection button: one kind opens at once, both ask with the sheet.
    void openDetection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyOffset();
    void applyLook();
    QCoro::Task<> loadCover();

    AppContext &m_context;
    ArtistPagesServices m_services;
    std::unique_ptr<ArtistInfoState> m_state;
    std::unique_ptr<SongListController> m_songs;
    CoverColorScheme m_colours;
    bool m_coloursComputed = false;
    ArtistHeader *m_header;
    QPushButton *m_back;
    QPushButton *m_detection;
    QTabBar *m_tabBar;
    QStackedWidget *m_tabs;
    ArtistDescriptionTab *m_infoTab = nullptr;
    ArtistAlbumsTab *m_albumsTab = nullptr;
    ArtistSongsTab *m_songsTab = nullptr;
    SimilarArtistsTab *m_similarTab = nullptr;
};

} // namespace lumora
