/*
 * Holds what a successful login gives back, filled by NavidromeParser::loginInfo, and writes it
 * out again under the same JSON keys that function reads, so the two key lists have to change
 * together.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace lumora {

// The reply of "auth/login".
struct NavidromeLoginInfo {
    QString id;
    bool isAdmin = false;
    QString name;
    QString subsonicSalt;
    QString subsonicToken;
    QString token; // the bearer token
    QString username;

    QJsonObject toJson() const
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("isAdmin"), isAdmin},
                {QStringLiteral("name"), name},
                {QStringLiteral("subsonicSalt"), subsonicSalt},
                {QStringLiteral("subsonicToken"), subsonicToken},
                {QStringLiteral("token"), token},
                {QStringLiteral("username"), username}};
    }
};

} // namespace lumora
