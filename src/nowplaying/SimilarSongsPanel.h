#pragma once

#include "core/library/Song.h"

#include <QCoroTask>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace lumora {

class PlayerController;
class SuggestionTabData;

// Puts the song right after the current one in play order (a shuffled order
// too), giving it a local record first when it has none. The position it went to.
int insertSongAfterCurrent(PlayerController &player, const Song &song);
// Whether a song of the current queue has the song's id.
bool songInQueue(const PlayerController &player, const QString &songId);
// A tap on a suggested song: queued after the current one unless it is in
// the queue already, then played.
QCoro::Task<> playSuggestedSong(PlayerController &player, Song song);

// A song's cover, small; a null image when it has none or it failed.
using SongCoverFetch = std::function<QCoro::Task<QImage>(Song)>;

// The now-playing page's suggestions: "Similar Songs" (not on AudioStation)
// and the first ten "Hot Songs" of the artist; a song not in the queue offers
// to play it next.
class SimilarSongsPanel : public QWidget {
    Q_OBJECT
public:
    // `icons` is the icon font the glyphs are drawn in; without `covers`
    // every row keeps the placeholder.
    SimilarSongsPanel(SuggestionTabData &data, PlayerController &player, bool showSimilar, QFont icons,
                      SongCoverFetch covers = {}, QWidget *parent = nullptr);
    void rebuild();
    // The cover a row shows; null while it loads or when there is none.
    QImage coverOf(const QString &songId) const { return m_coverImages.value(songId); }

private:
    void addSection(const QString &title, const QList<Song> &songs, bool loading);
    void showCover(QLabel *label, const Song &song);
    QCoro::Task<> fetchCover(Song song);

    SuggestionTabData &m_data;
    PlayerController &m_player;
    bool m_showSimilar;
    QFont m_icons;
    QVBoxLayout *m_column;
    QWidget *m_body;
    SongCoverFetch m_coverFetch;
    QHash<QString, QImage> m_coverImages;
    // Asked once per song, whatever its answer, so rebuilds send nothing new.
    QSet<QString> m_coverAsked;
};

} // namespace lumora
