/*
 * Shows the suggestion lists as clickable rows and feeds choices into the play queue. A change in
 * the data or the queue calls rebuild, which empties the whole column and lets addSection fill it
 * again. A click on a row plays the song, its plus button just queues it, and both go through
 * queueNext.
 */
#include "nowplaying/SuggestionTabView.h"

#include "core/Texts.h"
#include "nowplaying/SuggestionTabData.h"
#include "playback/PlayerController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

SuggestionTabView::SuggestionTabView(SuggestionTabData &data, PlayerController &player, bool showSimilar,
                                     QWidget *parent)
    : QWidget(parent), m_data(data), m_player(player), m_showSimilar(showSimilar)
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
    connect(&data, &SuggestionTabData::changed, this, &SuggestionTabView::rebuild);
    connect(&player, &PlayerController::queueItemsChanged, this, &SuggestionTabView::rebuild);
    rebuild();
}

// A song already queued is not inserted again; with play it starts from where it stands. With
// current index 4 a new entry goes in at 5, and without a queue or a current entry at 0.
void SuggestionTabView::queueNext(const Song &song, bool play)
{
    const PlayQueue *queue = m_player.queue();
    const int at = queue && queue->currentIndex ? *queue->currentIndex + 1 : 0;
    if (!queue || !queue->positionOf(song.id))
        m_player.insertIntoQueue(at, PlayableTrack::fromSong(song));
    if (play)
        m_player.playQueuedSong(song.id);
}

void SuggestionTabView::addSection(const QString &title, const QList<Song> &songs, bool loading)
{
    auto *heading = new QLabel(title, m_body);
    QFont hf = heading->font();
    hf.setPixelSize(17);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: white; padding-top: 8px;"));
    m_column->addWidget(heading);
    if (songs.isEmpty()) {
        // Both sections share one loading flag, so an empty similar list reads as loading until
        // the artist's songs are in too.
        auto *empty = new QLabel(loading ? pickText("加载中...", "Loading...") : pickText("暂无数据", "No Data"), m_body);
        empty->setStyleSheet(QStringLiteral("color: #b3ffffff;"));
        m_column->addWidget(empty);
        return;
    }
    const PlayQueue *queue = m_player.queue();
    for (const Song &song : songs) {
        auto *row = new QPushButton(m_body);
        row->setObjectName(QStringLiteral("suggestionRow"));
        row->setFlat(true);
        row->setFixedHeight(52);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; }"
                                          "QPushButton:hover { background: #14ffffff; border-radius: 8px; }"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        auto *text = new QLabel(row);
        text->setTextFormat(Qt::RichText);
        // The label reads HTML, so titles are escaped. Passing both values to one arg call also
        // keeps a "%2" inside a title from being replaced by the second line.
        text->setText(QStringLiteral("<span style='color:white;font-size:15px'>%1</span><br>"
                                     "<span style='color:#b3ffffff;font-size:12px'>%2</span>")
                          .arg(song.title.toHtmlEscaped(),
                               (song.artist + QStringLiteral(" - ") + song.album).toHtmlEscaped()));
        // Lets clicks on the text reach the row button beneath.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(text, 1);
        if (!queue || !queue->positionOf(song.id)) {
            auto *add = new QPushButton(QStringLiteral("+"), row);
            add->setObjectName(QStringLiteral("suggestionAdd"));
            add->setFixedSize(32, 32);
            add->setStyleSheet(QStringLiteral("color: white; font-size: 20px; border: none; background: transparent;"));
            // The song is captured by value, since the list it comes from may be a temporary.
            connect(add, &QPushButton::clicked, this, [this, song, add] {
                queueNext(song, false);
                add->hide();
            });
            line->addWidget(add);
        }
        connect(row, &QPushButton::clicked, this, [this, song] { queueNext(song, true); });
        m_column->addWidget(row);
    }
}

void SuggestionTabView::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // Deleted later, not at once: the queue may signal during a row's click, and the clicked
        // button must outlive its own handler.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (m_showSimilar)
        addSection(pickText("相似歌曲", "Similar Songs"), m_data.similarSongs(), m_data.loading());
    // mid copes with short lists: 25 songs give the first 10, 3 songs give 3.
    addSection(pickText("热门歌曲", "Hot Songs"), m_data.artistSongs().mid(0, 10), m_data.loading());
    // Keeps the rows at the top when they do not fill the height. The next rebuild takes it out
    // with the rows, as an item without a widget.
    m_column->addStretch();
}

} // namespace lumora
