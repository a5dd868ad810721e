/*
 * Builds the app-wide objects in dependency order, gathers them in one context and creates the
 * main shell on top. The constructor loads the texts and applies the theme but shows nothing.
 * Restoring the frame, attaching the lifecycle reports and showing the window are separate steps
 * for the caller. Later theme changes come back through the notifier's signal and are applied to
 * the whole application.
 */
#include "app/AppRoot.h"

#include "app/AppContext.h"
#include "app/AppLifecycleReporter.h"
#include "app/AppLocalization.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/BackgroundTaskButton.h"
#include "app/BackgroundTaskList.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/MainShell.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/ShellSettings.h"
#include "app/WindowFramePersistence.h"
#include "core/Log.h"

#include <QLocale>

namespace lumora {

AppRoot::AppRoot(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    ShellSettings &settings = m_services.settings;
    loadIconFont();
    const QString locale = appLocaleCode();
    auto texts = loadAppLocalizations(locale);
    // An unsupported locale is only logged and start-up goes on with no text set, which the text
    // helpers accept.
    if (texts)
        setCurrentTexts(texts.value());
    else
        logError(texts.failure().message);

    // The router gets a test for a configured server; an absent or blank host counts as none.
    m_router = std::make_unique<Router>([&settings]() {
        const auto host = settings.mainHost();
        return host && !host->trimmed().isEmpty();
    });
    m_state = std::make_unique<AppState>(AppState::homeTabStartValue(settings.showHomeSuggestion()));
    m_dialogs = std::make_unique<DialogHost>(m_services.clock);
    m_notices = std::make_unique<NoticeState>(m_services.clock);
    m_layout = std::make_unique<ScreenLayoutNotifier>();
    m_theme = std::make_unique<AppThemeNotifier>(settings, m_services.bus, m_services.clock);
    m_tasks = std::make_unique<BackgroundTaskList>(m_services.bus);
    // The context is built from the dereferenced pointers, so everything it names must have been
    // created by this point.
    m_context = std::unique_ptr<AppContext>(new AppContext{m_services.bus, m_services.clock, settings, *m_router,
                                                           *m_state, *m_dialogs, *m_notices, *m_layout, *m_theme,
                                                           *m_tasks});
    m_frames = std::make_unique<WindowFramePersistence>(settings, *m_state);
    m_lifecycle = std::make_unique<AppLifecycleReporter>(*m_state, m_services.bus, *m_frames);
    m_network = std::make_unique<NetworkKindReporter>(m_services.forceConnectionCheck);

    // Applied before the shell exists, so its widgets are created under the right palette and
    // style.
    applyTheme();
    m_shell = std::make_unique<MainShell>(*m_context, m_services.pages, *m_frames);
    m_shell->setObjectName(QStringLiteral("lumoraWindow"));
    m_shell->setWindowTitle(appDisplayName());
    m_shell->setMinimumSize(360, 480);
    m_shell->resize(1280, 800);
    m_frames->setWindow(m_shell.get());
    m_shell->taskButton()->setHooks({{}, {}, m_services.recheckServer});
    connect(m_theme.get(), &AppThemeNotifier::themeChanged, this, &AppRoot::applyTheme);
}

AppRoot::~AppRoot()
{
    // Pages go before the notifiers they listen to.
    m_shell.reset();
}

void AppRoot::applyTheme()
{
    m_theme->applyToApplication();
}

void AppRoot::restoreFrame()
{
    m_frames->restore();
}

void AppRoot::attachLifecycle()
{
    m_lifecycle->attach();
}

void AppRoot::show()
{
    // The route is chosen before the window appears, so it opens with a page in place.
    m_router->go(QStringLiteral("/"));
    m_shell->show();
    m_network->attach();
}

void AppRoot::showForTest(const QSize &size)
{
    m_shell->resize(size);
    // Keeps a route that the test has already opened.
    if (m_router->stack().isEmpty())
        m_router->go(QStringLiteral("/"));
    m_shell->show();
}

} // namespace lumora
