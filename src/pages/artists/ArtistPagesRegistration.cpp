/*
 * Maps three routes to factories that build a new page widget per request. Each lambda keeps its
 * own copy of services, so the bundle stays available after registration returns. Only the artist
 * route reads its location: the artist and the cover colours both come from the query.
 */
#include "pages/artists/ArtistPagesRegistration.h"

#include "app/PageRegistry.h"
#include "app/RouteQuery.h"
#include "pages/artists/ArtistInfoPage.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistsListPage.h"
#include "pages/search/SearchPage.h"

namespace lumora {

void registerArtistPages(PageRegistry &registry, ArtistPagesServices services)
{
    registry.add(QStringLiteral("/search"), [services](const Location &, AppContext &context) -> QWidget * {
        return new SearchPage(context, services);
    });
    registry.add(QStringLiteral("/artists"), [services](const Location &, AppContext &context) -> QWidget * {
        return new ArtistsListPage(context, services);
    });
    registry.add(QStringLiteral("/artist_info"), [services](const Location &location, AppContext &context) -> QWidget * {
        return new ArtistInfoPage(context, services, artistFromQuery(location), coverColorsFromQuery(location));
    });
}

} // namespace lumora
