/*
 * Creates the main window's layers and places them by hand, without a Qt layout. Changes of size,
 * route, login mode or bottom bar end in relayout(), which computes every rectangle afresh and
 * restores the stacking order. Changes of theme or settings go to rebuild(), which refreshes the
 * menu and repaints but moves nothing. Moves and resizes also schedule the saving of the window
 * frame.
 */
#include "app/MainShell.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/BackgroundTaskList.h"
#include "app/DialogHost.h"
#include "app/DialogLayer.h"
#include "app/NavigationActions.h"
#include "app/NoticeOverlay.h"
#include "app/NowPlayingPanel.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/ShellMenuState.h"
#include "app/ShellSettings.h"
#include "app/BackgroundTaskButton.h"
#include "app/ShellSideMenu.h"
#include "app/WindowFramePersistence.h"
#include "core/Debouncer.h"

#include <QPainter>
#include <QShortcut>

namespace lumora {

using namespace std::chrono_literals;

// An offset of 10 gives 86 without an inset, and 34 + 60 + 10 = 104 with an inset of 34.
double bottomBarSpace(double bottomInset, double musicControllerOffset)
{
    return bottomInset > 0 ? bottomInset + 60 + musicControllerOffset : 76 + musicControllerOffset;
}

MainShell::MainShell(AppContext &context, const PageRegistry &registry, WindowFramePersistence &frames,
                     QWidget *parent)
    : QWidget(parent), m_context(context), m_frames(frames)
{
    setObjectName(QStringLiteral("mainShell"));
    // Comes first because the side menu below is built on it.
    m_menuState = new ShellMenuState(context.state, context.router, this);
    m_inset = new QWidget(this);
    m_inset->setObjectName(QStringLiteral("insetStrip"));
    m_sideMenu = new ShellSideMenu(*m_menuState, context.theme, this);
    m_taskButton = new BackgroundTaskButton(context, true, {});
    m_sideMenu->setTaskButton(m_taskButton);
    m_routerView = new RouterView(context, registry, this);
    m_routerView->setObjectName(QStringLiteral("pageArea"));
    // Qt stacks later siblings on top, so the dialog layer starts above the pages and the notices
    // above the dialog layer.
    m_dialogLayer = new DialogLayer(context.dialogs, this);
    m_notices = new NoticeOverlay(context.notices, context.theme, this);

    // The frame is stored 50 ms after the last move or resize, and only when it changed.
    m_frameSaver = std::make_unique<Debouncer>(context.clock, 50ms, [this]() { m_frames.saveWindowFrame(true); });

    connect(m_menuState, &ShellMenuState::backgroundTasksRequested, this, [this]() {
        showBackgroundTasks(m_context, m_context.tasks.tasks());
    });
    // Escape closes a dialog the barrier would close too.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this]() {
        if (m_context.dialogs.present() && !m_context.dialogs.modal())
            m_context.dialogs.close();
    });
    connect(&context.state, &AppState::loginModeChanged, this, &MainShell::relayout);
    connect(&context.state, &AppState::bottomActionBarChanged, this, &MainShell::relayout);
    connect(&context.state, &AppState::homeTabIndexChanged, m_sideMenu, &ShellSideMenu::refresh);
    // A new route can change both the marked menu entry and the geometry, so both are brought up
    // to date.
    connect(&context.router, &Router::locationChanged, this, [this]() {
        m_sideMenu->refresh();
        relayout();
    });
    connect(&context.theme, &AppThemeNotifier::themeChanged, this, &MainShell::rebuild);
    onEvent<ThemeChangedEvent>(context.bus, this, [this](const ThemeChangedEvent &) { rebuild(); });
    onEvent<SettingsChangedEvent>(context.bus, this, [this](const SettingsChangedEvent &) { rebuild(); });
    // Runs last, since it touches the widgets created above.
    relayout();
}

// Defined here, where Debouncer is a complete type, as its unique_ptr needs that to delete it.
MainShell::~MainShell() = default;

