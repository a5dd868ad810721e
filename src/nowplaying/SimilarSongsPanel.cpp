/*
 * Lists suggested songs in sections, and queues or plays the one that is clicked. Changes in the
 * suggestion data or the queue lead to rebuild, which drops the rows and makes them anew through
 * addSection. Covers load apart from that: showCover draws what m_coverImages holds and starts
 * fetchCover once per song, which stores the image and updates the matching labels. The free
 * functions for queueing and playing work on the player alone and need no panel.
 */
#include "nowplaying/SimilarSongsPanel.h"

#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/SuggestionTabData.h"
#include "playback/PlayerBackend.h"
#include "playback/PlayerController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

int insertSongAfterCurrent(PlayerController &player, const Song &song)
{
    const PlayQueue *queue = player.queue();
    // With currentIndex 4 the song goes to 5; without a queue or a current song the position is 1.
    const int at = (queue && queue->currentIndex ? *queue->currentIndex : 0) + 1;
    if (!song.localInfo)
        player.library().saveLocalSongInfo(LocalSongInfo(song.id));
    // Positions count in play order, so this is the next song whatever the mode.
    player.insertIntoQueue(at, PlayableTrack::fromSong(song));
    return at;
}

bool songInQueue(const PlayerController &player, const QString &songId)
{
    const PlayQueue *queue = player.queue();
    return queue && queue->positionOf(songId).has_value();
}

// The song is taken by value because the coroutine may outlive the clicked row: inserting can
// trigger a rebuild that drops it. The player is a reference and has to live until the coroutine
// ends.
QCoro::Task<> playSuggestedSong(PlayerController &player, Song song)
{
    if (!songInQueue(player, song.id))
        insertSongAfterCurrent(player, song);
    co_await player.playQueuedSong(song.id);
    // The backend is looked up only after playQueuedSong has finished, and there may be none.
    if (PlayerBackend *backend = player.activeBackend())
        co_await backend->play();
}

namespace {
QFont pixelFont(const QFont &base, int px, bool bold = false)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}
} // namespace

// The data and the player are kept as references, so both must outlive the panel.
SimilarSongsPanel::SimilarSongsPanel(SuggestionTabData &data, PlayerController &player, bool showSimilar,
                                     QFont icons, SongCoverFetch covers, QWidget *parent)
    : QWidget(parent), m_data(data), m_player(player), m_showSimilar(showSimilar), m_icons(std::move(icons)),
      m_coverFetch(std::move(covers))
{
    setObjectName(QStringLiteral("suggestionTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_body = new QWidget;
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(16, 8, 16, 16);
    m_column->setSpacing(4);
    scroll->setWidget(m_body);
    outer->addWidget(scroll);
    connect(&data, &SuggestionTabData::changed, this, &SimilarSongsPanel::rebuild);
    // Queue changes matter because a row offers its add button only while its song is not in the
    // queue.
    connect(&player, &PlayerController::queueItemsChanged, this, &SimilarSongsPanel::rebuild);
    rebuild();
}

// Adds a heading, then a spinner, a no-data line or the rows. The spinner does not hold back rows,
// so rebuild passes loading as true only for an empty list.
void SimilarSongsPanel::addSection(const QString &title, const QList<Song> &songs, bool loading)
{
    auto *heading = new QLabel(title, m_body);
    heading->setObjectName(QStringLiteral("suggestionHeading"));
    heading->setFont(pixelFont(heading->font(), 18, true));
    heading->setStyleSheet(QStringLiteral("color: white; padding-top: 8px;"));
    m_column->addWidget(heading);
    m_column->addSpacing(10);
    if (loading) {
        auto *spinner = new QProgressBar(m_body);
        spinner->setObjectName(QStringLiteral("suggestionSpinner"));
        spinner->setRange(0, 0); // busy
        spinner->setTextVisible(false);
        spinner->setFixedSize(120, 4);
        spinner->setStyleSheet(QStringLiteral("QProgressBar { background: #33ffffff; border: none; border-radius: 2px; }"
                                              "QProgressBar::chunk { background: white; border-radius: 2px; }"));
        m_column->addSpacing(30);
        m_column->addWidget(spinner, 0, Qt::AlignHCenter);
        m_column->addSpacing(30);
    } else if (songs.isEmpty()) {
        auto *empty = new QLabel(pickText("暂无数据", "No Data"), m_body);
        empty->setObjectName(QStringLiteral("suggestionNoData"));
        empty->setStyleSheet(QStringLiteral("color: #99ffffff;"));
        m_column->addWidget(empty);
    }
    for (const Song &song : songs) {
        auto *row = new QPushButton(m_body);
        row->setObjectName(QStringLiteral("suggestionRow"));
        row->setFlat(true);
        row->setMinimumHeight(62);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; }"
                                          "QPushButton:hover { background: #14ffffff; border-radius: 8px; }"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(10);
        auto *cover = new QLabel(row);
        cover->setObjectName(QStringLiteral("suggestionCover"));
        // fetchCover finds the label by its name and this property, so both are set before
        // showCover, which may start a fetch.
        cover->setProperty("songId", song.id);
        cover->setFixedSize(50, 50);
        cover->setAlignment(Qt::AlignCenter);
        cover->setFont(m_icons);
        cover->setStyleSheet(QStringLiteral("background: #1fffffff; border-radius: 5px; color: #99ffffff;"));
        // The labels let the mouse through, so a click on the cover or the texts reaches the row
        // button beneath.
        cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        showCover(cover, song);
        line->addWidget(cover);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(song.title, row);
        title->setFont(pixelFont(title->font(), 16));
        title->setWordWrap(true);
        title->setMaximumHeight(QFontMetrics(title->font()).height() * 2 + 2);
        title->setStyleSheet(QStringLiteral("color: white;"));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *detail = new QLabel(row);
        detail->setFont(pixelFont(detail->font(), 12));
        const QString text = song.artist + QStringLiteral(" - ") + song.album;
        // The text is cut to 360 px whatever the width of the row.
        detail->setText(QFontMetrics(detail->font()).elidedText(text, Qt::ElideRight, 360));
        detail->setStyleSheet(QStringLiteral("color: #99ffffff;"));
        detail->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        if (!songInQueue(m_player, song.id)) {
            auto *add = new QPushButton(QString(QChar(glyph::playlistAdd)), row);
            add->setObjectName(QStringLiteral("suggestionAdd"));
            add->setToolTip(pickText("下一首播放", "Play Next"));
            add->setFixedSize(32, 32);
            add->setFont(m_icons);
            add->setStyleSheet(QStringLiteral("color: white; border: none; background: transparent;"));
            // This button takes its own clicks, so queueing a song does not also start it.
            connect(add, &QPushButton::clicked, this, [this, song] {
                insertSongAfterCurrent(m_player, song);
                rebuild();
            });
            line->addWidget(add);
        }
        // The returned task is dropped; a QCoro task starts at once and runs on without its
        // handle.
        connect(row, &QPushButton::clicked, this, [this, song] { playSuggestedSong(m_player, song); });
        m_column->addWidget(row);
    }
}

namespace {
// Crops the image to a square with round corners in device pixels. For side 50 and a ratio of 2 it
// paints 100 px with a corner radius of 10, and setting the ratio last makes that count as 50
// again.
QPixmap roundedCover(const QImage &image, int side, qreal dpr)
{
    const int px = qRound(side * dpr);
    QPixmap out(px, px);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), 5 * dpr, 5 * dpr);
    painter.setClipPath(clip);
    const QImage scaled = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A scaled image of 200x100 for 100 px is drawn at x -50, which centres it, and the clip cuts
    // off the rest.
    painter.drawImage(QPoint((px - scaled.width()) / 2, (px - scaled.height()) / 2), scaled);
    painter.end();
    out.setDevicePixelRatio(dpr);
    return out;
}
} // namespace

