#pragma once

#include "core/Required.h"

#include "core/library/Song.h"
#include "core/settings/CustomApiSettings.h"
#include "lyrics/ApiSource.h"
#include "server/ServerApi.h"
#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class HttpClient;
class LyricPlayerPort;
class LyricSongStore;
class LyricToaster;
struct PlayableTrack;

// One request to the user's custom lyric API.
struct CustomLyricRequest {
    QString album;
    QString artist;
    std::optional<QString> authorization; // the "Authorization" header, when set
    int durationSeconds = 0;
    int count = 1;
    std::optional<QString> path; // the song's path on the server; left out when none
    QString title;
    QString url;
};

// The custom API's answer: a JSON list of {title, artist, id, lyrics} when the
// content type says JSON, otherwise the whole body as one lyric. A JSON body
// that does not read that way gives nothing.
QList<LyricResult> readCustomLyricsReply(const HttpResponse &reply, const CustomLyricRequest &request);

HttpRequest customLyricsRequest(const CustomLyricRequest &request);

// A failing request is logged ("获取歌词失败：") and gives an empty list.
QCoro::Task<QList<LyricResult>> fetchCustomLyrics(HttpClient &http, CustomLyricRequest request);

struct LyricConfirmation {
    QString album;
    QString artist;
    QString lyrics;
    std::optional<QString> lyricsId;
    QString path;
    QString title;
    QString url;
};

// The JSON body keys in order: title, artist, album, lyrics, path, and
// lyricsId only when given.
HttpRequest lyricConfirmationRequest(const LyricConfirmation &confirmation);

// POSTs the chosen lyric to the lyric-confirm API; true on success.
QCoro::Task<bool> confirmLyricsWithCustomApi(HttpClient &http, LyricConfirmation confirmation);

// Finds lyrics for songs (server, custom API) and stores the one the user
// picks. All of it runs on the main event loop.
class LyricSources : public QObject {
    Q_OBJECT
public:
    using ServerLyricFetch = std::function<QCoro::Task<Result<QList<LyricResult>>>(LyricQuery)>;

    // All required but the search dialog's close, which is logged once when
    // a lyric is chosen without one.
    struct Dependencies {
        HttpClient &http;                      // the shared client
        Required<QCoro::Task<Result<QList<LyricResult>>>(LyricQuery)> serverLyrics; // getLyrics of the active backend
        Required<bool()> isOnlineAvailable;
        Required<CustomApiSettings()> customApi;
        Required<bool()> ignoreEmptyLine; // theme settings
        LyricSongStore &store;
        LyricToaster &toaster;
        Required<void()> postSettingsChanged; // SettingsChangedEvent on the app bus
        LyricPlayerPort &player;              // where the chosen lyric goes on the playing track
        OptionalHook<void()> closeDialog = {};
    };

    explicit LyricSources(Dependencies deps, QObject *parent = nullptr);

    // Title and artist, when given, replace the song's own in the requests.
    // Offline: (none, nothing) without a request.
    QCoro::Task<LyricSearchAnswer> fetchSongLyrics(Song song, std::optional<QString> title = {},
                                                   std::optional<QString> artist = {},
                                                   std::optional<ApiSource> source = {}, int count = 1);

    // Stores the chosen lyric (or "No lyrics", which turns the song's lyrics
    // off) for the track's song and puts it on the track at once, when that
    // is still the playing one.
    QCoro::Task<> saveSongLyrics(PlayableTrack track, std::optional<QString> lyrics = {},
                                 std::optional<QString> lyricsId = {});

    static QString noLyricsText();

private:
    QCoro::Task<> storeSavedLyrics(QString songId, QString lyrics);
    QCoro::Task<QList<LyricResult>> askServer(const Song &song, const QString &title, const QString &artist,
                                              int count);
    QCoro::Task<QList<LyricResult>> askCustom(const Song &song, const QString &title, const QString &artist,
                                              int count, const CustomApiSettings &settings);

    Dependencies m_deps;
};

} // namespace lumora
