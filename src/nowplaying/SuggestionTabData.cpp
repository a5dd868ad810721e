/*
 * Loads two song lists for the playing track and reports progress through changed. A new track
 * starts loadSuggestions, which clears the lists and then asks the sources one after the other.
 * Runs can overlap while they wait, so a counter marks the newest one and the results of older
 * runs are dropped.
 */
#include "nowplaying/SuggestionTabData.h"

#include "playback/PlayerController.h"

#include <QPointer>

namespace lumora {

SuggestionTabData::SuggestionTabData(PlayerController &player, Sources sources, QObject *parent)
    : QObject(parent), m_player(player), m_sources(std::move(sources))
{
    connect(&player.playerEvents(), &PlayerEvents::currentItemChanged, this,
            [this](const std::optional<PlayableTrack> &track) {
                // An event without a track, or with the same id, keeps the present lists.
                if (!track || (m_track && m_track->id == track->id))
                    return;
                m_track = track;
                loadSuggestions();
            });
    if (const auto current = player.currentTrack()) {
        m_track = current;
        loadSuggestions();
    }
}

// The counter alone misses an event without a track, which starts no new run, so the player is
// asked too.
bool SuggestionTabData::stillCurrent(const QString &id) const
{
    const auto current = m_player.currentTrack();
    return current && current->id == id;
}

QCoro::Task<> SuggestionTabData::loadSuggestions()
{
    QPointer<SuggestionTabData> self(this);
    const quint64 generation = ++m_generation;
    // A new track never shows the last one's suggestions, whatever the answers.
    m_similar.clear();
    m_artist.clear();
    if (!m_track) {
        Q_EMIT changed();
        co_return;
    }
    // A copy, as m_track may be replaced during the waits.
    const PlayableTrack track = *m_track;
    m_loading = true;
    Q_EMIT changed();

    if (m_sources.isOnline && m_sources.isOnline() && m_sources.similarSongs) {
        auto similarTask = m_sources.similarSongs(track.id, 3);
        Result<QList<Song>> similar = co_await std::move(similarTask);
        // The object may have been deleted during the wait, so no member may be touched before
        // this test.
        if (!self)
            co_return;
        if (generation == m_generation && similar && !similar->isEmpty() && stillCurrent(track.id)) {
            m_similar = *similar;
            Q_EMIT changed();
        }
    }
    if (m_sources.artistSongs) {
        auto artistTask = m_sources.artistSongs(track);
        QList<Song> songs = co_await std::move(artistTask);
        if (!self)
            co_return;
        if (generation == m_generation && stillCurrent(track.id))
            m_artist = songs;
    }
    // The loading flag belongs to the newest run: if track B starts run 2 while run 1 waits, run 1
    // leaves here and does not touch the flag.
    if (generation != m_generation)
        co_return;
    m_loading = false;
    Q_EMIT changed();
}

void SuggestionTabData::onSongUpdated(const Song &song)
{
    // A song may be in both lists; both are updated before the one signal goes out.
    bool artistChanged = false;
    for (Song &s : m_artist)
        if (s.id == song.id) {
            s = song;
            artistChanged = true;
            break;
        }
    for (Song &s : m_similar)
        if (s.id == song.id) {
            s = song;
            Q_EMIT changed();
            return;
        }
    if (artistChanged)
        Q_EMIT changed();
}

} // namespace lumora
