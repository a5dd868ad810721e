/*
 * Decides which two lines a page of the title pager shows, and turns page changes into player
 * skips. m_shownIndex is the page the pager is on: after a swipe it can run ahead of the queue's
 * own index, and syncToQueue brings it back in line when the queue has moved by itself.
 */
#include "nowplaying/PlayerBarCarouselState.h"

#include "core/Texts.h"
#include "playback/PlayerController.h"

namespace lumora {

namespace {
bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}
} // namespace

PlayerBarCarouselState::PlayerBarCarouselState(PlayerController &player, QObject *parent)
    : QObject(parent), m_player(player)
{
}

int PlayerBarCarouselState::pageCount() const
{
    const PlayQueue *queue = m_player.queue();
    // Without a current entry there is still one page, which carries the default lines.
    if (queue && !queue->isEmpty() && queue->currentItem())
        return queue->size();
    return 1;
}

PlayerBarCarouselState::Lines PlayerBarCarouselState::defaultLines()
{
    return {QStringLiteral("Lumora"), pickText("连接你的音乐", "Connect your music")};
}

PlayerBarCarouselState::Lines PlayerBarCarouselState::lyricLines(const CurrentLyricLine &line)
{
    // A line with a second text fills both rows by itself; otherwise the previous line stands
    // above the current one.
    if (line.secondText)
        return {line.text.value_or(QString()), *line.secondText};
    return {line.previousText.value_or(QString()), line.text.value_or(QString())};
}

PlayerBarCarouselState::Lines PlayerBarCarouselState::linesAt(int position) const
{
    const PlayQueue *queue = m_player.queue();
    // While a skip is on its way the shown page already names its own entry.
    const bool settled = queue && queue->currentIndex == position;
    // The lyric belongs to the queue's current entry. If the shown index is already 3 while the
    // queue is still at 2, page 3 takes its own title from below and not the lyric of entry 2.
    if (position == m_shownIndex && (settled || !queue || !queue->itemAt(position))) {
        if (m_lyric && m_lyric->index != -1)
            return lyricLines(*m_lyric);
        const PlayableTrack *current = queue ? queue->currentItem() : nullptr;
        if (!current)
            return defaultLines();
        return {current->title, current->artist + QStringLiteral(" - ") + current->album};
    }
    const PlayableTrack *track = queue ? queue->itemAt(position) : nullptr;
    if (!track)
        return defaultLines();
    QString second;
    // A blank artist or album is left out together with the separator, so an artist "A" without an
    // album gives just "A".
    if (!blank(track->artist) && !blank(track->album))
        second = track->artist + QStringLiteral(" - ") + track->album;
    else if (!blank(track->artist))
        second = track->artist;
    else if (!blank(track->album))
        second = track->album;
    return {track->title, second};
}

void PlayerBarCarouselState::setLyricLine(const std::optional<CurrentLyricLine> &line)
{
    if (line == m_lyric)
        return;
    m_lyric = line;
    Q_EMIT linesChanged();
}

std::optional<int> PlayerBarCarouselState::syncToQueue()
{
    const PlayQueue *queue = m_player.queue();
    if (!queue || !queue->currentIndex)
        return std::nullopt;
    if (*queue->currentIndex == m_shownIndex)
        return std::nullopt;
    // shownIndex first, so the page change the jump reports starts no skip.
    m_shownIndex = *queue->currentIndex;
    return m_shownIndex;
}

void PlayerBarCarouselState::onPageChanged(int page)
{
    if (page == m_shownIndex)
        return;
    // One call makes one skip, however far apart the pages are.
    if (page > m_shownIndex)
        m_player.skipToNext();
    else
        m_player.skipToPrevious();
    m_shownIndex = page;
}

} // namespace lumora
