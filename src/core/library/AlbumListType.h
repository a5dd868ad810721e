#pragma once

#include "core/Enums.h"

#include <QString>

namespace lumora {

// The kind of album (or song) list asked of a server.
enum class AlbumListType { random, recentAdd, title };

// The text the list request of that server kind carries.
QString albumListServerValue(AlbumListType type, ServerKind kind);

} // namespace lumora
