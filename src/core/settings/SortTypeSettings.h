#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

namespace lumora {

// The sort order of each list ("sort_type_settings"); group and key defaults agree.
struct SortTypeSettings {
    static constexpr const char *preferenceKey = "sort_type_settings";

    SortType albumSortType = SortType::addTimeDesc;
    SortType artistSortType = SortType::artistAsc;
    SortType allSongSortType = SortType::addTimeDesc;
    SortType localSongSortType = SortType::addTimeDesc;
    SortType starredSongSortType = SortType::starTimeDesc;
    SortType suggestSongSortType = SortType::addTimeDesc;
    SortType albumSongSortType = SortType::albumAsc;
    SortType songListSongSortType = SortType::addTimeDesc;
    SortType folderSortType = SortType::nameAsc;

    static Result<SortTypeSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const SortTypeSettings &) const = default;
};

} // namespace lumora
