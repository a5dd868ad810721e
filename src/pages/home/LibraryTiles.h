#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace lumora {

struct AppContext;

struct LibraryTile {
    char16_t glyph;
    QString label;
    std::function<void(AppContext &)> onTap;
};

// Songs, favourites, local, albums, artists and folders, in this order.
QList<LibraryTile> libraryTiles();
// floor(width / 100) columns; at least one, so a narrow card still shows its tiles.
int libraryTileColumns(int innerWidth);

} // namespace lumora
