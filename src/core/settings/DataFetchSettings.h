#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace lumora {

// Library fetch state ("data_fetch_settings"); group and key defaults agree.
// Times are stored as milliseconds since the epoch and held in local time.
struct DataFetchSettings {
    static constexpr const char *preferenceKey = "data_fetch_settings";

    bool incrementalSync = true;
    QString suggestionListId;
    int suggestionSize = 50;
    std::optional<QDateTime> lastFetchTimeOfSongList;
    int fetchIntervalOfSongList = 1;
    std::optional<QDateTime> lastFetchTimeOfSong;
    int fetchIntervalOfSong = 1;
    std::optional<QDateTime> lastFetchTimeOfAlbum;
    int fetchIntervalOfAlbum = 1;
    std::optional<QDateTime> lastFetchTimeOfArtist;
    int fetchIntervalOfArtist = 1;
    std::optional<QDateTime> lastFetchTimeOfFavorite;
    // The server's own last scan time as the last complete synchronisation
    // saw it: while the server reports the same one, nothing was added or
    // removed there since.
    std::optional<QDateTime> syncedServerScanTime;

    static Result<DataFetchSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const DataFetchSettings &) const = default;
};

} // namespace lumora