void MainShell::setPlayerBar(QWidget *bar)
{
    // The earlier bar is only hidden, not deleted. Passing null removes the bar, and bottomSpace()
    // then gives 0.
    if (m_playerBar)
        m_playerBar->hide();
    m_playerBar = bar;
    if (bar)
        bar->setParent(this);
    // setParent() hides a widget, so it is this call that shows the bar again, unless login mode
    // is on.
    relayout();
}

void MainShell::setNowPlayingPanel(NowPlayingPanel *panel)
{
    m_panel = panel;
    if (panel) {
        // The panel's own bar is recorded so that bottomSpace() reserves room for it; relayout()
        // then places the panel and leaves the bar to it.
        m_playerBar = panel->bar();
        panel->setParent(this);
        panel->show();
        panel->raise(); // over the pages; the dialog layer and the notices go over it below

    }
    relayout();
}

NowPlayingPanel *MainShell::nowPlayingPanel() const
{
    return m_panel;
}

int MainShell::bottomSpace() const
{
    if (m_context.state.loginMode() || !m_playerBar)
        return 0;
    // The inset is passed as 0, so the space is 76 plus the user's offset, with any fraction cut
    // off.
    return int(bottomBarSpace(0, m_context.settings.musicControllerOffset()));
}

void MainShell::rebuild()
{
    m_sideMenu->refresh();
    update();
}

void MainShell::relayout()
{
    const int w = width(), h = height();
    const bool onLogin = m_context.router.currentPath().startsWith(QLatin1String("/login"));
    // The left safe-area inset of a desktop window is 0; the strip stays for
    // platforms that report one.
    const int insetWidth = onLogin ? 0 : 0;
    m_inset->setGeometry(0, 0, insetWidth, h);
    // Decided by the full window width, before the menu takes its share.
    const bool menu = m_menuState->visibleFor(w);
    m_sideMenu->setVisible(menu);
    int x = insetWidth;
    if (menu) {
        m_sideMenu->setGeometry(x, 0, ShellMenuState::kWidth, h);
        x += ShellMenuState::kWidth;
    }
    const int bottom = bottomSpace();
    // A window narrower than the menu would give a negative width, hence the lower bound. At a
    // height of 800 with an offset of 0 the pages get 724 and the bar the last 76.
    m_routerView->setGeometry(x, 0, std::max(0, w - x), std::max(0, h - bottom));
    if (m_panel) {
        m_panel->setVisible(!m_context.state.loginMode());
        // The panel gets the whole window as well as the bar's height, while a plain bar gets only
        // the bottom strip.
        m_panel->place(QRect(0, 0, w, h), bottom);
    } else if (m_playerBar) {
        m_playerBar->setVisible(!m_context.state.loginMode());
        m_playerBar->setGeometry(0, h - bottom, w, bottom);
    }
    m_dialogLayer->setGeometry(rect());
    m_notices->setGeometry(rect());
    if (m_dialogLayer->isVisible())
        m_dialogLayer->raise();
    // Raised after the dialog layer, so notices stay readable over an open dialog.
    m_notices->raise();
}

void MainShell::resizeEvent(QResizeEvent *)
{
    relayout();
    m_context.layout.updateScreenLayout(width(), height());
    m_frameSaver->trigger();
}

void MainShell::moveEvent(QMoveEvent *)
{
    // A move leaves the children where they are, so only the saving is scheduled.
    m_frameSaver->trigger();
}

void MainShell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Read at each paint, so the update() in rebuild() is enough to show a new theme.
    const AppTheme &theme = m_context.theme.current();
    if (theme.frosted) {
        // The default theme's backdrop: a deep wash of the seed colour under a 20 % black veil.
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromRgba(0xFF0B2B4A));
        g.setColorAt(0.55, QColor::fromRgba(0xFF061526));
        g.setColorAt(1, QColor::fromRgba(0xFF1A1030));
        p.fillRect(rect(), g);
        // Alpha 51 of 255 is the 20 %; it must be painted after the gradient to darken it.
        p.fillRect(rect(), QColor(0, 0, 0, 51));
    } else {
        p.fillRect(rect(), theme.pageBackground());
    }
}

} // namespace lumora
