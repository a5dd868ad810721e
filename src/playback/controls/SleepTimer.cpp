/*
 * Counts down to an end time and then pauses playback, at once or when the current song is over.
 * start sets the end and launches runTicks, which calls tick after each one-second sleep. When the
 * time has passed, tick either stops playback or stores the playing song's id; from then on
 * shouldStopFor and onSongRestarted recognise the end of that song.
 */
#include "playback/controls/SleepTimer.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerController.h"

#include <QPointer>

namespace lumora {

namespace {

constexpr std::chrono::seconds tickInterval{1};
constexpr qint64 lastMinuteSeconds = 60;
constexpr qint64 postEverySeconds = 20;

} // namespace

SleepTimer::SleepTimer(Clock &clock, SettingsStore &settings, PlayerController &player, QObject *parent)
    : QObject(parent), m_clock(clock), m_settings(settings), m_player(player)
{
    connect(&m_player, &PlayerController::currentSongRestarted, this, &SleepTimer::onSongRestarted);
}

QList<int> SleepTimer::durationMinutes() { return {15, 30, 60, 120, 180, 240, 300, 360, 480}; }

// Hours are whole numbers by integer division: 120 gives 2 hours, 30 stays in minutes.
QString SleepTimer::durationLabel(int minutes)
{
    if (minutes > 59)
        return QString::number(minutes / 60) + pickText(" 小时", " hr");
    return QString::number(minutes) + pickText(" 分钟", " min");
}

void SleepTimer::start(std::chrono::minutes duration)
{
    // A new generation makes an earlier loop quit at its next wake-up, so restarting never leaves
    // two loops ticking.
    const quint64 generation = ++m_generation;
    m_waitingSongId.reset();
    m_end = m_clock.now().addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    runTicks(generation);
    Q_EMIT changed();
}

void SleepTimer::cancel()
{
    ++m_generation;
    m_end.reset();
    Q_EMIT changed();
}

void SleepTimer::stopPlaybackNow()
{
    logInfo(QStringLiteral("自动停止播放"));
    if (PlayerBackend *backend = m_player.activeBackend())
        backend->pause();
    m_waitingSongId.reset();
    Q_EMIT changed();
}

QCoro::Task<> SleepTimer::runTicks(quint64 generation)
{
    // The timer may be destroyed during the sleep, so after each wait self is checked before any
    // member is read. The clock is held by its own reference for the same reason.
    QPointer<SleepTimer> self(this);
    Clock &clock = m_clock;
    for (;;) {
        co_await clock.sleep(tickInterval);
        if (!self || generation != self->m_generation)
            co_return;
        self->tick();
    }
}

void SleepTimer::tick()
{
    if (!m_end)
        return;
    const QDateTime now = m_clock.now();
    const qint64 secondsLeft = now.msecsTo(*m_end) / 1000; // truncated toward zero
    if (now > *m_end) {
        logInfo(QStringLiteral("到达预设定时停止时间"));
        // Clears m_end and retires the loop first, so the end is handled once.
        cancel();
        const PlayerBackend *backend = m_player.activeBackend();
        const std::optional<PlayableTrack> playing = m_player.currentTrack();
        // With nothing playing there is no song end to wait for, and playback is stopped right
        // away.
        if (m_settings.playerSettings().stopWhenSongFinished && backend && backend->isPlaying() && playing) {
            m_waitingSongId = playing->id;
            return;
        }
        stopPlaybackNow();
        return;
    }
    // At 80 s and 60 s left views are told, at 61 s not, and from 59 s down on every tick.
    if (secondsLeft < lastMinuteSeconds || secondsLeft % postEverySeconds == 0)
        Q_EMIT changed();
}

QString SleepTimer::remainingText() const
{
    if (!m_end)
        return QString();
    // Rounded down: 90 s left reads as 1 minute, 59 s as about to stop.
    const qint64 minutes = m_clock.now().msecsTo(*m_end) / 60000;
    if (minutes > 0)
        return pickText("还剩 ", "Remaining ") + QString::number(minutes) + pickText(" 分钟", " minutes");
    return pickText("即将停止", "About to stop");
}

bool SleepTimer::shouldStopFor(const PlayableTrack &newCurrent) const
{
    return m_waitingSongId && newCurrent.id != *m_waitingSongId;
}

// A song starting over keeps its id, which shouldStopFor cannot tell apart, so the restart signal
// covers that case.
void SleepTimer::onSongRestarted()
{
    if (m_waitingSongId)
        stopPlaybackNow();
}

} // namespace lumora
