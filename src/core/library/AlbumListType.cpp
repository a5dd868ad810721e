/*
 * Looks up the word a server kind uses for a list type.
 */
#include "core/library/AlbumListType.h"

namespace lumora {

QString albumListServerValue(AlbumListType type, ServerKind kind)
{
    static const char *const values[][3] = {
        {"random", "newest", "alphabeticalByName"}, // subsonic
        {"random", "createdAt", "title"},           // navidrome
        {"Random", "DateCreated", "SortName"},      // jellyfin
        {"Random", "DateCreated", "SortName"},      // emby
        {"random", "time", "title"},                // audioStation
    };
    // Both enums index the table by number, so its rows and columns must keep their order;
    // navidrome with recentAdd gives "createdAt".
    return QString::fromLatin1(values[int(kind)][int(type)]);
}

} // namespace lumora
