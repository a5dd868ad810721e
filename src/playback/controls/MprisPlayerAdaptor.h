/*
 * Declares the D-Bus face of the player: Qt reads the properties, slots and signal below through
 * the meta-object and exports them under the interface name given in the class info. No property
 * has a WRITE accessor, so clients can read values but not set them.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace lumora {

class MprisBridge;

// org.mpris.MediaPlayer2.Player over the bridge.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool Shuffle READ shuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisBridge &bridge);

    QString playbackStatus() const;
    QString loopStatus() const;
    // Also serves MinimumRate and MaximumRate, so the range shown to clients is just the present
    // speed.
    double rate() const;
    bool shuffle() const;
    QVariantMap metadata() const;
    double volume() const;
    // In microseconds, like Seek, SetPosition and Seeked.
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    // Fixed at true even while no item is shown; the bridge then ignores seek requests.
    bool canSeek() const { return true; }
    bool canControl() const { return true; }

public Q_SLOTS:
    // Slot names and argument types become the D-Bus method names and signatures, so renaming one
    // breaks clients.
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    // The controls never offer stop: playback pauses or plays on.
    void Stop() {}
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &) {}

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    // The bridge is also this adaptor's QObject parent.
    MprisBridge &m_bridge;
};

} // namespace lumora
