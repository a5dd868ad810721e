#pragma once

#include "core/library/Song.h"

#include <QCoroTask>
#include <QFont>
#include <QWidget>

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

// The now-playing page's suggestions: "Similar Songs" (not on AudioStation)
// and the first ten "Hot Songs" of the artist; a song not in the queue offers
// to play it next.
class SimilarSongsPanel : public QWidget {
    Q_OBJECT
public:
    // `icons` is the icon font the glyphs are drawn in.
    SimilarSongsPanel(SuggestionTabData &data, PlayerController &player, bool showSimilar, QFont icons,
                      QWidget *parent = nullptr);
    void rebuild();

private:
    void addSection(const QString &title, const QList<Song> &songs, bool loading);

    SuggestionTabData &m_data;
    PlayerController &m_player;
    bool m_showSimilar;
    QFont m_icons;
    QVBoxLayout *m_column;
    QWidget *m_body;
};

} // namespace lumora
