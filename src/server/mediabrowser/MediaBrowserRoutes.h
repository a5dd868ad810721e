#pragma once

#include "server/http/HttpRequest.h"
#include "server/mediabrowser/MediaBrowserMapping.h"

#include <QString>

namespace lumora {

// Where a MediaBrowser server takes the user's item requests. Jellyfin 10.9
// moved them from "Users/{userId}/..." to routes that carry the user in the
// query, and hides the old ones since 10.10; older Jellyfin and every Emby
// know only the old ones. One table per kind and version, chosen from the
// version "System/Info" reports.
class MediaBrowserRoutes {
public:
    // The old routes, for a server whose version is not known yet.
    explicit MediaBrowserRoutes(MediaBrowserFlavor flavor = MediaBrowserFlavor::jellyfin)
        : m_table(flavor == MediaBrowserFlavor::emby ? &embyTable() : &legacyJellyfinTable())
    {
    }
    static MediaBrowserRoutes forServer(MediaBrowserFlavor flavor, const QString &serverVersion);
    // Whether "version" is Jellyfin's 10.9 or later ("10.9.0", "10.10.3").
    static bool isCurrentJellyfin(const QString &serverVersion);

    bool current() const { return m_table == &currentTable(); }

    // A request to one of the routes; its query holds the user where the
    // route wants it there.
    HttpRequest items(const QString &userId, QueryItems query = {}) const;
    HttpRequest item(const QString &userId, const QString &itemId) const;
    HttpRequest favorite(QByteArray method, const QString &userId, const QString &itemId) const;
    HttpRequest played(const QString &userId, const QString &itemId, QueryItems query) const;
    // The artist list asks for a recursive listing only where the server
    // knows the parameter.
    bool artistsTakeRecursive() const { return m_table->artistsRecursive; }

private:
    struct Table {
        const char *items;    // "{user}" stands for the user id
        const char *item;     // "{item}" for the item id
        const char *favorite;
        const char *played;
        bool userInQuery;
        bool artistsRecursive;
    };
    static const Table &embyTable();
    static const Table &legacyJellyfinTable();
    static const Table &currentTable();
    explicit MediaBrowserRoutes(const Table &table) : m_table(&table) {}
    HttpRequest build(QByteArray method, const char *pattern, const QString &userId, const QString &itemId,
                      QueryItems query) const;

    const Table *m_table;
};

} // namespace lumora
