/*
 * Builds the page of one artist: a header with cover and name, a tab bar and a stack of tabs.
 * Scrolling in a tab or turning the wheel over the header feeds an offset to ArtistInfoState,
 * whose signals come back to applyOffset() for the header's height and applyLook() for its
 * colours. The cover arrives through the coroutine loadCover(), which may also fill m_colours and
 * so call applyLook() again. Songs reported by the songs tab decide whether the detection button
 * shows and what openDetection() offers. ArtistHeader only paints what its setters gave it.
 */
#include "pages/artists/ArtistInfoPage.h"

#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/OptionListDialog.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/albums/AlbumsPage.h"
#include "pages/artists/ArtistInfoState.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistTabs.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListWidgets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace lumora {

namespace {
constexpr int kToolbarHeight = 56;
constexpr int kTabBarHeight = 48;
constexpr char16_t kDetectionGlyph = 0xf02f; // manage_search
} // namespace

ArtistHeader::ArtistHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("artistHeader"));
}

void ArtistHeader::setCover(const QImage &cover)
{
    m_cover = cover;
    update();
}

// Until this or setCover() is called the header draws no picture at all, so the placeholder does
// not flash up while a cover is still loading. A cover set at any time wins over the flag.
void ArtistHeader::setCoverMissing()
{
    m_coverMissing = true;
    update();
}

namespace {
// The picture of an artist without a cover: the album glyph on grey, drawn
// once and kept.
const QImage &placeholderPicture()
{
    // Being a local static, the picture is drawn on the first call, when the application object
    // that fonts need already exists; later calls share it.
    static const QImage picture = [] {
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x75, 0x75, 0x75));
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(iconFont(300));
        p.setPen(QColor(255, 255, 255, 166));
        p.drawText(image.rect(), Qt::AlignCenter, iconText(icon::album));
        return image;
    }();
    return picture;
}
} // namespace

void ArtistHeader::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void ArtistHeader::setLook(bool collapsed, const CoverColorScheme &colours, const QColor &themeText,
                           const QColor &pageColour)
{
    m_collapsed = collapsed;
    const std::optional<QColor> title = colorOf(colours.titleColor);
    m_titleColour = collapsed ? themeText : title.value_or(QColor(Qt::white));
    // Taken before the check below, so the icons keep the scheme's colour even when the name has
    // to switch to another.
    m_iconColour = m_titleColour;
    // The name stands where the cover has faded into the page colour: a title
    // colour made for the cover's first colour that does not read there gives
    // way to one that does.
    if (!collapsed && title && !readsOn(*title, pageColour))
        m_titleColour = titleTextColourOn(pageColour);
    m_shadow = collapsed ? std::nullopt : std::optional<QColor>(colorOf(colours.primaryColor).value_or(QColor(Qt::white)));
    update();
}

void ArtistHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int full = ArtistInfoState::kHeaderHeight;
    // The cover fills the width, aligned to the top, and moves up at half
    // the speed of the collapse (parallax).
    const QImage &shown = m_cover.isNull() && m_coverMissing ? placeholderPicture() : m_cover;
    // At 56 pixels the fade below would reach 0, so the collapsed toolbar skips the layer
    // altogether.
    if (!shown.isNull() && height() > kToolbarHeight) {
        // At a height of 200 the header has lost 100 pixels and the cover moves up by 50.
        const int shift = (full - height()) / 2;
        // Scaling to the full height of 300, not the present one, keeps the picture's size steady
        // during the collapse. A square cover in a header 800 wide becomes 800 by 800; what hangs
        // over the bottom is cut off.
        const QSize scaled = shown.size().scaled(width(), full, Qt::KeepAspectRatioByExpanding);
        // The mask needs a layer of its own: DestinationIn multiplies whatever is already painted
        // by the mask's alpha, which on the widget would also eat into the background behind the
        // cover.
        QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::SmoothPixmapTransform);
            lp.drawImage(QRect((width() - scaled.width()) / 2, -shift, scaled.width(), scaled.height()), shown);
            // The mask: whole down to 60 % of the height, then fading out.
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient mask(0, 0, 0, height());
            mask.setColorAt(0, Qt::black);
            mask.setColorAt(0.6, Qt::black);
            mask.setColorAt(1, Qt::transparent);
            lp.fillRect(layer.rect(), mask);
        }
        // Runs from 1 at 300 pixels to 0 at 56; at 178 it is 122 / 244, so 0.5.
        const double fade = std::clamp(double(height() - kToolbarHeight) / (full - kToolbarHeight), 0.0, 1.0);
        p.setOpacity(fade);
        p.drawImage(0, 0, layer);
        p.setOpacity(1);
    }
    // The name: 1.5 times larger while expanded, at the bottom of the header.
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(m_collapsed ? 18 : 27);
    p.setFont(f);
    // Collapsed, the name shares the toolbar row with the buttons, so it leaves 56 pixels free on
    // the left and 64 on the right.
    const QRect titleRect = m_collapsed ? QRect(56, 0, width() - 120, kToolbarHeight)
                                        : QRect(16, height() - 80, width() - 32, 72);
    const int flags = (m_collapsed ? Qt::AlignVCenter : Qt::AlignBottom) | Qt::AlignLeft | Qt::TextWordWrap;
    QString title = m_title;
    const QFontMetrics fm(f);
    // A name of more than two lines is cut. elidedText() measures a single line, so it gets the
    // width of both lines, less two average characters because wrapping at words leaves some of
    // the first line unused.
    if (fm.boundingRect(titleRect, flags, title).height() > fm.lineSpacing() * 2)
        title = fm.elidedText(title, Qt::ElideRight, titleRect.width() * 2 - fm.averageCharWidth() * 2);
    if (m_shadow) {
        QColor shadow = *m_shadow;
        shadow.setAlpha(90);
        p.setPen(shadow);
        p.drawText(titleRect.translated(0, 1), flags, title);
    }
    p.setPen(m_titleColour);
    p.drawText(titleRect, flags, title);
}

