#pragma once

#include "core/Enums.h"
#include "core/Result.h"

#include <optional>

namespace lumora {

// Why a login did not succeed, as the failure panel names it.
enum class LoginFailureCause {
    invalidForm,        // a field is missing
    invalidAddress,     // the address is no usable server address
    unreachable,        // nothing answers at the address (refused, no such host)
    timedOut,           // no answer in time
    credentialsRefused, // the server refused the user name or password
    notMusicServer,     // something answered, but not the chosen kind of music server
    codeMissing,        // the server wants a one-time code and none was given
    oldFilesKept,       // files of the old library could not be deleted; nothing was replaced
    other,
};

struct LoginOutcome {
    LoginResult result = LoginResult::failed;
    std::optional<LoginFailureCause> cause;
    // A successful login whose password lives only until Lumora quits (no keyring).
    bool passwordKeptForRunOnly = false;

    bool succeeded() const { return result == LoginResult::success; }
    static LoginOutcome failed(LoginFailureCause cause) { return {LoginResult::failed, cause, false}; }
};

// The cause of a backend login that did not give `success`.
LoginFailureCause loginFailureCause(const Result<LoginResult> &login);

} // namespace lumora
