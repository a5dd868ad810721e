/*
 * Decides when the desktop lyric overlay opens, closes and gets messages, driven by playback
 * changes, app lifecycle states and the lyrics settings page. Showing and closing both wait on the
 * overlay, so they take turns through lock() and unlock() around m_shown. Messages don't take the
 * lock; they are dropped while m_shown is false. Each message carries the current playing,
 * settings page and background flags from flaggedState().
 */
#include "lyrics/desktop/DesktopLyricController.h"

#include "core/Log.h"
#include "lyrics/desktop/DesktopLyricMessage.h"
#include "playback/controls/MediaItem.h"

#include <QCoroSignal>
#include <QPointer>

namespace lumora {

DesktopLyricController::DesktopLyricController(Dependencies deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps))
{
    // Clearing the flag lets the next show open a new window instead of taking the lost one for
    // open.
    connect(&m_deps.overlay, &OverlayService::overlayGone, this, [this] {
        if (m_shown)
            logWarning(QStringLiteral("桌面歌词窗口已退出"));
        m_shown = false;
    });
}

DesktopLyricController::~DesktopLyricController() = default;

QString DesktopLyricController::shownTitle(bool chinese)
{
    return chinese ? QStringLiteral("桌面歌词已开启") : QStringLiteral("Desktop lyrics are turned on");
}

bool DesktopLyricController::enabled() const { return m_deps.playerSettings().enableDesktopLyric; }

DesktopLyricState DesktopLyricController::flaggedState(bool isPlaying) const
{
    DesktopLyricState s;
    s.isPlaying = isPlaying;
    s.inSettingPage = m_inSettingsPage;
    s.inBackground = m_inBackground;
    return s;
}

QCoro::Task<> DesktopLyricController::lock()
{
    QPointer<DesktopLyricController> self(this);
    // One unlocked() signal wakes every waiter, so each tests again: the first takes the flag and
    // the rest go back to waiting.
    while (self && m_busy)
        co_await qCoro(this, &DesktopLyricController::unlocked);
    m_busy = true;
}

void DesktopLyricController::unlock()
{
    // Cleared before the signal, since a waiter woken by it tests m_busy at once.
    m_busy = false;
    Q_EMIT unlocked();
}

QCoro::Task<bool> DesktopLyricController::showDesktopLyric()
{
    // Each return below must unlock first, or later shows and closes would wait forever. The
    // result is true when a window is open, whether new or already there.
    co_await lock();
    const std::optional<bool> permitted = co_await m_deps.overlay.checkPermission();
    // A permission question that failed counts as a refusal.
    if (!permitted.value_or(false)) {
        unlock();
        co_return false;
    }
    if (m_shown) {
        unlock();
        co_return true;
    }
    co_await m_deps.overlay.showOverlay(shownTitle(m_deps.chineseTexts()));
    // Set before the first message, which sendToDesktopLyric() would otherwise drop.
    m_shown = true;
    const bool playing = m_deps.isPlayerPlaying();
    DesktopLyricState first = flaggedState(playing);
    if (playing) {
        if (const auto song = m_deps.currentSong())
            first.firstLine = joinTitleArtist(song->title, song->artist);
    }
    // A new window starts from these lines alone. It also needs the settings in this message,
    // because desktopLyricFrame() draws nothing without them.
    first.useLastLyric = false;
    first.playerSettings = m_deps.playerSettings();
    co_await sendToDesktopLyric(std::move(first));
    unlock();
    co_return true;
}

QCoro::Task<> DesktopLyricController::closeDesktopLyric(bool force)
{
    co_await lock();
    // While the settings page is open the window stays as a preview; only a forced close, as on
    // app pause without playback, takes it away.
    if (m_shown && (!m_inSettingsPage || force)) {
        co_await m_deps.overlay.closeOverlay();
        m_shown = false;
    }
    unlock();
}

QCoro::Task<> DesktopLyricController::sendToDesktopLyric(DesktopLyricState state)
{
    if (!m_shown)
        co_return;
    co_await m_deps.overlay.shareData(desktopLyricMessageLine(state));
}

QCoro::Task<> DesktopLyricController::onPlayingChangedForDesktopLyric()
{
    if (!enabled())
        co_return;
    const bool playing = m_deps.isPlayerPlaying();
    // m_lastPlaying starts unset, so the first call passes whatever the state; after that only a
    // real change does.
    if (m_lastPlaying == playing)
        co_return;
    m_lastPlaying = playing;
    if (!playing) {
        DesktopLyricState paused = flaggedState(false);
        paused.useLastLyric = true;
        sendToDesktopLyric(std::move(paused));
        // Re-read when it fires: a restart within the wait keeps the window.
        m_closeCheck = m_deps.clock.startTimer(kCloseCheck, [this] {
            if (!m_deps.isPlayerPlaying() && m_inBackground)
                closeDesktopLyric();
        });
        co_return;
    }
    m_closeCheck.reset();
    if (!m_inBackground)
        co_return;
    // Read before the show, which sets m_shown itself. A window opened just now has already
    // received the playing state in its first message.
    const bool wasShown = m_shown;
    QPointer<DesktopLyricController> self(this);
    co_await showDesktopLyric();
    // A window that stayed open through the pause still shows the paused
    // text: tell it playing goes on, the lines kept.
    if (self && wasShown) {
        DesktopLyricState resumed = flaggedState(true);
        resumed.useLastLyric = true;
        co_await sendToDesktopLyric(std::move(resumed));
    }
}

void DesktopLyricController::pushLyricLineToDesktopLyric(const std::optional<CurrentLyricLine> &line)
{
    if (!enabled() || !m_shown)
        return;
    DesktopLyricState s = flaggedState(m_deps.isPlayerPlaying());
    // Index -1 stands for no current line, so title and artist are shown instead. A line that has
    // an index but no text also falls back to them, yet can still bring its translation.
    const bool hasLine = line && line->index != -1;
    if (hasLine && line->text) {
        s.firstLine = line->text;
    } else if (const auto song = m_deps.currentSong()) {
        s.firstLine = joinTitleArtist(song->title, song->artist);
    }
    if (hasLine && m_deps.playerSettings().showTranslationInDesktopLyric)
        s.secondLine = line->translation;
    s.useLastLyric = false;
    sendToDesktopLyric(std::move(s));
}

void DesktopLyricController::onLifecycleChanged(const QString &state)
{
    const bool paused = state == QLatin1String("AppLifecycleState.paused");
    const bool resumed = state == QLatin1String("AppLifecycleState.resumed");
    // Updated even with the option off, so the flag is right once it is turned on. The inactive
    // state counts as background but neither shows nor closes the window.
    m_inBackground = paused || state == QLatin1String("AppLifecycleState.inactive");
    if (!enabled())
        return;
    if (paused) {
        if (m_deps.isPlayerPlaying())
            showDesktopLyric();
        else
            closeDesktopLyric(true);
    } else if (resumed) {
        if (m_inSettingsPage)
            showDesktopLyric();
        else
            closeDesktopLyric();
    }
}

QCoro::Task<> DesktopLyricController::lyricSettingsPageOpened()
{
    QPointer<DesktopLyricController> self(this);
    if (enabled())
        co_await showDesktopLyric();
    // Set after the show has finished, so a window opened by it gets its first message with the
    // flag's earlier value.
    if (self)
        m_inSettingsPage = true;
}

QCoro::Task<> DesktopLyricController::lyricSettingsPageClosed()
{
    // Cleared first, because an unforced close does nothing while the flag is set.
    m_inSettingsPage = false;
    co_await closeDesktopLyric();
}

void DesktopLyricController::sendSettingsChange()
{
    // Sent without asking enabled(), so turning the option off also reaches an open window, which
    // then hides itself.
    DesktopLyricState s = flaggedState(m_deps.isPlayerPlaying());
    s.useLastLyric = true;
    s.playerSettings = m_deps.playerSettings();
    sendToDesktopLyric(std::move(s));
}

} // namespace lumora
