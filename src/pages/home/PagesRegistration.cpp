#include "pages/home/PagesRegistration.h"

#include "app/PageRegistry.h"
#include "pages/onboarding/OnboardingPage.h"

namespace lumora {

void registerHomeAndOnboardingPages(PageRegistry &registry, HomePagesServices services)
{
    LoginService *login = &services.login;
    StartupReactions *startup = &services.startup;
    registry.add(QStringLiteral("/login"), [login](const Location &, AppContext &context) -> QWidget * {
        return new OnboardingPage(context, *login);
    });
    registry.add(QStringLiteral("/"), [startup, tabs = services.tabs](const Location &, AppContext &context) -> QWidget * {
        auto *shell = new HomeShell(context, *startup, tabs);
        shell->setProperty("surface", QStringLiteral("page"));
        shell->setAttribute(Qt::WA_StyledBackground);
        return shell;
    });
}

} // namespace lumora