ArtistInfoPage::ArtistInfoPage(AppContext &context, ArtistPagesServices services, Artist artist,
                               CoverColorScheme colours, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_colours(std::move(colours))
{
    setObjectName(QStringLiteral("artistInfoPage"));
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // A background colour is taken as the sign that the opener has already worked the scheme out;
    // loadCover() then leaves m_colours alone.
    m_coloursComputed = m_colours.backgroundColor.has_value();
    const ServerKind kind = m_services.songs.settings.serverConfig().apiType;
    m_state = std::make_unique<ArtistInfoState>(artist, kind);
    m_songs = std::make_unique<SongListController>(QStringLiteral("artist_song"), QList<Song>{});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ArtistHeader(this);
    m_header->setTitle(artist.name);
    m_header->installEventFilter(this);
    column->addWidget(m_header);
    auto *toolbar = new QHBoxLayout(m_header);
    toolbar->setContentsMargins(8, 8, 8, 0);
    toolbar->setAlignment(Qt::AlignTop);
    m_back = songIconButton(glyph::arrowBack, pickText("返回", "Back"), 22, m_header);
    m_back->setObjectName(QStringLiteral("artistBack"));
    connect(m_back, &QPushButton::clicked, this, [this]() {
        if (!m_context.router.back())
            m_context.router.go(QStringLiteral("/"));
    });
    toolbar->addWidget(m_back);
    toolbar->addStretch(1);
    m_detection = songIconButton(kDetectionGlyph, pickText("资料库管理", "Library Management"), 22, m_header);
    m_detection->setObjectName(QStringLiteral("artistDetection"));
    m_detection->hide();
    connect(m_detection, &QPushButton::clicked, this, &ArtistInfoPage::openDetection);
    toolbar->addWidget(m_detection);
    toolbar->addSpacing(8);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("artistTabs"));
    m_tabBar->setFixedHeight(kTabBarHeight);
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    // The bar and the stack below are filled from the same list in the same order, since a tab's
    // index in one is used as the index in the other.
    for (ArtistInfoTab tab : m_state->tabs())
        m_tabBar->addTab(artistInfoTabLabel(tab));
    column->addWidget(m_tabBar);

    m_tabs = new QStackedWidget(this);
    column->addWidget(m_tabs, 1);
    auto follow = [this](int offset) { m_state->followTabScroll(offset); };
    for (ArtistInfoTab tab : m_state->tabs()) {
        switch (tab) {
        case ArtistInfoTab::info:
            m_infoTab = new ArtistDescriptionTab(context, m_services, artist, m_tabs);
            m_tabs->addWidget(m_infoTab);
            break;
        case ArtistInfoTab::albums:
            m_albumsTab = new ArtistAlbumsTab(context, m_services.albums, artist.id, follow, m_tabs);
            m_tabs->addWidget(m_albumsTab);
            break;
        case ArtistInfoTab::songs:
            m_songsTab = new ArtistSongsTab(context, m_services, artist, *m_songs, follow, m_tabs);
            m_tabs->addWidget(m_songsTab);
            connect(m_songsTab, &ArtistSongsTab::songsLoaded, this,
                    [this](const QList<Song> &songs) { m_state->loadDetectionFlags(songs); });
            // The store answers at once: the first load may be done already.
            if (!m_songsTab->loading())
                m_state->loadDetectionFlags(m_songs->songs());
            break;
        case ArtistInfoTab::similar:
            m_similarTab = new SimilarArtistsTab(context, m_services, artist, follow, m_tabs);
            m_tabs->addWidget(m_similarTab);
            break;
        }
    }
    // No first call is needed: both already stand at index 0, the first entry added.
    connect(m_tabBar, &QTabBar::currentChanged, m_tabs, &QStackedWidget::setCurrentIndex);
    connect(m_state.get(), &ArtistInfoState::offsetChanged, this, &ArtistInfoPage::applyOffset);
    connect(m_state.get(), &ArtistInfoState::collapsedChanged, this, &ArtistInfoPage::applyLook);
    connect(m_state.get(), &ArtistInfoState::detectionChanged, this,
            [this]() { m_detection->setVisible(m_state->showDetectionButton()); });
    // The flags may have been set in the loop above, before detectionChanged was connected, so the
    // button reads them once here.
    m_detection->setVisible(m_state->showDetectionButton());
    connect(&context.theme, &AppThemeNotifier::themeChanged, this, &ArtistInfoPage::applyLook);
    // The state signals only changes, so the starting height and colours are set by hand.
    applyOffset();
    applyLook();
    // Comes last because the coroutine runs at once up to its first wait and may already reach
    // m_header. Its task is dropped; the coroutine goes on without it.
    loadCover();
}

// Child widgets would otherwise go in ~QWidget(), after the members m_songs and m_state have been
// destroyed.
ArtistInfoPage::~ArtistInfoPage()
{
    // The tabs hold the songs' controller by reference: they go before it,
    // and with the songs tab goes any action bar its select mode left.
    delete m_tabs;
}

void ArtistInfoPage::applyOffset()
{
    // An offset of 100 gives 200 pixels. From 244 on the toolbar's 56 are kept, though the offset
    // can run on to 300.
    const int height = std::max(kToolbarHeight, ArtistInfoState::kHeaderHeight - m_state->outerOffset());
    m_header->setFixedHeight(height);
}

