#pragma once

#include "core/Enums.h"
#include "core/library/SongList.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>

namespace lumora {

class EventBus;

// Where the picker reads the playlists from (the local store).
class PlaylistSource {
public:
    virtual ~PlaylistSource() = default;
    // All playlists, newest first.
    virtual QCoro::Task<QList<SongList>> loadAllSongLists() = 0;
    // The number of songs with a starred time.
    virtual QCoro::Task<int> countStarredSongs() = 0;
};

struct PlaylistPickerEntry {
    bool favourites = false;
    QString id;
    QString name;
    int songCount = 0;
};

// The body of the add-to-playlist sheet: the favourites entry first (not on
// AudioStation without a favourites playlist), then the playlists except the
// favourites one. Loads on open and after every finished playlist sync.
class PlaylistPickerState : public QObject {
    Q_OBJECT
public:
    PlaylistPickerState(PlaylistSource &source, EventBus &bus, ServerKind kind, QString favoriteSongListId,
                        QStringList songIds, QObject *parent = nullptr);

    const QList<PlaylistPickerEntry> &entries() const { return m_entries; }
    const QStringList &songIds() const { return m_songIds; }
    QCoro::Task<> load();

    static QList<PlaylistPickerEntry> buildEntries(const QList<SongList> &lists, int starredCount, ServerKind kind,
                                                  const QString &favoriteSongListId);
    // "12 首歌曲" / "12 songs"
    static QString songCountText(int count);

Q_SIGNALS:
    void changed();

private:
    PlaylistSource &m_source;
    ServerKind m_kind;
    QString m_favoriteId;
    QStringList m_songIds;
    QList<PlaylistPickerEntry> m_entries;
};

} // namespace lumora
