#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <optional>

namespace lumora {

class Clock;
class PlayerController;
class SettingsStore;
struct PlayableTrack;

// Stops playback after a chosen time, or, with "stopWhenSongFinished", once
// the song playing at that time has ended. Lives in memory only.
//
// Waiting for the song end remembers which song was playing: a later
// announcement of that same song (a reload after a mode change, an update,
// its download finishing) is not its end; another song, or the same song
// starting over, is.
class SleepTimer : public QObject {
    Q_OBJECT
public:
    SleepTimer(Clock &clock, SettingsStore &settings, PlayerController &player, QObject *parent = nullptr);

    void start(std::chrono::minutes duration);
    void cancel();
    void stopPlaybackNow();
    void tick();

    std::optional<QDateTime> endTime() const { return m_end; }
    bool isRunning() const { return m_end.has_value(); }
    bool waitingForSongEnd() const { return m_waitingSongId.has_value(); }
    // "还剩 N 分钟" / "Remaining N minutes", "即将停止", or empty.
    QString remainingText() const;

    // The song-end hook, asked for each newly loaded current item.
    bool shouldStopFor(const PlayableTrack &newCurrent) const;

    // The nine choices of the dialog, and their labels ("2 小时", "15 min" ...).
    static QList<int> durationMinutes();
    static QString durationLabel(int minutes);

Q_SIGNALS:
    // Started, ticked (every 20 s, then every second of the last minute),
    // cancelled or ended: views showing the time left rebuild.
    void changed();

private:
    QCoro::Task<> runTicks(quint64 generation);
    void onSongRestarted();

    Clock &m_clock;
    SettingsStore &m_settings;
    PlayerController &m_player;
    std::optional<QDateTime> m_end;
    std::optional<QString> m_waitingSongId;
    quint64 m_generation = 0;
};

} // namespace lumora
