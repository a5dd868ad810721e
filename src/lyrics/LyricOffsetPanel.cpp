/*
 * Holds a working lyric offset that is tried out on the playing track before it is stored. Each
 * step updates the panel and the current track at once; saveAndClose() writes the offset to the
 * store, while copyShiftedLyrics() only reads from it and hands out text with the offset already
 * in its tags.
 */
#include "lyrics/LyricOffsetPanel.h"

#include "core/Log.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricPlayerPort.h"
#include "lyrics/LyricSongStore.h"

#include <QPointer>

#include <algorithm>

namespace lumora {

QCoro::Task<> saveSongLyricOffset(LyricSongStore &store, QString songId, qint64 offsetMs)
{
    const Status saved = co_await store.saveLyricOffset(songId, offsetMs);
    if (!saved)
        logError(QStringLiteral("保存歌词偏移失败：") + saved.failure().describe());
}

// Reverses the lookup, which adds the offset to the position: a line at 12 340 ms with offset 500
// seeks to 11 840. A line at 300 would give -200, so it becomes 0.
qint64 lyricSeekPositionMs(qint64 lineStartMs, qint64 offsetMs)
{
    return std::max<qint64>(0, lineStartMs - offsetMs);
}

LyricOffsetPanel::LyricOffsetPanel(Dependencies deps, QObject *parent) : QObject(parent), m_deps(std::move(deps))
{
    if (m_deps.player) {
        if (const auto track = m_deps.player->currentQueueSong())
            m_offset = track->lyricOffset;
    }
}

// Trailing zeros go, but one digit stays after the point: 1500 gives "1.5s", 1000 gives "1.0s" and
// -250 gives "-0.25s".
QString LyricOffsetPanel::offsetLabel(qint64 offsetMs)
{
    QString text = QString::number(double(offsetMs) / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text + QLatin1Char('s');
}

void LyricOffsetPanel::setOffset(qint64 offsetMs)
{
    if (m_offset == offsetMs)
        return;
    m_offset = offsetMs;
    Q_EMIT offsetChanged(m_offset);
}

void LyricOffsetPanel::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged(m_visible);
}

void LyricOffsetPanel::changeOffset(qint64 offsetMs)
{
    setOffset(offsetMs);
    if (!m_deps.player)
        return;
    if (const auto track = m_deps.player->currentQueueSong()) {
        // Captured by value, so the update function does not depend on the panel.
        const qint64 offset = m_offset;
        m_deps.player->updateCurrentTrack(track->id, [offset](PlayableTrack &t) { t.lyricOffset = offset; });
    }
}

void LyricOffsetPanel::lower() { changeOffset(m_offset - kStepMs); }
void LyricOffsetPanel::raise() { changeOffset(m_offset + kStepMs); }
void LyricOffsetPanel::reset() { changeOffset(0); }

QCoro::Task<> LyricOffsetPanel::saveAndClose()
{
    setVisible(false);
    const auto track = m_deps.player ? m_deps.player->currentQueueSong() : std::nullopt;
    if (!track || !m_deps.store)
        co_return;
    // No check for a deleted panel is needed, because no member is read after this wait.
    co_await saveSongLyricOffset(*m_deps.store, track->id, m_offset);
}

QCoro::Task<> LyricOffsetPanel::copyShiftedLyrics()
{
    setVisible(false);
    const auto track = m_deps.player ? m_deps.player->currentQueueSong() : std::nullopt;
    if (!track || !m_deps.store)
        co_return;
    // Fixed before the wait, so the copied text uses the offset that was set when the copy was
    // requested, saved or not.
    const qint64 offset = m_offset;
    QPointer<LyricOffsetPanel> self(this);
    const Result<std::optional<Song>> song = co_await m_deps.store->loadSongById(track->id);
    if (!self || !song || !song.value())
        co_return;
    const std::optional<LocalSongInfo> &info = song.value()->localInfo;
    const std::optional<QString> text =
        info && info->savedLyrics ? info->savedLyrics : song.value()->lyric;
    if (!text || text->trimmed().isEmpty() || !m_deps.copyTextWithToast)
        co_return;
    m_deps.copyTextWithToast(shiftLrcTimeTags(*text, offset));
}

} // namespace lumora
