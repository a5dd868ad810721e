#include "core/settings/SortTypeSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<SortTypeSettings> SortTypeSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    const SortTypeSettings d;
    SortTypeSettings s;
    s.albumSortType = f.enumeration(u"albumSortType"_s, d.albumSortType);
    s.artistSortType = f.enumeration(u"artistSortType"_s, d.artistSortType);
    s.allSongSortType = f.enumeration(u"allSongSortType"_s, d.allSongSortType);
    s.localSongSortType = f.enumeration(u"localSongSortType"_s, d.localSongSortType);
    s.starredSongSortType = f.enumeration(u"starredSongSortType"_s, d.starredSongSortType);
    s.suggestSongSortType = f.enumeration(u"suggestSongSortType"_s, d.suggestSongSortType);
    s.albumSongSortType = f.enumeration(u"albumSongSortType"_s, d.albumSongSortType);
    s.songListSongSortType = f.enumeration(u"songListSongSortType"_s, d.songListSongSortType);
    s.folderSortType = f.enumeration(u"folderSortType"_s, d.folderSortType);
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson SortTypeSettings::toJson() const
{
    return OrderedJson()
        .add(u"albumSortType"_s, enumIndex(albumSortType))
        .add(u"artistSortType"_s, enumIndex(artistSortType))
        .add(u"allSongSortType"_s, enumIndex(allSongSortType))
        .add(u"localSongSortType"_s, enumIndex(localSongSortType))
        .add(u"starredSongSortType"_s, enumIndex(starredSongSortType))
        .add(u"suggestSongSortType"_s, enumIndex(suggestSongSortType))
        .add(u"albumSongSortType"_s, enumIndex(albumSongSortType))
        .add(u"songListSongSortType"_s, enumIndex(songListSongSortType))
        .add(u"folderSortType"_s, enumIndex(folderSortType));
}

} // namespace lumora
