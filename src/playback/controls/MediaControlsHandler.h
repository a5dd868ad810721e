#pragma once

#include "playback/PlayerEvent.h"
#include "playback/controls/MediaItem.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class PlayerController;
class SettingsStore;

// Watches the player and tells the desktop's media controls what plays, in
// the controls' own terms (a playback state and a media item), and turns their
// buttons into player calls. It also keeps the window title in step.
class MediaControlsHandler : public QObject {
    Q_OBJECT
public:
    using TitleSetter = std::function<void(const QString &title)>;

    MediaControlsHandler(PlayerController &controller, SettingsStore &settings, TitleSetter setWindowTitle,
                         QObject *parent = nullptr);

    const MediaPlaybackState &state() const { return m_state; }
    const std::optional<MediaItem> &currentItem() const { return m_item; }
    // What the engine reports now; the desktop reads it on demand.
    qint64 positionMs() const;
    double speed() const;
    double volume() const;

    QCoro::Task<> play();
    QCoro::Task<> pause();
    QCoro::Task<> skipToNext();
    QCoro::Task<> skipToPrevious();
    QCoro::Task<> seek(qint64 positionMs);

    void broadcastState();
    // The main text of the current lyric line (none: no line, or the lyric ended).
    void applyLyricLine(const std::optional<QString> &line);

    static QList<MediaControl> buildControls(const PlayerController &controller);
    static QList<int> compactActionIndices(const QList<MediaControl> &controls);
    // "正在播放 - T", "已暂停 - Lumora" ...
    static QString windowTitle(bool playing, const std::optional<QString> &songTitle);

Q_SIGNALS:
    void stateChanged(const MediaPlaybackState &state);
    void itemChanged(const MediaItem &item);

private:
    void publishItem(const MediaItem &item);
    bool activePlaying() const;

    PlayerController &m_controller;
    SettingsStore &m_settings;
    TitleSetter m_setWindowTitle;
    MediaPlaybackState m_state;
    std::optional<MediaItem> m_item;
    PlayerProcessingState m_processing = PlayerProcessingState::idle;
};

} // namespace lumora
