#pragma once

#include "core/library/PageInfo.h"
#include "playback/PlayableTrack.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

#include <optional>

namespace lumora {

class PlayerController;
class NowPlayingPageState;
class PlayerViewsHost;
class SettingsStore;

enum class SongMenuAction {
    addSongList,
    download,
    deleteLocal,
    stopTimer,
    artist,
    album,
    playSpeed,
    songInfo,
    lyricAdjust, // the lyric menu
    lyricSearch,
};

struct SongMenuEntry {
    QString label;
    char16_t glyph = 0;
    bool enabled = true;
    SongMenuAction action;
};

// The seven entries of the now-playing song menu for the track. Entries
// whose dialog is not part of the app are shown disabled.
QList<SongMenuEntry> songMenuEntries(const PlayableTrack &track, const PlayerViewsHost &host);
QList<SongMenuEntry> lyricMenuEntries();
QString songMenuTitle(const PlayableTrack &track);

// The "/songs" page of the track's album (subtitle "年代: " / "year: " and the year).
PageInfo albumPageInfo(const PlayableTrack &track);

// The speed written for the "Current" line: at least one decimal (1 -> "1.0").
QString speedText(double speed);

// What the controls of the player bar and the now-playing page do.
class NowPlayingActions : public QObject {
    Q_OBJECT
public:
    // One step of the player's own volume (the volume swipe and shortcuts).
    static constexpr double kVolumeStep = 0.1;
    static constexpr qint64 kSwipeBackMs = 300;

    NowPlayingActions(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings,
                      QObject *parent = nullptr);

    QCoro::Task<> onMenuAction(SongMenuAction action, QString songId);
    void openCurrentSongAlbum();
    void openSongInfoPage();
    QCoro::Task<> toggleFavouriteOfTrack(std::optional<QString> songId, bool starred);
    QCoro::Task<> favouriteCurrentFromBar();
    void openNowPlayingPage();
    QCoro::Task<> togglePlayPause();
    void seek(qint64 positionMs);
    // Page 0: one volume step down, page 2: one up.
    void onVolumeSwipePageChanged(int page);
    // The system's volume step (true: up); without it the player's own volume takes the step.
    std::function<void(bool up)> systemVolumeStep;
    void applyVolume(double volume);
    void applyPlaySpeed(double speed);
    double currentSpeed() const;
    double volume() const;

    // The lyric menu of the lyric area: the button closes an open offset panel,
    // else asks for the menu (lyricMenuRequested) while a song is current.
    void onLyricMenuButton(NowPlayingPageState &page);
    QCoro::Task<> onLyricMenuChoice(SongMenuAction action, NowPlayingPageState &page);
    void openSwitchLyricsDialog();

Q_SIGNALS:
    void volumeChanged(double volume);
    void playSpeedRequested();
    void lyricMenuRequested();

private:
    PlayerController &m_player;
    PlayerViewsHost &m_host;
    SettingsStore &m_settings;
};

} // namespace lumora
