#pragma once

#include "core/Required.h"
#include "core/library/Album.h"
#include "core/library/PageInfo.h"
#include "core/library/Song.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace lumora {

class Clock;
class EventBus;
class LocalLibraryQueries;
class SettingsStore;

// The lists of the discover tab and the day's suggestion list. Every field
// stays absent until the first load that covers it; each load replaces what
// it covers as a whole and tells the listeners once.
class HomeDataNotifier : public QObject {
    Q_OBJECT
public:
    struct Services {
        LocalLibraryQueries &library;
        SettingsStore &settings;
        Clock &clock;
        EventBus &bus;
        // The steps of the home refresh owned by other areas.
        OptionalHook<QCoro::Task<>()> reloadSongLists = {};
        OptionalHook<void()> autoDownloadFavourites = {};
        OptionalHook<void()> syncLibrary = {};
        OptionalHook<QCoro::Task<>()> refreshDownloadQueue = {};
    };

    // Loads once at once, and again whenever a synchronisation's data load ends.
    explicit HomeDataNotifier(Services services, QObject *parent = nullptr);

    std::optional<QString> suggestionListId;
    std::optional<QString> today;
    std::optional<QList<Song>> dailySongs;
    std::optional<QList<Album>> recentlyAddedAlbums;
    std::optional<QList<Song>> recentlyPlayedSongs;
    std::optional<QList<Album>> recentlyPlayedAlbums;
    std::optional<QList<Song>> frequentlyPlayedSongs;
    std::optional<QList<Album>> frequentlyPlayedAlbums;
    std::optional<QList<Album>> randomAlbums;

    // False (nothing stored, nobody told) when the store cannot be read.
    bool loadHomeSections();
    // A new suggestion id and a freshly drawn list, then the load.
    bool reloadHomeSections();
    // A list drawn elsewhere (the suggestion page's refresh), under the stored id.
    void setDailySongs(QList<Song> songs);
    QCoro::Task<> refreshHomeData();

    // The suggestion list's page: "suggest", its title, today and the id.
    PageInfo suggestionPageInfo() const;

Q_SIGNALS:
    void changed();

private:
    bool load(bool redrawSuggestions);

    Services m_services;
};

} // namespace lumora
