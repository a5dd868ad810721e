#pragma once

#include "core/Result.h"

#include <QString>

namespace lumora {

// A server API error as the backends name it: "CUU0001" for a reply that
// cannot be read, "SUD00" + the Subsonic error code for an error envelope.
struct ErrorInfo {
    QString code;
    QString message;

    QString toString() const
    {
        return QStringLiteral("ErrorInfo{code: ") + code + QStringLiteral(", message: ") + message
               + QLatin1Char('}');
    }

    static constexpr const char *kUnreadableCode = "CUU0001";
    static QString unreadableMessage() { return QStringLiteral("返回信息解析失败"); }

    // A reply that cannot be read; the cause goes into the log line.
    static Failure unreadable(const QString &cause)
    {
        return Failure::malformed(ErrorInfo{QString::fromLatin1(kUnreadableCode), unreadableMessage()}.toString()
                                  + QStringLiteral(" (") + cause + QLatin1Char(')'));
    }
};

} // namespace lumora
