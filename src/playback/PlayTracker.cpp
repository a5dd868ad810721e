/*
 * Three independent listeners react to the player's events. One turns playback positions into
 * quarter marks for the server notices, one looks up a saved position when a long track becomes
 * current and seeks to it once the backend is ready, and one recomputes the volume when the track
 * or the settings change. They connect in their constructors and keep references, so the player
 * and the other services must outlive them.
 */
#include "playback/PlayTracker.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerController.h"
#include "playback/controls/ServerNotices.h"

#include <QtMath>

#include <algorithm>

namespace lumora {

PlayTracker::PlayTracker(PlayerController &player, ServerNotices &notices, Clock &clock,
                         std::function<void()> refreshSources, QObject *parent)
    : QObject(parent), m_player(player), m_notices(notices), m_clock(clock), m_refreshSources(std::move(refreshSources))
{
    PlayerEvents &events = m_player.playerEvents();
    connect(&events, &PlayerEvents::playingChanged, this, &PlayTracker::onPlaying);
    connect(&events, &PlayerEvents::currentItemChanged, this, &PlayTracker::onCurrentItem);
    connect(&events, &PlayerEvents::positionChanged, this, &PlayTracker::onPosition);
}

void PlayTracker::onPlaying(bool playing)
{
    if (!playing)
        return;
    const std::optional<PlayableTrack> current = m_player.currentTrack();
    // Resuming after a pause brings the same id and must keep the start time and quarter, or the
    // play would be counted again.
    if (!current || (m_songId && *m_songId == current->id))
        return;
    m_songId = current->id;
    m_startTime = m_clock.now();
    m_quarter = 1;
    logDebug(QStringLiteral("开始播放时间p：") + m_startTime->toString(Qt::ISODateWithMs));
}

void PlayTracker::onCurrentItem(const std::optional<PlayableTrack> &track)
{
    PlayerBackend *backend = m_player.activeBackend();
    // A track change while paused is left to onPlaying, which sees the new id once playback
    // starts. While playing, even the same id restarts the count, so a repeated song can be
    // reported again.
    if (!backend || !backend->isPlaying())
        return;
    m_songId = track ? std::optional<QString>(track->id) : std::nullopt;
    m_startTime = m_clock.now();
    m_quarter = 1;
    logDebug(QStringLiteral("开始播放时间a：") + m_startTime->toString(Qt::ISODateWithMs));
}

void PlayTracker::onPosition(const PositionInfo &info)
{
    if (!m_startTime || !m_songId)
        return;
    const qint64 d = info.duration.count();
    if (d < 1)
        return;
    // For 200000 ms a quarter is 50000: passing it moves m_quarter from 1 to 2, and the next mark
    // is 100000. One event advances one quarter at most, so after a seek far ahead the following
    // events catch up.
    if ((d / 4) * m_quarter >= info.position.count())
        return;
    ++m_quarter;
    if (m_quarter == 2)
        m_notices.reportPlayToServer(*m_songId, *m_startTime);
    if (m_refreshSources)
        m_refreshSources();
    if (const PlayQueue *queue = m_player.queue()) {
        // The list begins with the current track, so at m_quarter 2 it asks for 3 and the last is
        // two songs ahead. A short queue yields a nearer track, possibly the current one.
        const QList<PlayableTrack> upcoming = queue->upcomingItems(m_quarter + 1, m_player.queueConditions());
        if (!upcoming.isEmpty())
            m_notices.notifyServerOfUpcomingSong(upcoming.last());
    }
}

LongAudioObserver::LongAudioObserver(PlayerController &player, SettingsStore &settings, LocalLibraryQueries &library,
                                     QObject *parent)
    : QObject(parent), m_player(player), m_settings(settings), m_library(library)
{
    PlayerEvents &events = m_player.playerEvents();
    connect(&events, &PlayerEvents::currentItemChanged, this, &LongAudioObserver::onCurrentItem);
    connect(&events, &PlayerEvents::processingStateChanged, this, &LongAudioObserver::onProcessingState);
    connect(&events, &PlayerEvents::positionChanged, this, &LongAudioObserver::onPosition);
}

void LongAudioObserver::onCurrentItem(const std::optional<PlayableTrack> &track)
{
    const PlayerSettings &settings = m_settings.playerSettings();
    if (!settings.saveLongAudioProgress || !track)
        return;
    // A new track drops the position left pending for the previous one, so it cannot be applied to
    // the wrong song.
    if (!m_trackId || *m_trackId != track->id) {
        m_trackId = track->id;
        m_pendingSeconds.reset();
    }
    // Whole minutes are compared: with a limit of 10, a track of 599 seconds counts as 9 and is
    // skipped, while one of 600 qualifies.
    if (m_pendingSeconds || track->durationSeconds / 60 < settings.longAudioMinDuration)
        return;
    // The local store answers at once, so no newer track can come between.
    const std::optional<LocalSongInfo> info = m_library.loadLocalSongInfo(track->id);
    const qint64 a = info ? info->lastPlayProgress.value_or(0) : 0;
    if (a > 0 && a < track->durationSeconds) {
        m_pendingSeconds = a;
        logDebug(QStringLiteral("设置长音频播放进度：%1").arg(a));
    }
}

void LongAudioObserver::onProcessingState(PlayerProcessingState state)
{
    if (state != PlayerProcessingState::ready || !m_pendingSeconds || !m_player.currentTrack())
        return;
    PlayerBackend *backend = m_player.activeBackend();
    if (!backend)
        return;
    const qint64 p = backend->positionMs() / 1000;
    // Seeks only while playback is in its first ten seconds and the saved position lies beyond
    // them.
    if (p < 10 && *m_pendingSeconds > 10) {
        const qint64 seconds = *m_pendingSeconds;
        logDebug(QStringLiteral("恢复长音频播放进度：%1").arg(seconds));
        // Cleared before the seek, so that a further ready state caused by it does not seek again.
        m_pendingSeconds.reset();
        backend->seek(seconds * 1000);
    }
}

void LongAudioObserver::onPosition(const PositionInfo &info)
{
    const qint64 seconds = info.position.count() / 1000;
    // Holds at 60, 120 and so on; 0 is also a multiple of 60, which the first test excludes.
    if (seconds >= 1 && seconds % 60 == 0)
        m_player.requestQueueSave();
}

VolumeApplier::VolumeApplier(PlayerController &player, SettingsStore &settings, EventBus &bus, QObject *parent)
    : QObject(parent), m_player(player), m_settings(settings)
{
    bus.subscribe<VolumeChangedEvent>(this, [this](const VolumeChangedEvent &) { applyVolume(); });
    connect(&m_player.playerEvents(), &PlayerEvents::currentItemChanged, this, [this] { applyVolume(); });
}

double VolumeApplier::volumeFor(const PlayableTrack &track, double volume, bool replayGain, bool preferAlbumGain,
                                double preAmplification, bool *gainApplied)
{
    if (gainApplied)
        *gainApplied = false;
    if (!replayGain)
        return volume;
    // A gain of 0 counts as not set, so the preferred kind falls back to the other. If both are 0
    // the volume stays as it is, without the pre-amplification.
    double gain = preferAlbumGain ? (track.albumGain != 0 ? track.albumGain : track.trackGain)
                                  : (track.trackGain != 0 ? track.trackGain : track.albumGain);
    if (gain == 0 || !qIsFinite(gain))
        return volume;
    // Turns decibels into a linear factor: -6 with no pre-amplification gives about 0.5, so a
    // volume of 0.8 becomes about 0.4. A gain of +3 would give about 1.41 and is capped at 1.
    const double factor = std::clamp(qPow(10.0, (gain + preAmplification) / 20.0), 0.0, 1.0);
    if (gainApplied)
        *gainApplied = true;
    return volume * factor;
}

void VolumeApplier::applyVolume()
{
    const std::optional<PlayableTrack> current = m_player.currentTrack();
    if (!current)
        return;
    const ReplayGainSettings &gain = m_settings.replayGainSettings();
    bool applied = false;
    const double v = volumeFor(*current, m_settings.playerSettings().volume, gain.enable, gain.preferAlbumGain,
                               gain.preAmplification, &applied);
    if (applied)
        logDebug(QStringLiteral("设置音量为：%1").arg(v));
    // With replay gain off the volume goes to the local player, whichever backend is active.
    PlayerBackend *target = gain.enable ? m_player.activeBackend() : m_player.playerOfType(PlayerBackendKind::local);
    if (target)
        target->setVolume(v);
}

} // namespace lumora
