#pragma once

#include "core/Result.h"
#include "core/library/Song.h"
#include "playback/PlayableTrack.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class PlayerController;

// The suggestion tab's data: songs similar to the current track and the
// artist's songs. A late answer for an earlier track is dropped.
class SuggestionTabData : public QObject {
    Q_OBJECT
public:
    struct Sources {
        std::function<bool()> isOnline;
        // The server's similar songs (3 asked for).
        std::function<QCoro::Task<Result<QList<Song>>>(QString songId, int count)> similarSongs;
        // The artist's songs: the server's top songs when online, else the local ones.
        std::function<QCoro::Task<QList<Song>>(PlayableTrack track)> artistSongs;
    };

    SuggestionTabData(PlayerController &player, Sources sources, QObject *parent = nullptr);

    const std::optional<PlayableTrack> &track() const { return m_track; }
    bool loading() const { return m_loading; }
    const QList<Song> &similarSongs() const { return m_similar; }
    const QList<Song> &artistSongs() const { return m_artist; }

    QCoro::Task<> loadSuggestions();
    void onSongUpdated(const Song &song);

Q_SIGNALS:
    void changed();

private:
    bool stillCurrent(const QString &id) const;

    PlayerController &m_player;
    Sources m_sources;
    std::optional<PlayableTrack> m_track;
    bool m_loading = false;
    QList<Song> m_similar, m_artist;
    quint64 m_generation = 0;
};

} // namespace lumora
