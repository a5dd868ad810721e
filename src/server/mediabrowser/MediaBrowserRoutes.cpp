#include "server/mediabrowser/MediaBrowserRoutes.h"

#include <QStringList>

namespace lumora {

// "Recursive" is a parameter of Emby's artist list only; Jellyfin's does not
// know it on any version.
const MediaBrowserRoutes::Table &MediaBrowserRoutes::embyTable()
{
    static const Table table{"/Users/{user}/Items", "/Users/{user}/Items/{item}",
                             "/Users/{user}/FavoriteItems/{item}", "/Users/{user}/PlayedItems/{item}",
                             false, true};
    return table;
}

const MediaBrowserRoutes::Table &MediaBrowserRoutes::legacyJellyfinTable()
{
    static const Table table{"/Users/{user}/Items", "/Users/{user}/Items/{item}",
                             "/Users/{user}/FavoriteItems/{item}", "/Users/{user}/PlayedItems/{item}",
                             false, false};
    return table;
}

const MediaBrowserRoutes::Table &MediaBrowserRoutes::currentTable()
{
    static const Table table{"/Items", "/Items/{item}", "/UserFavoriteItems/{item}", "/UserPlayedItems/{item}",
                             true, false};
    return table;
}

bool MediaBrowserRoutes::isCurrentJellyfin(const QString &serverVersion)
{
    const QStringList parts = serverVersion.trimmed().split(QLatin1Char('.'));
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    const int minor = parts.value(1).toInt(&minorOk);
    if (!majorOk || !minorOk)
        return false;
    return major > 10 || (major == 10 && minor >= 9);
}

MediaBrowserRoutes MediaBrowserRoutes::forServer(MediaBrowserFlavor flavor, const QString &serverVersion)
{
    if (flavor == MediaBrowserFlavor::emby)
        return MediaBrowserRoutes(embyTable());
    if (isCurrentJellyfin(serverVersion))
        return MediaBrowserRoutes(currentTable());
    return MediaBrowserRoutes(legacyJellyfinTable());
}

HttpRequest MediaBrowserRoutes::build(QByteArray method, const char *pattern, const QString &userId,
                                      const QString &itemId, QueryItems query) const
{
    QString path = QString::fromLatin1(pattern);
    path.replace(QLatin1String("{user}"), userId);
    path.replace(QLatin1String("{item}"), itemId);
    if (m_table->userInQuery)
        query.prepend({QStringLiteral("userId"), userId});
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.query = std::move(query);
    return r;
}

HttpRequest MediaBrowserRoutes::items(const QString &userId, QueryItems query) const
{
    return build("GET", m_table->items, userId, QString(), std::move(query));
}

HttpRequest MediaBrowserRoutes::item(const QString &userId, const QString &itemId) const
{
    return build("GET", m_table->item, userId, itemId, {});
}

HttpRequest MediaBrowserRoutes::favorite(QByteArray method, const QString &userId, const QString &itemId) const
{
    return build(std::move(method), m_table->favorite, userId, itemId, {});
}

HttpRequest MediaBrowserRoutes::played(const QString &userId, const QString &itemId, QueryItems query) const
{
    return build("POST", m_table->played, userId, itemId, std::move(query));
}

} // namespace lumora