// Runs at the start, on a collapse or expand, on a theme change and once colours come from the
// cover, so it must replace what an earlier run set.
void ArtistInfoPage::applyLook()
{
    const AppTheme &theme = m_context.theme.current();
    const bool collapsed = m_state->collapsed();
    m_header->setLook(collapsed, m_colours, theme.textColor(),
                      colorOf(m_colours.backgroundColor).value_or(theme.pageBackground()));
    const QColor icons = m_header->iconColour();
    for (QPushButton *b : {m_back, m_detection}) {
        // The glyph font stays named: a style sheet of its own would take the app's font.
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0;"
                                        " font-family: \"%2\"; font-size: 22px; }"
                                        "QPushButton:hover { background: rgba(128,128,128,40); border-radius: 19px; }")
                             .arg(cssColor(icons), iconFont(22).family()));
        // setGraphicsEffect() deletes the effect it replaces, so repeated runs do not pile up
        // shadows, and null removes the last one.
        if (collapsed || !m_colours.primaryColor) {
            b->setGraphicsEffect(nullptr);
        } else {
            auto *shadow = new QGraphicsDropShadowEffect(b);
            shadow->setOffset(0, 0);
            shadow->setBlurRadius(1);
            shadow->setColor(QColor::fromRgba(*m_colours.primaryColor));
            b->setGraphicsEffect(shadow);
        }
    }
    if (m_colours.backgroundColor)
        setStyleSheet(QStringLiteral("#artistInfoPage { background: %1; }")
                          .arg(cssColor(QColor::fromRgba(*m_colours.backgroundColor))));
    m_tabBar->setStyleSheet(
        QStringLiteral("QTabBar { background: transparent; }"
                       "QTabBar::tab { background: transparent; border: none; padding: 0 16px; height: 46px;"
                       " color: %1; font-size: 15px; }"
                       "QTabBar::tab:selected { color: %2; font-weight: bold; border-bottom: 2px solid %3; }")
            .arg(cssColor(theme.mutedTextColor()), cssColor(theme.textColor()), cssColor(theme.scheme.primary)));
}

QCoro::Task<> ArtistInfoPage::loadCover()
{
    if (!m_services.songs.fetchCoverArt || m_state->artist().id.isEmpty()) {
        m_header->setCoverMissing();
        co_return;
    }
    // The page can be closed while the cover is awaited. The pointer lives in the coroutine's
    // frame and turns null then, so it is tested before any member is used again.
    QPointer<ArtistInfoPage> self(this);
    const CoverArtRequest request = CoverArtRequest::forArtist(m_state->artist());
    const CoverArtResult result = co_await m_services.songs.fetchCoverArt(request, false);
    if (!self)
        co_return;
    if (!result.file) {
        m_header->setCoverMissing();
        co_return;
    }
    const QImage cover = readCoverThumbnail(*result.file, 1000);
    if (cover.isNull()) {
        m_header->setCoverMissing();
        co_return;
    }
    m_header->setCover(cover);
    // Colours from the cover once, when the opener brought none.
    if (!m_coloursComputed) {
        m_coloursComputed = true;
        loadCoverColors(m_colours, isDarkTheme(m_context), result.file);
        applyLook();
    }
}

void ArtistInfoPage::openDetection()
{
    const QList<bool> entries = m_state->detectionEntries();
    if (entries.isEmpty())
        return;
    if (entries.size() == 1) {
        m_context.router.push(m_state->detectionLocation(entries.first()));
        return;
    }
    // Items follow the order of entries, so the index the dialog reports can be used to look up
    // the entry.
    QList<OptionItem> items;
    for (bool duplicates : entries) {
        OptionItem item;
        item.label = duplicates ? pickText("重复歌曲检测", "Duplicate Song Detection")
                                : pickText("未整理歌曲检测", "Unorganized Songs Detection");
        items.append(item);
    }
    // The dialog may still be open after the page has gone, so its callback checks this pointer
    // and holds the dialog host and the entries itself instead of reaching them through the page.
    QPointer<ArtistInfoPage> self(this);
    DialogHost &dialogs = m_context.dialogs;
    auto *sheet = new OptionListDialog(pickText("资料库管理", "Library Management"), items,
                                       [self, &dialogs, entries](int index) {
                                           dialogs.close();
                                           if (self && index >= 0 && index < entries.size())
                                               self->m_context.router.push(
                                                   self->m_state->detectionLocation(entries[index]));
                                       });
    dialogs.show(sheet);
}

bool ArtistInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the header scrolls the outer part (collapse and expand).
    if (watched == m_header && event->type() == QEvent::Wheel) {
        // One wheel notch down is usually -120, which adds 60 to the offset: the first notch gives
        // 60, the second 120 and so passes the collapse point at 100.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        m_state->setOuterOffset(std::clamp(m_state->outerOffset() - delta / 2, 0, ArtistInfoState::kHeaderHeight));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumora
