/*
 * Builds the tabbed home page and keeps its widgets in step with HomeShellState, which holds the
 * current tab. A tab button does no switching itself: it calls selectTab, the state emits
 * tabChanged, and refresh then moves the stack and restyles the buttons. Layout changes and
 * background-task events end in the same refresh. The first show and the back keys are handed on
 * to the state.
 */
#include "pages/home/HomeShell.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/BackgroundTaskButton.h"
#include "app/BackgroundTaskList.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/ShellSideMenu.h"
#include "core/Texts.h"
#include "pages/home/HomeShellState.h"
#include "pages/home/LibraryHome.h"
#include "pages/home/StartupReactions.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace lumora {

namespace {
// The page is returned without a parent; the stacked widget it is added to takes ownership.
QWidget *tabPlaceholder(const QString &title, char16_t glyph)
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(24, 24, 24, 24);
    col->addStretch(1);
    auto *g = new QLabel(iconText(glyph), page);
    g->setProperty("role", QStringLiteral("accentIcon"));
    g->setFont(iconFont(48));
    g->setAlignment(Qt::AlignCenter);
    col->addWidget(g);
    auto *t = new QLabel(title, page);
    t->setObjectName(QStringLiteral("tabTitle"));
    t->setProperty("role", QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    col->addStretch(1);
    return page;
}
} // namespace

HomeShell::HomeShell(AppContext &context, StartupReactions &reactions, Tabs tabs, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("homeShell"));
    setFocusPolicy(Qt::StrongFocus);
    m_state = new HomeShellState(context, reactions, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("homeTopBar"));
    auto *bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(12, 8, 12, 4);
    bar->setSpacing(4);
    bar->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(iconText(shellTabIcon(i)), m_topBar);
        b->setObjectName(QStringLiteral("homeTab%1").arg(i));
        b->setProperty("variant", QStringLiteral("tab"));
        b->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(b, &QPushButton::clicked, this, [this, i]() { m_state->selectTab(i); });
        m_tabButtons.append(b);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    m_taskButton = new BackgroundTaskButton(context, false, {}, m_topBar);
    bar->addWidget(m_taskButton);
    column->addWidget(m_topBar);

    m_tabs = new QStackedWidget(this);
    m_tabs->setObjectName(QStringLiteral("homeTabs"));
    // The order of the three addWidget calls is the tab numbering: 0 discover, 1 library, 2
    // settings. refresh passes the state's index straight to the stack, so moving a page here
    // means changing the buttons and the state's index rules too. An unset builder gets a
    // placeholder, which keeps the later pages at their index.
    m_tabs->addWidget(tabs.discover ? tabs.discover(context) : tabPlaceholder(pickText("发现", "Discover"), icon::explore));
    m_tabs->addWidget(new LibraryHome(context, reactions, tabs.serverStatusCard, tabs.playlistsSection));
    m_tabs->addWidget(tabs.settings ? tabs.settings(context) : tabPlaceholder(pickText("设置", "Settings"), icon::settings));
    column->addWidget(m_tabs, 1);

    connect(m_state, &HomeShellState::tabChanged, this, &HomeShell::refresh);
    connect(&context.layout, &ScreenLayoutNotifier::changed, this, &HomeShell::refresh);
    onEvent<BackgroundTaskEvent>(context.bus, this, [this](const BackgroundTaskEvent &) { refresh(); });
    // Has to come last, as it reads the stack, the top bar and the buttons. It also shows the
    // starting tab, for which the state emits no tabChanged.
    refresh();
}

void HomeShell::refresh()
{
    m_tabs->setCurrentIndex(m_state->tabIndex());
    const ScreenLayoutNotifier &layout = m_context.layout;
    m_topBar->setVisible(!layout.isLandscape() && !layout.isWide());
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        m_tabButtons[i]->setProperty("selected", i == m_state->tabIndex());
        // Style sheet rules that test a dynamic property are matched when a widget is polished, so
        // without this pair the old tab would keep its selected look.
        m_tabButtons[i]->style()->unpolish(m_tabButtons[i]);
        m_tabButtons[i]->style()->polish(m_tabButtons[i]);
    }
}

void HomeShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes again whenever the page is hidden and shown, so the flag limits the
    // first-frame work to the first one.
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    QPointer<HomeShell> self(this);
    // The zero timer puts the call off until control is back in the event loop, so the start-up
    // work does not run inside the show event.
    QTimer::singleShot(0, this, [self]() {
        if (self)
            self->m_state->onFirstFrame();
    });
}

void HomeShell::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken over just while a dialog is open, so it closes the dialog but does not count
    // as a press towards leaving; otherwise it goes to the base class like other keys.
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Escape && m_context.dialogs.present())) {
        m_state->onBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace lumora
