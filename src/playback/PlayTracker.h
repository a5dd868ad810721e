#pragma once

#include "playback/PlayableTrack.h"
#include "playback/PlayerEvent.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class Clock;
class EventBus;
class LocalLibraryQueries;
class PlayerController;
class ServerNotices;
class SettingsStore;

// The volume setting or the replay-gain settings changed (posted on the app bus).
struct VolumeChangedEvent {};

// Counts a play for the server once a quarter of a song was heard, and at
// each further quarter announces a song further ahead so the server can
// prepare it. Listens to the player's streams only.
class PlayTracker : public QObject {
    Q_OBJECT
public:
    // `refreshSources`: the active backend's call that re-prepares its sources
    // without touching the song that plays; may be empty.
    PlayTracker(PlayerController &player, ServerNotices &notices, Clock &clock, std::function<void()> refreshSources,
                QObject *parent = nullptr);

    std::optional<QDateTime> startTime() const { return m_startTime; }
    std::optional<QString> songId() const { return m_songId; }
    int quarter() const { return m_quarter; }

private:
    void onPlaying(bool playing);
    void onCurrentItem(const std::optional<PlayableTrack> &track);
    void onPosition(const PositionInfo &info);

    PlayerController &m_player;
    ServerNotices &m_notices;
    Clock &m_clock;
    std::function<void()> m_refreshSources;
    std::optional<QDateTime> m_startTime;
    std::optional<QString> m_songId;
    int m_quarter = 1;
};

// Resumes a long audio where it was left, and saves the queue every whole
// minute while it plays.
class LongAudioObserver : public QObject {
    Q_OBJECT
public:
    LongAudioObserver(PlayerController &player, SettingsStore &settings, LocalLibraryQueries &library,
                      QObject *parent = nullptr);

    std::optional<qint64> pendingSeconds() const { return m_pendingSeconds; }

private:
    void onCurrentItem(const std::optional<PlayableTrack> &track);
    void onProcessingState(PlayerProcessingState state);
    void onPosition(const PositionInfo &info);

    PlayerController &m_player;
    SettingsStore &m_settings;
    LocalLibraryQueries &m_library;
    std::optional<QString> m_trackId;
    std::optional<qint64> m_pendingSeconds;
};

// Sets the backend's volume from the volume setting and, with replay gain
// on, the current song's gain (never above the plain setting).
class VolumeApplier : public QObject {
    Q_OBJECT
public:
    VolumeApplier(PlayerController &player, SettingsStore &settings, EventBus &bus, QObject *parent = nullptr);

    void applyVolume();
    // The volume for a track: the setting times the capped replay-gain factor.
    static double volumeFor(const PlayableTrack &track, double volume, bool replayGain, bool preferAlbumGain,
                            double preAmplification, bool *gainApplied = nullptr);

private:
    PlayerController &m_player;
    SettingsStore &m_settings;
};

} // namespace lumora
