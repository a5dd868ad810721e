#pragma once

#include "core/Clock.h"
#include "core/Required.h"
#include "core/settings/DesktopLyricState.h"
#include "lyrics/CurrentLyricLine.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace lumora {

// The floating window's service: the permission question, show, close and
// one message at a time. `overlayGone` reports a window that ended by itself.
class OverlayService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Nothing means the question failed.
    virtual QCoro::Task<std::optional<bool>> checkPermission() = 0;
    virtual QCoro::Task<> showOverlay(QString title) = 0;
    virtual QCoro::Task<bool> closeOverlay() = 0;
    // One message line (compact JSON) to the window.
    virtual QCoro::Task<> shareData(QByteArray message) = 0;

Q_SIGNALS:
    void overlayGone();
};

// When the desktop lyric is shown, fed and closed, in the main instance.
// Show and close run one at a time, in the order asked: two quick shows make
// one window, and a close asked during a show runs after it.
class DesktopLyricController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCloseCheck{3000};

    struct SongTitle {
        std::optional<QString> title;
        std::optional<QString> artist;
    };
    struct Dependencies {
        OverlayService &overlay;
        Clock &clock;
        Required<bool()> isPlayerPlaying;         // no backend: false
        Required<std::optional<SongTitle>()> currentSong;
        Required<PlayerSettings()> playerSettings;
        Required<bool()> chineseTexts;
    };

    explicit DesktopLyricController(Dependencies deps, QObject *parent = nullptr);
    ~DesktopLyricController() override;

    bool desktopLyricShown() const { return m_shown; }
    bool inLyricSettingsPage() const { return m_inSettingsPage; }
    bool appInBackground() const { return m_inBackground; }

    QCoro::Task<bool> showDesktopLyric();
    QCoro::Task<> closeDesktopLyric(bool force = false);
    // Sends only while the window is shown.
    QCoro::Task<> sendToDesktopLyric(DesktopLyricState state);
    QCoro::Task<> onPlayingChangedForDesktopLyric();
    // Each lyric line event (no line: the song's title and artist).
    void pushLyricLineToDesktopLyric(const std::optional<CurrentLyricLine> &line);
    // "AppLifecycleState.paused", "...resumed", "...inactive" and the others.
    void onLifecycleChanged(const QString &state);
    // The lyrics settings page opens and closes.
    QCoro::Task<> lyricSettingsPageOpened();
    QCoro::Task<> lyricSettingsPageClosed();
    // A desktop-lyric option changed on the settings page: the new look, the lines kept.
    void sendSettingsChange();

    static QString shownTitle(bool chinese);

private:
    DesktopLyricState flaggedState(bool isPlaying) const;
    bool enabled() const;
    QCoro::Task<> lock();
    void unlock();

    Dependencies m_deps;
    bool m_shown = false;
    bool m_inSettingsPage = false;
    bool m_inBackground = false;
    std::optional<bool> m_lastPlaying;
    bool m_busy = false;
    std::unique_ptr<ClockTimer> m_closeCheck;

Q_SIGNALS:
    void unlocked();
};

} // namespace lumora
