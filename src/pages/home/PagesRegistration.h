#pragma once

#include "pages/home/HomeShell.h"

namespace lumora {

class LoginService;
class PageRegistry;
class StartupReactions;

struct HomePagesServices {
    LoginService &login;
    StartupReactions &startup;
    HomeShell::Tabs tabs; // builders of the tabs other areas provide; empty ones show their title
    // The stored password, filled in after a logout (reason "logout"); unset: left empty.
    std::function<QString()> storedPassword = {};
};

// Registers "/login" (the onboarding page) and "/" (the home shell).
void registerHomeAndOnboardingPages(PageRegistry &registry, HomePagesServices services);

} // namespace lumora
