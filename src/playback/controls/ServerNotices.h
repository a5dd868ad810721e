#pragma once

#include "playback/PlayableTrack.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class HttpClient;
class LocalLibraryQueries;
class PlayerController;
class ServerApi;

// The two notices the player sends its server: "the next song comes soon"
// (lets it transcode ahead, and tells whether the song is ready) and "this
// song was played".
class ServerNotices : public QObject {
    Q_OBJECT
public:
    ServerNotices(HttpClient &http, PlayerController &player, LocalLibraryQueries &library,
                  std::function<ServerApi *()> currentApi, QObject *parent = nullptr);

    // True when the song needs no waiting; every failure answers true, so a
    // waiting caller goes on.
    QCoro::Task<bool> notifyServerOfUpcomingSong(std::optional<PlayableTrack> track);
    void reportPlayToServer(const QString &songId, const QDateTime &startTime);

Q_SIGNALS:
    // A song's play count and last play time changed.
    void libraryDataChanged();

private:
    HttpClient &m_http;
    PlayerController &m_player;
    LocalLibraryQueries &m_library;
    std::function<ServerApi *()> m_currentApi;
};

// The text with the query of every address in it cut off: queries of stream
// addresses carry the login.
QString withoutUrlQueries(const QString &text);

} // namespace lumora