void SimilarSongsPanel::showCover(QLabel *label, const Song &song)
{
    const QImage image = m_coverImages.value(song.id);
    if (image.isNull()) {
        // A QLabel holds either text or a pixmap, so the kind to show is set last.
        label->setPixmap({});
        label->setText(QString(QChar(glyph::graphicEq)));
    } else {
        label->setText({});
        label->setPixmap(roundedCover(image, label->width(), devicePixelRatioF()));
    }
    if (m_coverFetch && !m_coverAsked.contains(song.id)) {
        // Marked before the fetch starts, since fetchCover comes back to showCover. A song whose
        // fetch gave no image is not asked for again either.
        m_coverAsked.insert(song.id);
        fetchCover(song);
    }
}

QCoro::Task<> SimilarSongsPanel::fetchCover(Song song)
{
    // The panel may be destroyed during the wait, so afterwards its members are reached only
    // through self.
    QPointer<SimilarSongsPanel> self(this);
    QImage image = co_await m_coverFetch(song);
    if (!self || image.isNull())
        co_return; // the placeholder stays
    self->m_coverImages.insert(song.id, std::move(image));
    // The same song may sit in both sections.
    const auto labels = self->m_body->findChildren<QLabel *>(QStringLiteral("suggestionCover"));
    for (QLabel *label : labels) {
        if (label->property("songId").toString() == song.id)
            self->showCover(label, song);
    }
}

void SimilarSongsPanel::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // takeAt hands over the item, so it is deleted here. The widget goes later, because
        // rebuild can run inside the click handler of a button in that very row.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const bool loading = m_data.loading();
    if (m_showSimilar) {
        const QList<Song> &similar = m_data.similarSongs();
        // The spinner shows only while there is nothing to list, so songs already known stay
        // listed during loading.
        addSection(pickText("相似歌曲", "Similar Songs"), similar, similar.isEmpty() && loading);
    }
    const QList<Song> hot = m_data.artistSongs().mid(0, 10);
    addSection(pickText("热门歌曲", "Hot Songs"), hot, hot.isEmpty() && loading);
    // The stretch takes up spare height, so the sections stay at the top.
    m_column->addStretch();
}

} // namespace lumora
