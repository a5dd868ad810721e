#pragma once

#include "core/library/Song.h"

#include <QWidget>

class QVBoxLayout;

namespace lumora {

class PlayerController;
class SuggestionTabData;

// The suggestion tab: "Similar Songs" (not on AudioStation) and the first
// ten "Hot Songs" of the artist; a row not in the queue offers to play it next.
class SuggestionTabView : public QWidget {
    Q_OBJECT
public:
    SuggestionTabView(SuggestionTabData &data, PlayerController &player, bool showSimilar,
                      QWidget *parent = nullptr);
    void rebuild();

    // Inserts the song after the current entry; with `play` it then plays it.
    void queueNext(const Song &song, bool play);

private:
    void addSection(const QString &title, const QList<Song> &songs, bool loading);

    SuggestionTabData &m_data;
    PlayerController &m_player;
    bool m_showSimilar;
    QVBoxLayout *m_column;
    QWidget *m_body;
};

} // namespace lumora
