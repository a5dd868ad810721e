#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/Texts.h"
#include "core/library/Album.h"
#include "core/library/MusicFolder.h"
#include "core/library/PageInfo.h"
#include "pages/songlist/SongAction.h"
#include "pages/songlist/SongListController.h"
#include "playback/storage/LocalMusicList.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include "core/library/QueryParams.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumora {

class Clock;
class LocalLibraryQueries;
class SettingsStore;

// The collection a "/songs" page shows: the same four fields as PageInfo.
using SongCollectionRef = PageInfo;
SongCollectionRef songCollectionRefFromQuery(const QueryParams &query);

struct SortEntry {
    TextPair label;
    SortType value;
};

// The sort choices of a list kind, in dialog order.
QList<SortEntry> sortEntriesFor(const QString &kind);

struct ListMenuEntry {
    QString label;
    SongAction action;
};

// The state and the loads of one song list page.
class SongListPageController : public QObject {
    Q_OBJECT
public:
    struct Services {
        LocalLibraryQueries &library;
        SettingsStore &settings;
        Clock &clock;
        std::function<ServerKind()> serverKind;
        // Server-side steps; unset: skipped.
        std::function<QCoro::Task<Status>(QString playlistId)> syncPlaylistSongs;
        std::function<QCoro::Task<QList<Song>>(SortType)> refreshStarredSongs;
        std::function<QCoro::Task<LocalMusicList>(SortType)> loadLocalMusic;
        std::function<void(const QString &)> showError;
        std::function<void(const QList<Song> &)> suggestionsRedrawn;
    };

    static constexpr int kOpeningWaitMs = 300;
    // All songs of a library not yet in memory: these show first, while the rest is read.
    static constexpr int kFirstRows = 200;
    // Rows read per turn of the event loop after them (a few milliseconds each).
    static constexpr int kSliceRows = 1500;
    static constexpr int kRowHeight = 64;
    static constexpr int kFolderRowHeight = 42;
    static constexpr int kSearchBoxHeight = 38;

    explicit SongListPageController(Services services, QObject *parent = nullptr);

    // Makes the song list for the collection and starts its first load.
    void attach(const SongCollectionRef &ref);
    bool attached() const { return m_ref.has_value(); }
    const SongCollectionRef &ref() const { return *m_ref; }
    QString kind() const { return m_ref ? m_ref->type : QString(); }
    SongListController &songList() { return *m_songList; }
    const SongListController &songList() const { return *m_songList; }

    const std::optional<Album> &album() const { return m_album; }
    const std::optional<MusicFolder> &folder() const { return m_folder; }
    bool loading() const { return m_loading; }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    int loadCount() const { return m_loadCount; }

    // "all_music" and the like alone; suggest, album, song_list and folder
    // with "=" and the id; "" for a kind outside the table.
    QString listKeyText() const;
    PlayMode playModeForList() const;
    std::optional<SortType> sortTypeForList() const;
    void switchPlayMode(PlayMode mode);
    // Stores a different sort and reloads; an equal one changes nothing.
    bool applySortType(SortType type);
    bool applySuggestionSize(int size);

    QList<ListMenuEntry> menuItems() const;
    QString titleText() const;
    QString coverTitle() const;
    // Pull-to-refresh and "refresh now" work on these kinds only.
    bool canRefresh() const;

    // A load of the collection's songs. A load asked for while one runs:
    // a refresh is dropped, any other runs once after the running one.
    QCoro::Task<> loadSongs(bool refresh = false);

    // Whether the current queue was started from this list.
    bool isQueueSource(const std::optional<QString> &queueId) const;
    // The list offset that shows the playing song, none when no scroll is needed.
    std::optional<int> locateOffset(const QString &currentSongId, int shownFolderRows) const;

    // The child folders shown for a search text.
    QList<MusicFolder> filteredFolders(const QString &text) const;

    // The library changed (an event): reload, or once more after the running load.
    void onLibraryChanged() { loadSongs(false); }
    void onSongChanged(const Song &song) { m_songList->replaceSong(song); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> fillSongs(bool refresh);

    Services m_services;
    std::optional<SongCollectionRef> m_ref;
    std::unique_ptr<SongListController> m_songList;
    std::optional<Album> m_album;
    std::optional<MusicFolder> m_folder;
    bool m_loading = false;
    bool m_reloadAfter = false;
    bool m_collapsed = false;
    int m_loadCount = 0;
    // Lets the first rows paint before the whole library is read.
    QTimer m_paintTurn;
};

} // namespace lumora
