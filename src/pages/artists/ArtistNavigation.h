#pragma once

#include "app/CoverColorScheme.h"
#include "app/Location.h"
#include "core/Enums.h"
#include "core/library/Artist.h"
#include "server/customapi/CoverArtClient.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace lumora {

class LocalLibraryQueries;
struct AppContext;

// "/artist_info" with the artist's fields and, when given, the cover's colours.
Location artistInfoLocation(const Artist &artist, const std::optional<CoverColorScheme> &colours);

// What the openers of the artist page use.
struct ArtistNavigation {
    AppContext &context;
    const LocalLibraryQueries &library;
    std::function<ServerKind()> serverKind;
    // Unset: no cover and no colours.
    std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool refresh)> fetchCoverArt;
    // The id of the playing song, if any.
    std::function<std::optional<QString>()> currentSongId;
};

bool isDarkTheme(const AppContext &context);

// The now-playing menu's artist entry: the playing song's (album) artist,
// with its cover's colours; closes the now-playing view.
QCoro::Task<> openCurrentSongArtistPage(ArtistNavigation navigation);
// The song menus' artist entry: `key` is the album artist id, else the artist id.
QCoro::Task<> openArtistInfoPage(ArtistNavigation navigation, QString key, QString fallbackName);
// A list's tap: the entry and the cover file the list has loaded for it; no
// lookup, no download.
void openArtistFromEntry(AppContext &context, const Artist &artist, const std::optional<QString> &coverFile);

} // namespace lumora
