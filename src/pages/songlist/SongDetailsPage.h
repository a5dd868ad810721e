#pragma once

#include "core/library/Song.h"
#include "pages/songlist/SongPagesServices.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;
class QPushButton;

namespace lumora {

struct AppContext;

// "/song_info?id=…": everything the store knows of one song.
class SongDetailsPage : public QWidget {
    Q_OBJECT
public:
    SongDetailsPage(QString songId, AppContext &context, SongPagesServices services, QWidget *parent = nullptr);

    const std::optional<Song> &song() const { return m_song; }
    QCoro::Task<> load();
    // Fetches the song again from the server, stores it and shows it.
    QCoro::Task<> refreshSongFromServer();
    // On AudioStation a song in the favourite playlist counts as starred.
    void applyAudioStationFavouriteMark(Song &song) const;
    void openSongArtistPage();

private:
    void rebuild();
    void openCustomDetail();

    AppContext &m_context;
    SongPagesServices m_services;
    QString m_songId;
    std::optional<Song> m_song;
    QVBoxLayout *m_sections;
    QPushButton *m_link;
};

} // namespace lumora
