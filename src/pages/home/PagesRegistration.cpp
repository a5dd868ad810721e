/*
 * Adds the factories for the login form and the home shell to the page registry. A factory runs
 * later, with the location and context of the visit, and returns a new widget made without a
 * parent.
 */
#include "pages/home/PagesRegistration.h"

#include "app/Location.h"
#include "app/PageRegistry.h"
#include "pages/onboarding/OnboardingPage.h"

namespace lumora {

void registerHomeAndOnboardingPages(PageRegistry &registry, HomePagesServices services)
{
    // The lambdas outlive this call, so they keep pointers to the two services, which must live as
    // long as the factories can run.
    LoginService *login = &services.login;
    StartupReactions *startup = &services.startup;
    registry.add(QStringLiteral("/login"), [login, password = services.storedPassword](const Location &location,
                                                                                       AppContext &context) -> QWidget * {
        auto *page = new OnboardingPage(context, *login);
        const QString reason = location.param(QStringLiteral("reason")).value_or(QString());
        // Without a kind the form is not prefilled, whatever else the query holds. The stored
        // password is fetched only for the reason "logout"; "refused" and "missing" pass an empty
        // one.
        if (const auto kind = location.param(QStringLiteral("kind")))
            page->prefillFrom(*kind, location.param(QStringLiteral("address")).value_or(QString()),
                              location.param(QStringLiteral("user")).value_or(QString()), reason,
                              reason == QLatin1String("logout") && password ? password() : QString());
        return page;
    });
    registry.add(QStringLiteral("/"), [startup, tabs = services.tabs](const Location &, AppContext &context) -> QWidget * {
        auto *shell = new HomeShell(context, *startup, tabs);
        shell->setProperty("surface", QStringLiteral("page"));
        shell->setAttribute(Qt::WA_StyledBackground);
        return shell;
    });
}

} // namespace lumora
