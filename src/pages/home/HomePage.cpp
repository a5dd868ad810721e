/*
 * Builds the home page as one scrolling column of sections and starts playback or navigation from
 * it. `rebuild` makes the whole body anew from the notifier's lists whenever data, layout, theme
 * or settings change; `layoutSuggestions` then fills the suggestion grid, since its columns depend
 * on the width. F5 and a wheel pull at the top both end in `reload`, which asks the notifier for
 * fresh lists and gets back to `rebuild` through its signal. Tiles and cells paint themselves and
 * fetch their cover on each paint.
 */
#include "pages/home/HomePage.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/Router.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/SmallViews.h"
#include "core/Texts.h"
#include "core/library/CoverArtRequest.h"
#include "core/settings/SettingsStore.h"
#include "pages/albums/AlbumGrid.h"
#include "pages/albums/AlbumGridView.h"
#include "pages/home/HomeDataNotifier.h"
#include "pages/search/HomeSearchButton.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListWidgets.h"
#include "playback/PlayActions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

namespace lumora {

namespace {

// A code point from Unicode's private use area: it has a shape only in the icon font, so it must
// be drawn with `iconFont`.
constexpr char16_t kPlayGlyph = 0xe037;

// Colours copied out of the theme when a tile is built. A theme change reaches the tiles because
// the page rebuilds them.
struct TileTexts {
    QColor text, muted, placeholder, highlight;
};

// The placeholder behind a missing cover and the hover highlight share one theme colour.
TileTexts tileTexts(const AppContext &context)
{
    const AppTheme &theme = context.theme.current();
    return {theme.textColor(), theme.mutedTextColor(), theme.highlightColor(), theme.highlightColor()};
}

// Fills the box with the middle of the image and keeps its proportions. The save and restore pair
// keeps the clip, pen, font and render hint from leaking into the caller's later drawing.
void drawCover(QPainter &p, const QRect &box, const QImage &image, const QColor &placeholder)
{
    QPainterPath clip;
    clip.addRoundedRect(box, 5, 5);
    p.save();
    p.setClipPath(clip);
    if (image.isNull()) {
        p.fillRect(box, placeholder);
        p.setPen(placeholder.lighter(160));
        p.setFont(iconFont(box.height() / 2));
        p.drawText(box, Qt::AlignCenter, iconText(icon::musicNote));
    } else {
        const QSize scaled = image.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // The part of the image to show, in image pixels. A 300 by 200 image in a 50 by 50 box
        // scales to 75 by 50, so the source is 300 * 50 / 75 = 200 wide and 200 high, starting at
        // x = 50. Multiplying before dividing keeps the integer results exact enough.
        const QRect source((image.width() - image.width() * box.width() / scaled.width()) / 2,
                           (image.height() - image.height() * box.height() / scaled.height()) / 2,
                           image.width() * box.width() / scaled.width(), image.height() * box.height() / scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, image, source);
    }
    p.restore();
}

// Up to `lines` lines of `text` in `box`, the last one elided.
void drawLines(QPainter &p, const QRect &box, const QString &text, int lines)
{
    const QFontMetrics fm(p.font());
    QTextLayout layout(text, p.font());
    layout.beginLayout();
    int y = box.top();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        // The text ran out before the allowed lines did.
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        const bool last = i == lines - 1;
        // The last line gets all the remaining text, not just what fits, so that `elidedText` has
        // something to cut and shows the ellipsis.
        const QString part = last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        p.drawText(QRect(box.left(), y, box.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(part.trimmed(), Qt::ElideRight, box.width()));
        y += fm.height();
    }
    layout.endLayout();
}

// A cover 120 wide with two lines under it; a tap runs `onTap`.
class HomeTile : public QWidget {
public:
    // The cover is passed as a function, not an image: it is called on each paint, so a cover that
    // arrives later shows after a plain `update()`.
    HomeTile(std::function<QImage()> cover, QString title, QString subtitle, TileTexts colors,
             std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_cover(std::move(cover)), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
          m_colors(colors), m_onTap(std::move(onTap))
    {
        setFixedSize(120, 170);
        setCursor(Qt::PointingHandCursor);
        setToolTip(m_title);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        drawCover(p, QRect(0, 0, 120, 120), m_cover ? m_cover() : QImage(), m_colors.placeholder);
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(m_colors.text);
        const QFontMetrics fm(f);
        p.drawText(QRect(0, 124, 120, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(m_title, Qt::ElideRight, 120));
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(m_colors.muted);
        const QFontMetrics sm(f);
        p.drawText(QRect(0, 126 + fm.height(), 120, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(m_subtitle, Qt::ElideRight, 120));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A press that is dragged off the tile and released outside does not count as a tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<QImage()> m_cover;
    QString m_title, m_subtitle;
    TileTexts m_colors;
    std::function<void()> m_onTap;
};

// One suggested song: cover 50 by 50, the title in up to two lines, artist
// and album in one, a play sign; a rounded highlight under the pointer.
class SuggestionCell : public QWidget {
public:
    // The height is fixed but the width is left to the grid column, down to 120.
    SuggestionCell(std::function<QImage()> cover, Song song, TileTexts colors, std::function<void()> onTap,
                   QWidget *parent)
        : QWidget(parent), m_cover(std::move(cover)), m_song(std::move(song)), m_colors(colors),
          m_onTap(std::move(onTap))
    {
        setFixedHeight(77);
        setMinimumWidth(120);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_colors.highlight);
            p.drawRoundedRect(rect(), 8, 8);
        }
        const int left = 8, right = width() - 8;
        // Centred by height: (77 - 50) / 2 puts the cover at y = 13.
        const QRect cover(left, (height() - 50) / 2, 50, 50);
        drawCover(p, cover, m_cover ? m_cover() : QImage(), m_colors.placeholder);
        const int iconSize = 24;
        // `QRect::right()` is the last column inside the cover, hence the extra 1 before the gap
        // of 10: 57 + 1 + 10 = 68.
        const int textLeft = cover.right() + 1 + 10;
        // In a cell 300 wide this is 292 - 24 - 8 - 68 = 192. The lower bound keeps a very narrow
        // cell from giving a negative width.
        const int textWidth = std::max(0, right - iconSize - 8 - textLeft);
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        const QFontMetrics fm(f);
        QFont s = font();
        s.setPixelSize(12);
        const QFontMetrics sm(s);
        // The number of title lines is needed before drawing, because the text block is centred as
        // a whole. With lines of 19 and 15 pixels, two title lines make a block of 55 starting at
        // y = 11, and one makes 36 starting at y = 20.
        const bool twoLines = fm.horizontalAdvance(m_song.title) > textWidth;
        const int block = fm.height() * (twoLines ? 2 : 1) + 2 + sm.height();
        const int top = (height() - block) / 2;
        p.setPen(m_colors.text);
        drawLines(p, QRect(textLeft, top, textWidth, fm.height() * 2), m_song.title, 2);
        p.setFont(s);
        p.setPen(m_colors.muted);
        const QString line = m_song.artist + QStringLiteral(" - ") + m_song.album;
        p.drawText(QRect(textLeft, top + fm.height() * (twoLines ? 2 : 1) + 2, textWidth, sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(line, Qt::ElideRight, textWidth));
        p.setFont(iconFont(iconSize));
        p.setPen(m_colors.muted);
        p.drawText(QRect(right - iconSize, 0, iconSize, height()), Qt::AlignCenter, iconText(kPlayGlyph));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }
    // The highlight depends on `underMouse()`, so entering and leaving must each cause a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    std::function<QImage()> m_cover;
    Song m_song;
    TileTexts m_colors;
    std::function<void()> m_onTap;
};

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("homeSectionTitle"));
    QFont f = title->font();
    f.setPixelSize(18);
    f.setBold(true);
    title->setFont(f);
    return title;
}

} // namespace

// The widgets that stay are made here once; everything inside the scroll area belongs to
// `rebuild`. The closing call to `rebuild` is needed because the notifier may have loaded before
// this page could listen.
HomePage::HomePage(AppContext &context, HomePageServices services, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services))
{
    setObjectName(QStringLiteral("homePage"));
    // Without keyboard focus the page would not get the refresh keys handled in `keyPressEvent`.
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_indicator = new QLabel(pickText("正在刷新...", "Refreshing..."), this);
    m_indicator->setObjectName(QStringLiteral("homeRefreshIndicator"));
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setProperty("role", QStringLiteral("muted"));
    m_indicator->setContentsMargins(0, 8, 0, 8);
    m_indicator->hide();
    outer->addWidget(m_indicator);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel and resize events of the scroll area go to its viewport, so the page sees them only
    // through this filter.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll, 1);
    m_body = nullptr;
    m_column = nullptr;

    connect(&m_services.data, &HomeDataNotifier::changed, this, &HomePage::rebuild);
    connect(&context.layout, &ScreenLayoutNotifier::changed, this, &HomePage::rebuild);
    connect(&context.theme, &AppThemeNotifier::themeChanged, this, &HomePage::rebuild);
    // The suggestion type and the list-end tip come with the settings.
    onEvent<SettingsChangedEvent>(context.bus, this, [this](const SettingsChangedEvent &) { rebuild(); });
    // The loader is optional. Without one the tiles draw their placeholder.
    if (m_services.covers)
        connect(m_services.covers, &AlbumCoverLoader::loaded, this, [this] {
            // `m_body` is read at the time of the signal, since each rebuild puts a new widget
            // there.
            if (m_body)
                m_body->update();
            for (QWidget *w : m_body ? m_body->findChildren<QWidget *>() : QList<QWidget *>())
                w->update();
        });
    rebuild();
}

// Replaces the body instead of patching it, so pointers to widgets inside the old one must not be
// kept across a call. The scroll position is read before the swap and put back at the end.
void HomePage::rebuild()
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("homeBody"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 12, 0, 0);
    m_column->setSpacing(0);
    // Cleared because the old grid goes away with the old body. If the new page has no suggestion
    // section it stays null, and `layoutSuggestions` then does nothing.
    m_suggestionGrid = nullptr;
    // Which sections appear and in what order is decided by `homeSections`; the loop only turns
    // each one into widgets.
    const auto sections = homeSections(m_services.data, m_services.settings.themeSettings().homeSuggestionType);
    for (const HomeSection &section : sections) {
        switch (section.kind) {
        case HomeSection::Kind::search: {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(16, 0, 16, 8);
            row->addWidget(new HomeSearchButton(m_context, m_body));
            m_column->addLayout(row);
            break;
        }
        case HomeSection::Kind::noData: {
            auto *box = new QLabel(section.title, m_body);
            box->setObjectName(QStringLiteral("homeNoData"));
            box->setAlignment(Qt::AlignCenter);
            box->setFixedHeight(221);
            box->setProperty("role", QStringLiteral("muted"));
            m_column->addWidget(box);
            break;
        }
        case HomeSection::Kind::albums:
        case HomeSection::Kind::songs:
            m_column->addWidget(buildStrip(section));
            break;
        case HomeSection::Kind::suggestions:
            m_column->addWidget(buildSuggestions(section));
            break;
        case HomeSection::Kind::listEnd: {
            // The quote is optional too: without the callback the footer text is made from an
            // empty quote and the tip from the settings.
            const QString quote = m_services.listEndQuote ? m_services.listEndQuote() : QString();
            auto *footer = new ListEndFooter(
                listEndText(quote, m_services.settings.customContentSettings().listEndingTips.value_or(QString())),
                false, 0, m_body);
            footer->setObjectName(QStringLiteral("homeListEnd"));
            m_column->addWidget(footer);
            break;
        }
        }
    }
    m_column->addStretch(1);
    m_scroll->setWidget(m_body); // deletes the old body
    // Has to follow `setWidget`: the grid just made is still empty, and its column count comes
    // from the viewport's width.
    layoutSuggestions();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Makes a title with a sideways scrolling row of tiles under it. Albums open their page on a tap,
// songs start playing; the rest of the strip is the same for both.
QWidget *HomePage::buildStrip(const HomeSection &section)
{
    auto *box = new QWidget(m_body);
    box->setObjectName(QStringLiteral("homeStrip"));
    box->setProperty("sectionTitle", section.title);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);
    auto *title = sectionTitle(section.title, box);
    title->setContentsMargins(16, 0, 0, 0);
    column->addWidget(title);

