/*
 * Holds the home shell's tab index, starts the launch work and resolves the back action, without
 * touching widgets. The index is mirrored both ways with AppState: selectTab writes it there, and
 * a change made elsewhere comes back through selectTab. The launch work hangs on bus events, so
 * the object has to exist before the first connection finishes.
 */
#include "pages/home/HomeShellState.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "core/Clock.h"
#include "core/Texts.h"
#include "pages/home/AutoPlayDialog.h"
#include "pages/home/ReloginPrompt.h"
#include "pages/home/StartupReactions.h"

namespace lumora {

HomeShellState::HomeShellState(AppContext &context, StartupReactions &reactions, QObject *parent)
    : QObject(parent), m_context(context), m_reactions(reactions), m_tabIndex(context.state.homeTabIndex())
{
    connect(&context.state, &AppState::homeTabIndexChanged, this, [this](int index) {
        // Ends the round trip: selectTab stores m_tabIndex before it writes to AppState, so the
        // signal caused by that write finds equal values and stops here.
        if (index != m_tabIndex)
            selectTab(index);
    });
    DialogHost *dialogs = &context.dialogs;
    Clock *clock = &context.clock;
    onEvent<BackgroundTaskEvent>(context.bus, this, [this, dialogs, clock](const BackgroundTaskEvent &e) {
        if (m_started || e.kind != BackgroundTaskKind::connectServer || e.busy)
            return;
        // Set before the calls below, so a further connection event raised while they run cannot
        // start them a second time.
        m_started = true;
        m_reactions.refreshHomeData();
        m_reactions.resumePlaybackAtLaunch([dialogs, clock]() { return showAutoPlayDialog(*dialogs, *clock); });
    });
    m_reactions.watchLogin(this, [this](const ReloginRequest &request) { offerRelogin(m_context, request); });
}

void HomeShellState::selectTab(int index)
{
    if (index < 0 || index > 2)
        return;
    const bool changed = index != m_tabIndex;
    m_tabIndex = index;
    m_context.state.setHomeTabIndex(index);
    if (changed)
        Q_EMIT tabChanged(index);
    // Sections load on a switch to the discover tab; choosing it again while it is already current
    // loads nothing.
    if (index == 0 && changed)
        m_reactions.loadHomeSections();
}

HomeShellState::BackOutcome HomeShellState::onBack()
{
    if (m_context.dialogs.present()) {
        m_context.dialogs.close();
        return BackOutcome::closedDialog;
    }
    if (m_context.state.nowPlayingVisible()) {
        m_context.state.setNowPlayingVisible(false);
        return BackOutcome::closedNowPlaying;
    }
    const qint64 nowUs = m_context.clock.now().toMSecsSinceEpoch() * 1000;
    // With a first press at 0 ms, a second at 1000 ms still moves the app to the background, while
    // one at 1001 ms shows the notice again and starts a new one-second window.
    if (m_lastBackUs && nowUs - *m_lastBackUs <= 1'000'000) {
        m_reactions.moveToBackground();
        return BackOutcome::movedToBackground;
    }
    m_lastBackUs = nowUs;
    m_context.notices.showInfo(pickText("再按一次退出", "Press again to exit"));
    return BackOutcome::toastShown;
}

void HomeShellState::onFirstFrame()
{
    m_reactions.afterFirstFrame();
}

} // namespace lumora
