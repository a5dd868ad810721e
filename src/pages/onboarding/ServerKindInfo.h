#pragma once

#include "core/Enums.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace lumora {

// How the onboarding pages show a server kind: its display name, the line
// under it, and the badge colour and glyph that stand in for its logo.
struct ServerKindInfo {
    ServerKind kind;
    QString displayName;
    QString line;
    QColor badgeColor;
    char16_t glyph;
};

ServerKindInfo serverKindInfo(ServerKind kind);
const QList<ServerKind> &allServerKinds();

// A rounded square in the kind's colour with its glyph: the kind's logo.
QWidget *makeServerBadge(ServerKind kind, int size, QWidget *parent = nullptr);

} // namespace lumora