    auto *strip = new QScrollArea(box);
    strip->setObjectName(QStringLiteral("homeStripScroll"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setWidgetResizable(false);
    strip->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0 16px; }"
        "QScrollBar::handle:horizontal { background: rgba(127,127,127,0.4); border-radius: 3px; min-width: 40px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(8);
    const TileTexts colors = tileTexts(m_context);
    AlbumCoverLoader *covers = m_services.covers;
    if (section.kind == HomeSection::Kind::albums) {
        for (const Album &album : section.albums) {
            // The album is captured by value, because the section it comes from is gone once
            // `rebuild` returns while the tile lives on.
            auto cover = [covers, album] { return covers ? covers->cover(album) : QImage(); };
            line->addWidget(new HomeTile(cover, album.title, albumArtistLine(album), colors,
                                         [this, album] { openAlbum(album); }, row));
        }
    } else {
        for (int i = 0; i < section.songs.size(); ++i) {
            const Song &song = section.songs[i];
            auto cover = [covers, song] {
                // The key is the same one the suggestion cells use, so a song shown in both places
                // is asked for under one name.
                return covers ? covers->cover(QStringLiteral("song:") + song.id, CoverArtRequest::forSong(song))
                              : QImage();
            };
            const QString key = section.listKey;
            // Each tile holds the full list, so a tap on the third song plays the strip from index
            // 2. QList shares its data between copies, which keeps this cheap.
            const QList<Song> songs = section.songs;
            line->addWidget(new HomeTile(cover, song.title, song.artist, colors,
                                         [this, key, songs, i] { playSongs(key, songs, i); }, row));
        }
    }
    // The strip does not resize its content, so the row must take its full width itself. Ten tiles
    // need 16 + 10 * 120 + 9 * 8 + 16 = 1304 pixels.
    row->adjustSize();
    strip->setWidget(row);
    // The 170 is the fixed height of `HomeTile` and must change with it; the scroll bar gets its
    // own room below the tiles.
    strip->setFixedHeight(170 + strip->horizontalScrollBar()->sizeHint().height());
    column->addWidget(strip);
    return box;
}

// Makes the header and an empty grid only. The cells are added by `layoutSuggestions` through
// `m_suggestionGrid` and `m_suggestionBox`, which are set here.
QWidget *HomePage::buildSuggestions(const HomeSection &section)
{
    auto *box = new QWidget(m_body);
    box->setObjectName(QStringLiteral("homeSuggestions"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->addWidget(sectionTitle(section.title, box));
    header->addStretch(1);
    auto *more = new QPushButton(pickText("查看更多", "more"), box);
    more->setObjectName(QStringLiteral("homeSuggestionsMore"));
    more->setFlat(true);
    more->setCursor(Qt::PointingHandCursor);
    more->setProperty("variant", QStringLiteral("text"));
    connect(more, &QPushButton::clicked, this, &HomePage::openSuggestions);
    header->addWidget(more);
    column->addLayout(header);
    auto *gridBox = new QWidget(box);
    gridBox->setObjectName(QStringLiteral("homeSuggestionGrid"));
    m_suggestionGrid = new QGridLayout(gridBox);
    m_suggestionGrid->setContentsMargins(16, 0, 16, 0);
    m_suggestionGrid->setHorizontalSpacing(16);
    m_suggestionGrid->setVerticalSpacing(0);
    column->addWidget(gridBox);
    m_suggestionBox = gridBox;
    return box;
}

// Runs after each rebuild and on each resize, so it has to be cheap when nothing changes and
// harmless when there is no grid or no song list yet.
void HomePage::layoutSuggestions()
{
    if (!m_suggestionGrid || !m_suggestionBox || !m_services.data.dailySongs)
        return;
    // The 32 is the grid's left and right margin of 16 each: a viewport of 800 leaves 768.
    const int available = m_scroll->viewport()->width() - 32;
    const int columns = dailySongsGridColumns(available);
    // An unchanged column count needs no work, except right after a rebuild, when the grid is new
    // and still empty.
    if (columns == m_columns && m_suggestionGrid->count() > 0)
        return;
    m_columns = columns;
    while (QLayoutItem *item = m_suggestionGrid->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    // The cells pass their position to `playSuggestion`, which uses it in the full list. The shown
    // songs must therefore be the first ones of that list, in the same order.
    const QList<Song> songs = shownDailySongs(*m_services.data.dailySongs, columns);
    const TileTexts colors = tileTexts(m_context);
    AlbumCoverLoader *covers = m_services.covers;
    for (int i = 0; i < songs.size(); ++i) {
        const Song song = songs[i];
        auto cover = [covers, song] {
            return covers ? covers->cover(QStringLiteral("song:") + song.id, CoverArtRequest::forSong(song)) : QImage();
        };
        auto *cell = new SuggestionCell(cover, song, colors, [this, i] { playSuggestion(i); }, m_suggestionBox);
        cell->setObjectName(QStringLiteral("homeSuggestionCell"));
        // With three columns, song 5 lands in row 1, column 2.
        m_suggestionGrid->addWidget(cell, i / columns, i % columns);
    }
    // Goes over columns 0 to 2 even when fewer are used: after a change from three to two, column
    // 2 must lose its stretch or it would keep an empty share of the width.
    for (int c = 0; c < 3; ++c)
        m_suggestionGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSuggestions();
}

void HomePage::openAlbum(const Album &album)
{
    m_context.router.push(songsLocation(albumPageInfo(album)));
}

// The controller is needed only to turn the list into a play state and ends with this call.
void HomePage::playSongs(const QString &listKey, const QList<Song> &songs, int index)
{
    SongListController list(listKey, songs);
    m_services.playActions.playSongList(list.playState(), index);
}

void HomePage::playSuggestion(int index)
{
    const HomeDataNotifier &data = m_services.data;
    // The songs are read at the tap, not when the cell was made, so the index is checked against
    // the list as it is now.
    if (!data.dailySongs || index < 0 || index >= data.dailySongs->size())
        return;
    // Plays from the whole daily list, not just the cells in view, and passes the id and page info
    // along with it.
    SongListController list(QStringLiteral("suggest"), *data.dailySongs, data.suggestionListId, data.suggestionPageInfo());
    m_services.playActions.playSongList(list.playState(), index);
}

void HomePage::openSuggestions()
{
    m_context.router.push(songsLocation(m_services.data.suggestionPageInfo()));
}

// One reload at a time: further pulls or key presses are ignored until the flag is cleared in the
// timer's callback.
void HomePage::reload()
{
    if (m_reloading)
        return;
    m_reloading = true;
    m_indicator->show();
    // One turn of the loop first, so the indicator is drawn before the store is read.
    QPointer<HomePage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Emits `changed` on success, which rebuilds the page before this returns. On failure the
        // old sections stay, and the indicator is hidden all the same.
        self->m_services.data.reloadHomeSections();
        self->m_reloading = false;
        self->m_indicator->hide();
        // Drops what the wheel has gathered so far, so that the next pull starts from nothing.
        self->m_pull.reset();
    });
}

void HomePage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_Refresh) {
        reload();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HomePage::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport can change width while the page does not, for example when the vertical scroll
    // bar appears.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutSuggestions();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Tells `m_pull` whether the page is already at its upper end, so that ordinary scrolling
        // up can be told from a pull.
        const bool atTop = m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum();
        if (m_pull.onWheel(wheel->angleDelta().y(), atTop))
            reload();
    }
    // The wheel event is passed on even when it started a reload, so the scroll area still handles
    // it.
    return QWidget::eventFilter(watched, event);
}

} // namespace lumora
