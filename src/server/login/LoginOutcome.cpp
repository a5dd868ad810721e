#include "server/login/LoginOutcome.h"

namespace lumora {

LoginFailureCause loginFailureCause(const Result<LoginResult> &login)
{
    if (login.ok()) {
        switch (login.value()) {
        case LoginResult::failed: return LoginFailureCause::credentialsRefused;
        case LoginResult::needOTP: return LoginFailureCause::codeMissing;
        case LoginResult::success: return LoginFailureCause::other;
        }
        return LoginFailureCause::other;
    }
    constexpr int kUnauthorized = 401;
    constexpr int kForbidden = 403;
    const Failure &failure = login.failure();
    if (failure.kind == FailureKind::HttpStatus && (failure.code == kUnauthorized || failure.code == kForbidden))
        return LoginFailureCause::credentialsRefused;
    switch (failure.kind) {
    case FailureKind::Network: return LoginFailureCause::unreachable;
    case FailureKind::Timeout: return LoginFailureCause::timedOut;
    // An answer, but not one of the chosen kind of server: a web page, a
    // missing route, an unreadable reply.
    case FailureKind::HttpStatus:
    case FailureKind::ServerError:
    case FailureKind::Malformed:
    case FailureKind::Unsupported: return LoginFailureCause::notMusicServer;
    case FailureKind::Cancelled:
    case FailureKind::Io:
    case FailureKind::Other: return LoginFailureCause::other;
    }
    return LoginFailureCause::other;
}

} // namespace lumora
