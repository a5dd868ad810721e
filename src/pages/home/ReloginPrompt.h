#pragma once

#include "pages/home/StartupReactions.h"

namespace lumora {

struct AppContext;
struct Location;

// The onboarding form, prefilled, for logging in again.
Location reloginLocation(const ReloginRequest &request);
// Tells why the stored login needs the user (the password was refused, or
// none was kept) and offers the prefilled onboarding form.
void offerRelogin(AppContext &context, const ReloginRequest &request);

} // namespace lumora
