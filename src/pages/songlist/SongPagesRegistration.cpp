/*
 * Maps the two song routes to factories that build a new page from the location's parameters on
 * each call.
 */
#include "pages/songlist/SongPagesRegistration.h"

#include "app/PageRegistry.h"
#include "pages/songlist/SongDetailsPage.h"
#include "pages/songlist/SongListPage.h"

namespace lumora {

void registerSongListPages(PageRegistry &registry, SongPagesServices services)
{
    // The services are captured by value because the factory can run after this function has
    // returned.
    registry.add(QStringLiteral("/songs"), [services](const Location &location, AppContext &context) -> QWidget * {
        return new SongListPage(songCollectionRefFromQuery(location.query), context, services);
    });
    registry.add(QStringLiteral("/song_info"), [services](const Location &location, AppContext &context) -> QWidget * {
        // A missing id becomes an empty string.
        return new SongDetailsPage(location.param(QStringLiteral("id")).value_or(QString()), context, services);
    });
}

} // namespace lumora
