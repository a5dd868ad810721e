#pragma once

#include "playback/controls/MediaItem.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace lumora {

class MediaControlsHandler;

// The desktop's media controls on Linux: an MPRIS player on the session bus,
// fed by the handler's published state and item. Like the system controls it
// stands in for, it shows nothing (Stopped, no metadata) until a first item is
// published and again once playback turns idle. Buttons pressed before the
// handler is linked wait for it.
class MprisBridge : public QObject {
    Q_OBJECT
public:
    static constexpr const char *serviceName = "org.mpris.MediaPlayer2.lumora";
    static constexpr const char *objectPath = "/org/mpris/MediaPlayer2";

    explicit MprisBridge(QObject *parent = nullptr);
    ~MprisBridge() override;

    // Exports the player on the bus; false, with one warning, when there is no
    // bus or the object cannot be registered. The player runs on either way.
    bool attach(QDBusConnection bus);
    void setHandler(MediaControlsHandler &handler);

    bool enabled() const { return m_enabled; }
    QString playbackStatus() const;
    QString loopStatus() const;
    bool shuffle() const;
    double rate() const;
    double volume() const;
    QVariantMap metadata() const;
    qint64 positionUs() const;
    bool canGoNext() const { return m_enabled && m_state.has(MediaAction::skipToNext); }
    bool canGoPrevious() const { return m_enabled && m_state.has(MediaAction::skipToPrevious); }
    bool canPlay() const { return m_enabled; }
    bool canPause() const { return m_enabled; }

    void press(MediaAction action);
    void playPause();
    void seekBy(qint64 offsetUs);
    void setPosition(const QDBusObjectPath &trackId, qint64 positionUs);

    void updateState(const MediaPlaybackState &state);
    void updateItem(const MediaItem &item);

    // "/org/mpris/MediaPlayer2/Track/" + the hex of the id's UTF-8 bytes.
    static QDBusObjectPath trackIdOf(const QString &songId);

Q_SIGNALS:
    void seeked(qint64 positionUs);

private:
    void whenLinked(std::function<void(MediaControlsHandler &)> command);
    void seekTo(qint64 positionUs);
    QVariantMap snapshot() const;
    void announceChanges();

    QPointer<MediaControlsHandler> m_handler;
    std::vector<std::function<void(MediaControlsHandler &)>> m_pending;
    MediaPlaybackState m_state;
    std::optional<MediaItem> m_item;
    bool m_enabled = false;
    std::optional<QDBusConnection> m_bus;
    QVariantMap m_announced;
};

} // namespace lumora
