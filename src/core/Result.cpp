/*
 * Builds the log text of a Failure from its kind, code and message, leaving out the parts that are
 * not set.
 */
#include "core/Result.h"

namespace lumora {

QString failureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Network: return QStringLiteral("Network");
    case FailureKind::Timeout: return QStringLiteral("Timeout");
    case FailureKind::HttpStatus: return QStringLiteral("HttpStatus");
    case FailureKind::ServerError: return QStringLiteral("ServerError");
    case FailureKind::Malformed: return QStringLiteral("Malformed");
    case FailureKind::Cancelled: return QStringLiteral("Cancelled");
    case FailureKind::Unsupported: return QStringLiteral("Unsupported");
    case FailureKind::Io: return QStringLiteral("Io");
    // Other and any value outside the enum share the final return; without a default label a
    // compiler can warn about a kind left out.
    case FailureKind::Other: break;
    }
    return QStringLiteral("Other");
}

QString Failure::describe() const
{
    QString text = failureKindName(kind);
    // Zero counts as no code, so a timeout with the message "slow" reads "Timeout: slow".
    if (code != 0)
        text += QLatin1Char(' ') + QString::number(code);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

} // namespace lumora
