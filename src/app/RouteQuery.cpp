/*
 * Reads typed values out of a route's query and decides which tabs an artist page has for a server
 * kind.
 */
#include "app/RouteQuery.h"

#include "core/Texts.h"

#include <limits>

namespace lumora {

Artist artistFromQuery(const Location &location)
{
    // Artist::fromQueryParams already reads blank or unparsable numbers and
    // dates as unset; "album_count" falls back to 0.
    return Artist::fromQueryParams(location.query);
}

CoverColorScheme coverColorsFromQuery(const Location &location)
{
    CoverColorScheme scheme = CoverColorScheme::fromQueryParams(location.query);
    // A signed 32-bit text (a colour written as a negative int) is the same ARGB value.
    auto signedColour = [&](const char *key, std::optional<quint32> &slot) {
        // A colour that fromQueryParams() could read is kept; this is only a second try.
        if (slot)
            return;
        const auto text = location.param(QString::fromLatin1(key));
        if (!text)
            return;
        bool ok = false;
        const qint64 v = text->trimmed().toLongLong(&ok);
        // Only negative values in the 32-bit range are taken, and the cast keeps their bits: "-1"
        // becomes 0xFFFFFFFF and "-16777216" becomes 0xFF000000.
        if (ok && v >= std::numeric_limits<qint32>::min() && v < 0)
            slot = quint32(qint32(v));
    };
    signedColour("backgroundColor", scheme.backgroundColor);
    signedColour("titleColor", scheme.titleColor);
    signedColour("primaryColor", scheme.primaryColor);
    return scheme;
}

std::optional<QStringList> songIdsFromQuery(const Location &location)
{
    const auto ids = location.param(QStringLiteral("songIds"));
    if (!ids)
        return std::nullopt;
    // Empty parts are kept, so "1,,2" gives three entries and an empty value gives one empty
    // entry.
    return ids->split(QLatin1Char(','));
}

QList<ArtistInfoTab> artistInfoTabs(ServerKind kind)
{
    QList<ArtistInfoTab> tabs{ArtistInfoTab::info, ArtistInfoTab::albums, ArtistInfoTab::songs,
                              ArtistInfoTab::similar};
    if (kind != ServerKind::navidrome)
        tabs.removeFirst();
    // The index counts after the removal above: AudioStation is then at albums, songs, similar, so
    // this drops similar and leaves two tabs.
    if (kind == ServerKind::audioStation)
        tabs.removeAt(2);
    return tabs;
}

QString artistInfoTabLabel(ArtistInfoTab tab)
{
    switch (tab) {
    case ArtistInfoTab::info: return pickText("简介", "Info");
    case ArtistInfoTab::albums: return pickText("专辑", "Albums");
    case ArtistInfoTab::songs: return pickText("歌曲", "Songs");
    case ArtistInfoTab::similar: return pickText("相似歌手", "Similar");
    }
    // Reached only by a value outside the enum's cases.
    return {};
}

} // namespace lumora
