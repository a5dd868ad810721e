/*
 * Checks that settings records survive being written as stored text and read again, and that
 * missing, null and unusable values are treated as intended. Records go through toJson() to an
 * ordered JSON value, through toText() to bytes, and back through fromJson(), which yields a
 * Result with either the record or a failure naming the key. Since the settings are of many types,
 * roundTripOf, readsAs and rejects wrap each case in a Check closure, so that one table can hold
 * them all and the test slot just calls it. Other tests pin key order, default values, the fields
 * kept out of the text, and the reading of date texts in several time zones.
 */
#include "core/settings/CustomApiSettings.h"
#include "core/settings/CustomContentSettings.h"
#include "core/settings/DataFetchSettings.h"
#include "core/settings/DateTimeText.h"
#include "support/TimeZoneScope.h"
#include "core/settings/DesktopLyricState.h"
#include "core/settings/GestureSettings.h"
#include "core/settings/PlayModeSettings.h"
#include "core/settings/PlayerSettings.h"
#include "core/settings/ReplayGainSettings.h"
#include "core/settings/SavedPlayQueue.h"
#include "core/settings/ServerConfig.h"
#include "core/settings/SortTypeSettings.h"
#include "core/settings/ThemeSettings.h"
#include "core/settings/TransformSettings.h"
#include "core/settings/WindowFrameSettings.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace lumora;
using namespace Qt::StringLiterals;

using Check = std::function<void()>;
// Qt Test keeps table cells by meta type, so the closure type must be registered before it can be
// used in addColumn and QFETCH.
Q_DECLARE_METATYPE(Check)

namespace {

// A text that is not a JSON object is a mistake in the test itself, not in the reader being
// tested, so the whole run is aborted rather than one row failed.
QJsonObject parse(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("test JSON does not parse: %s", text.constData());
    return doc.object();
}

// Writes the record as stored text, reads it back and compares.
template <typename T> Check roundTripOf(T record)
{
    // The record is captured by value, because the data slot that built it has returned by the
    // time the closure runs.
    return [record] {
        const QByteArray text = record.toJson().toText();
        Result<T> back = T::fromJson(parse(text));
        // failure() is only asked for when the read did fail, so the message expression is
        // harmless on a good result.
        QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.failure().message));
        QVERIFY2(back.value() == record, text.constData());
        // The stored text and Qt's own encoding of it hold the same object.
        QCOMPARE(parse(text), record.toJson().toObject());
    };
}

// Builds a check that the text reads as the expected record. Only the pointer to the text is
// captured, so pass a string literal or something that lives as long.
template <typename T> Check readsAs(const char *json, T expected)
{
    return [json, expected] {
        Result<T> read = T::fromJson(parse(json));
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message));
        QVERIFY2(read.value() == expected, json);
    };
}

// Builds a check that the text is refused and that the message names the key at fault. It is not
// enough that reading fails, as it might do so for another reason.
template <typename T> Check rejects(const char *json, const char *key)
{
    return [json, key] {
        Result<T> read = T::fromJson(parse(json));
        QVERIFY2(!read.ok(), json);
        // The key is searched together with its quotes. A short key such as id would otherwise be
        // found inside a word like invalid.
        QVERIFY2(read.failure().message.contains(u"\""_s + QString::fromLatin1(key) + u"\""_s),
                 qPrintable(read.failure().message));
    };
}

// A QDateTime built without a zone is in local time, so expectations made with this helper follow
// the zone in force when it is called.
QDateTime local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A clock standing still at one moment.
class FixedClock final : public Clock {
public:
    // The default moment has whole seconds. The stored server times have no fraction, so a clock
    // with milliseconds could not be compared after a round trip.
    explicit FixedClock(QDateTime at = local(2024, 5, 1, 12, 0, 0)) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    // The coroutine finishes at once, whatever duration is asked for, so nothing waits for real
    // time.
    QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }

private:
    QDateTime m_at;
};

} // namespace

// The slots are defined in the class, each data slot just before its test. Rows carry a name
// because a closure has no printable content: the name alone tells which case failed.
class TestSettingsRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fields are set to values that differ from the defaults, since a field lost on the way would
    // otherwise go unnoticed. The rows with untouched records cover the unset optionals.
    void roundTrip_data()
    {
        QTest::addColumn<Check>("check");
        TransformSettings transform;
        transform.forceOfflineMode = true;
        transform.ngOnlineAudioQuality = AudioQuality::higher;
        transform.wifiOnlineAudioQuality = AudioQuality::unknown;
        transform.transcodeFormat = u"opus"_s;
        transform.waitForTranscode = false;
        transform.saveWhenStreaming = false;
        transform.autoDownloadSongTypes = QStringList{u"starred_music"_s, u"Road=pl-1"_s};
        transform.downloadLimit = 9;
        transform.lastDownloadPath = u"/home/u/音乐"_s;
        QTest::newRow("transform") << roundTripOf(transform);
        // The list of automatic downloads is unset here and must come back unset, although a text
        // that lacks the key reads as an empty list.
        QTest::newRow("transform defaults") << roundTripOf(TransformSettings());

        PlayModeSettings playMode;
        playMode.loopMode = true;
        playMode.allSong = PlayMode::one;
        playMode.folderSong = PlayMode::shuffle;
        QTest::newRow("play mode") << roundTripOf(playMode);
        QTest::newRow("play mode defaults") << roundTripOf(PlayModeSettings());

        SortTypeSettings sort;
        sort.albumSortType = SortType::publishTimeDesc;
        sort.folderSortType = SortType::random;
        QTest::newRow("sort") << roundTripOf(sort);

        ReplayGainSettings gain{true, false, -3.5};
        QTest::newRow("replay gain") << roundTripOf(gain);

        PlayerSettings player;
        player.enableDesktopLyric = true;
        player.desktopLyricOffset = 12.25;
        // The top bit is set, so the value 2164195328 is beyond a signed 32-bit integer and must
        // not come back negative.
        player.desktopLyricTextColor = 0x80FF0000;
        player.longAudioMinDuration = 30;
        player.volume = 0.35;
        QTest::newRow("player") << roundTripOf(player);

        GestureSettings gesture{true, false, true, false};
        QTest::newRow("gesture") << roundTripOf(gesture);

        CustomApiSettings api;
        api.preferServerApi = false;
        api.lyricUrl = u"http://127.0.0.1/lyric"_s;
        // The text contains a real backslash and commas. The backslash has to be escaped in the
        // JSON and restored on reading.
        api.songDetailPathRegex = u"a\\,b,c"_s;
        api.translationType = TranslationType::baidu;
        api.translationAppId = u"app"_s;
        api.targetLanguage = TargetLanguage::zhCn;
        QTest::newRow("custom api") << roundTripOf(api);
        QTest::newRow("custom api defaults") << roundTripOf(CustomApiSettings());

        CustomContentSettings content;
        content.lyricEndingTips = u"— %title% —"_s;
        content.hitokotoForList = QStringList{u"a"_s, u"d"_s};
        QTest::newRow("custom content") << roundTripOf(content);
        QTest::newRow("custom content unset") << roundTripOf(CustomContentSettings());

        ThemeSettings theme;
        theme.themeType = ThemeType::systemTheme;
        theme.primaryColor = 0xFF123456;
        // An unset colour must be told apart from a missing one being filled in: a new
        // ThemeSettings holds a colour here, so the unset state has to survive by itself.
        theme.playingLyricColor = std::nullopt;
        theme.controllerStyle = ControllerStyle::blur;
        theme.albumCoverStyle = AlbumCoverStyle::square;
        theme.musicControllerOffset = -12;
        QTest::newRow("theme") << roundTripOf(theme);
        QTest::newRow("theme defaults") << roundTripOf(ThemeSettings());

        DataFetchSettings fetch;
        fetch.incrementalSync = false;
        fetch.suggestionListId = u"2024-05-01 abcdefghi"_s;
        // The last three digits check that the fetch times keep their milliseconds.
        fetch.lastFetchTimeOfSong = QDateTime::fromMSecsSinceEpoch(1700000000123);
        // Zero milliseconds is a real moment, the start of the epoch, and must not be taken for an
        // unset time.
        fetch.lastFetchTimeOfFavorite = QDateTime::fromMSecsSinceEpoch(0);
        fetch.syncedServerScanTime = QDateTime::fromMSecsSinceEpoch(1690000000000);
        fetch.fetchIntervalOfAlbum = 24;
        QTest::newRow("data fetch") << roundTripOf(fetch);

        // The frame mixes a fraction, a negative position and a zero. The zero is a set
        // coordinate, in contrast to the unset frame in the next row.
        WindowFrameSettings frame{1280.5, 800.0, -4.0, 0.0};
        QTest::newRow("window frame") << roundTripOf(frame);
        QTest::newRow("window frame unset") << roundTripOf(WindowFrameSettings());

        DesktopLyricState lyric;
        lyric.isPlaying = true;
        lyric.firstLine = u"第一行"_s;
        // This nests the player settings filled further up, so the inner record is compared with
        // values that are not its defaults either.
        lyric.playerSettings = player;
        QTest::newRow("desktop lyric") << roundTripOf(lyric);
        QTest::newRow("desktop lyric without settings") << roundTripOf(DesktopLyricState());

        SavedPlayQueue queue;
        queue.id = u"q7"_s;
        // The order of the indices is the play order itself. They are deliberately unsorted, so a
        // reader that sorted them would fail.
        queue.effectiveIndices = {2, 0, 1};
        queue.currentIndex = 1;
        queue.position = 61234;
        queue.playMode = PlayMode::one;
        queue.pageInfo = PageInfo{u"album"_s, u"Title"_s, u"Sub"_s, u"al-1"_s};
        QTest::newRow("saved queue") << roundTripOf(queue);
    }
    void roundTrip()
    {
        QFETCH(Check, check);
        // A failed QVERIFY inside the closure only returns from the closure. The call is therefore
        // the last statement, so nothing runs on after a failure.
        check();
    }

    // The server configuration is tested apart from the table because its toJson() is given a
    // clock here, which roundTripOf does not provide for.
    void serverConfigRoundTripKeepsEveryStoredField()
    {
        FixedClock clock;
        ServerConfig c = ServerConfig::init({.apiType = ServerKind::jellyfin,
                                             .synoConnectId = u"qc"_s,
                                             .mainHost = u"http://127.0.0.1:4533"_s,
                                             .serverType = u"Jellyfin Server"_s,
                                             .serverVersion = u"10.8"_s,
                                             .bakHost = u"http://127.0.0.2"_s,
                                             .username = u"ann"_s,
                                             .scanning = true,
                                             .songCount = 4242,
                                             .lastScanTime = local(2024, 1, 5, 7, 8, 9),
                                             .lastFetchedTime = local(2023, 12, 31, 23, 59, 59),
                                             .favoriteSongListId = u"fav"_s});
        c.searchHistory = {u"周杰伦"_s, u"abc"_s};
        // The logout mark is set to true because a false one leaves no key in the text, as the
        // next test shows, and so would not exercise the writing.
        c.loggedOut = true;
        Result<ServerConfig> back = ServerConfig::fromJson(parse(c.toJson(clock).toText()));
        QVERIFY(back.ok());
        QCOMPARE(back.value(), c);
    }

    // Times that were not set are written as the moment of writing. Reading the text back
    // therefore gives real times, not unset ones, and the fixed clock makes them predictable.
    void newServerConfigWritesTheMomentOfWriting()
    {
        FixedClock clock(local(2024, 5, 1, 12, 0, 7));
        const ServerConfig fresh = ServerConfig::init();
        QCOMPARE(fresh.apiType, ServerKind::subsonic);
        const QJsonObject json = parse(fresh.toJson(clock).toText());
        QCOMPARE(json.value("lastScanTime").toString(), u"2024-05-01 12:00:07"_s);
        QCOMPARE(json.value("lastFetchedTime").toString(), u"2024-05-01 12:00:07"_s);
        // An unset host keeps its key and is written as null, unlike the logout mark, whose key is
        // left out while it is false.
        QVERIFY(json.value("mainHost").isNull());
        Result<ServerConfig> back = ServerConfig::fromJson(json);
        QVERIFY(back.ok());
        QCOMPARE(back->songCount, 0);
        QCOMPARE(back->scanning, false);
        QVERIFY(back->loginInfo.isEmpty());
        QVERIFY(back->searchHistory.isEmpty());
        // Texts written before the logout mark existed read as not logged out.
        QVERIFY(!json.contains("loggedOut"));
        QVERIFY(!back->loggedOut);
        QCOMPARE(back->lastScanTime, clock.now());
        QCOMPARE(back->lastFetchedTime, clock.now());
    }

    void serverConfigJsonHoldsNoSecret()
    {
        // The values enter by two ways, as the password given to init and as an entry of
        // loginInfo. Neither the values nor the names of the fields that hold them may appear in
        // the stored text.
        ServerConfig c = ServerConfig::init({.password = u"hunter2"_s});
        c.loginInfo.insert(u"token"_s, u"tok-123"_s);
        const QByteArray text = c.toJson().toText();
        QVERIFY(!text.contains("hunter2"));
        QVERIFY(!text.contains("tok-123"));
        QVERIFY(!text.contains("password"));
        QVERIFY(!text.contains("loginInfo"));

        CustomApiSettings api;
        // These two fields have no key in the stored form, so a record that sets them would not
        // pass a round trip. That is why the custom api row of the table leaves them alone.
        api.authentication = u"Bearer abc"_s;
        api.translationAppKey = u"k3y"_s;
        const QByteArray apiText = api.toJson().toText();
        QVERIFY(!apiText.contains("Bearer abc"));
        QVERIFY(!apiText.contains("k3y"));
    }

    // Stored text lists the keys in declaration order.
    void keyOrder_data()
    {
        // Both lists are kept in order. The keys come from the ordered JSON value, because a
        // QJsonObject would sort them by name and hide a change of order.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("transform") << TransformSettings().toJson().keys()
                                   << QStringList{"forceOfflineMode",         "allowMobileStream",
                                                  "ngOnlineAudioQuality",     "wifiOnlineAudioQuality",
                                                  "transcodeFormat",          "waitForTranscode",
                                                  "saveWhenStreaming",        "autoDownloadSongTypes",
                                                  "autoDownloadAudioQuality", "downloadLimit",
                                                  "lastDownloadAudioQuality", "lastDownloadPath"};
        QTest::newRow("play mode") << PlayModeSettings().toJson().keys()
                                   << QStringList{"loopMode",    "allSong",   "localSong", "starredSong",
                                                  "suggestSong", "albumSong", "folderSong"};
        QTest::newRow("sort") << SortTypeSettings().toJson().keys()
                              << QStringList{"albumSortType",     "artistSortType",       "allSongSortType",
                                             "localSongSortType", "starredSongSortType",  "suggestSongSortType",
                                             "albumSongSortType", "songListSongSortType", "folderSortType"};
        QTest::newRow("replay gain") << ReplayGainSettings().toJson().keys()
                                     << QStringList{"enable", "preferAlbumGain", "preAmplification"};
        QTest::newRow("player") << PlayerSettings().toJson().keys()
                                << QStringList{"enableLockLyric",
                                               "enableStatusBarLyric",
                                               "enableDesktopLyric",
                                               "showTranslationInDesktopLyric",
                                               "desktopLyricOffset",
                                               "desktopLyricTextSize",
                                               "desktopLyricTextColor",
                                               "desktopLyricOpacity",
                                               "enableSystemStatusBarLyric",
                                               "showAllSongList",
                                               "privacyVersion",
                                               "stopWhenSongFinished",
                                               "autoPlayOnStart",
                                               "macStatusBarWidth",
                                               "longAudioMinDuration",
                                               "excludeLongAudio",
                                               "saveLongAudioProgress",
                                               "volume"};
        QTest::newRow("gesture") << GestureSettings().toJson().keys()
                                 << QStringList{"doubleTapBarCover", "doubleTapBarLyric", "doubleTapNowPlayingList",
                                                "preferTranslationLyricBar"};
        // The list has no entry for authentication or translationAppKey. A new field that holds a
        // key or password must be kept out in the same manner.
        QTest::newRow("custom api") << CustomApiSettings().toJson().keys()
                                    << QStringList{"preferServerApi", "lyricUrl",         "lyricConfirmUrl",
                                                   "coverUrl",        "songDetailUrl",    "songDetailPathRegex",
                                                   "translationType", "translationAppId", "targetLanguage"};
        QTest::newRow("custom content") << CustomContentSettings().toJson().keys()
                                        << QStringList{"lyricEndingTips", "listEndingTips", "hitokotoForList"};
        QTest::newRow("theme")
            << ThemeSettings().toJson().keys()
            << QStringList{"themeType",       "showHomeSuggestion",    "homeSuggestionType",   "primaryColor",
                           "ignoreEmptyLine", "playingLyricColor",     "playingLyricTextSize", "controllerStyle",
                           "albumCoverStyle", "musicControllerOffset", "powerSaveMode"};
        QTest::newRow("data fetch") << DataFetchSettings().toJson().keys()
                                    << QStringList{"incrementalSync",         "suggestionListId",
                                                   "suggestionSize",          "lastFetchTimeOfSongList",
                                                   "fetchIntervalOfSongList", "lastFetchTimeOfSong",
                                                   "fetchIntervalOfSong",     "lastFetchTimeOfAlbum",
                                                   "fetchIntervalOfAlbum",    "lastFetchTimeOfArtist",
                                                   "fetchIntervalOfArtist",   "lastFetchTimeOfFavorite",
                                                   "syncedServerScanTime"};
        QTest::newRow("window frame") << WindowFrameSettings().toJson().keys()
                                      << QStringList{"width", "height", "x", "y"};
        // The logout mark is missing here because a new configuration is not logged out. A
        // logged-out one would have a further key.
        QTest::newRow("server") << ServerConfig().toJson().keys()
                                << QStringList{"apiType",           "serverType",   "serverVersion",   "synoConnectId",
                                               "mainHost",          "bakHost",      "username",        "scanning",
                                               "songCount",         "lastScanTime", "lastFetchedTime", "searchHistory",
                                               "favoriteSongListId"};
        QTest::newRow("desktop lyric") << DesktopLyricState().toJson().keys()
                                       << QStringList{"isPlaying",  "inSettingPage", "inBackground",  "firstLine",
                                                      "secondLine", "useLastLyric",  "playerSettings"};
        QTest::newRow("saved queue") << SavedPlayQueue().toJson().keys()
                                     << QStringList{"id",       "effectiveIndices", "currentIndex",
                                                    "position", "playMode",         "pageInfo"};
        QTest::newRow("page info") << PageInfo().toJson().keys()
                                   << QStringList{"type", "pageTitle", "pageSubTitle", "id"};
    }
    void keyOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, expected);
        QCOMPARE(keys, expected);
    }

    void storedTextIsOrderedCompactJson()
    {
        // The extra parentheses are needed because the preprocessor would split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE((GestureSettings{true, false, false, true}.toJson().toText()),
                 QByteArray(R"({"doubleTapBarCover":true,"doubleTapBarLyric":false,)"
                            R"("doubleTapNowPlayingList":false,"preferTranslationLyricBar":true})"));
        SavedPlayQueue q;
        q.id = u"a\"b\\c\n"_s;
        q.pageInfo = PageInfo{u"t"_s, u"标题"_s, {}, u"9"_s};
        const QByteArray text = q.toJson().toText();
        // An empty list is written as [] and an unset index as null, so their keys are present
        // even when there is nothing to store.
        const QByteArray head =
            "{\"id\":\"a\\\"b\\\\c\\n\",\"effectiveIndices\":[],\"currentIndex\":null,\"position\":0,";
        QVERIFY2(text.startsWith(head), text.constData());
        QVERIFY2(text.endsWith(R"("pageInfo":{"type":"t","pageTitle":"标题","pageSubTitle":"","id":"9"}})"),
                 text.constData());
        // The largest 32-bit colour must appear with its ten digits. Written as a floating point
        // number it could take the form of an exponent and lose digits.
        QVERIFY(PlayerSettings().toJson().toText().contains(R"("desktopLyricTextColor":4294967295)"));
    }

    // A stored group that lacks keys reads their key defaults, which are not
    // always the group defaults.
    void keyDefaults_data()
    {
        QTest::addColumn<Check>("check");
        PlayModeSettings loopOnly;
        loopOnly.loopMode = true;
        // A missing mode is read as shuffle, while a new PlayModeSettings has all for allSong. The
        // expected record is therefore changed by hand instead of relying on its initialisers.
        loopOnly.allSong = loopOnly.localSong = loopOnly.starredSong = loopOnly.suggestSong = loopOnly.albumSong =
            loopOnly.folderSong = PlayMode::shuffle;
        QTest::newRow("play mode loop only") << readsAs(R"({"loopMode": true})", loopOnly);
        // The counterpart to the row above: the other modes are stored as 0 and match the
        // untouched members, so allSong alone takes the value for a missing key.
        PlayModeSettings noAllSong;
        noAllSong.allSong = PlayMode::shuffle;
        QTest::newRow("play mode without allSong") << readsAs(
            R"({"loopMode":false,"localSong":0,"starredSong":0,"suggestSong":0,"albumSong":0,"folderSong":0})",
            noAllSong);

        TransformSettings transform;
        // A missing list reads as an empty one. The member initialiser leaves it unset, and the
        // two must not be confused.
        transform.autoDownloadSongTypes = QStringList{};
        QTest::newRow("transform empty") << readsAs("{}", transform);
        // The same record is changed further for the next two rows. That does not affect the row
        // above, since readsAs took its own copy.
        transform.forceOfflineMode = true;
        QTest::newRow("transform without ngOnlineAudioQuality")
            << readsAs(R"({"forceOfflineMode":true,"downloadLimit":2})", transform);
        // A null is treated like a missing key. The row expects the same record as the one before
        // it, where downloadLimit was given as 2, so 2 is also what a null yields.
        QTest::newRow("transform nulls read key defaults") << readsAs(
            R"({"forceOfflineMode":true,"lastDownloadPath":null,"waitForTranscode":null,"downloadLimit":null})",
            transform);

        PlayerSettings offset;
        // JSON does not separate 25 from 25.0, so a number without a decimal point must be
        // accepted for a real field. The reverse is refused: a fraction does not fit an integer
        // field.
        offset.desktopLyricOffset = 25.0;
        QTest::newRow("integer offset reads as real") << readsAs(R"({"desktopLyricOffset": 25})", offset);

        ThemeSettings theme;
        // An absent colour key means no colour, although a new ThemeSettings starts with
        // 0xFFFFFFFF.
        theme.playingLyricColor = std::nullopt;
        QTest::newRow("theme without playingLyricColor") << readsAs("{}", theme);

        CustomApiSettings api;
        // An absent language reads as zhCn, while a new record starts with enUs.
        api.targetLanguage = TargetLanguage::zhCn;
        QTest::newRow("custom api without targetLanguage") << readsAs(R"({"preferServerApi": true})", api);

        DataFetchSettings fetch;
        fetch.lastFetchTimeOfSong = QDateTime::fromMSecsSinceEpoch(1700000000000);
        QTest::newRow("fetch time in ms") << readsAs(R"({"lastFetchTimeOfSong": 1700000000000})", fetch);

        WindowFrameSettings frame;
        // The other three values are missing and must stay unset. A zero would be a real position
        // or size.
        frame.width = 800.0;
        QTest::newRow("window frame width only") << readsAs(R"({"width": 800})", frame);

        // Only id and position are given, and they are the two keys a queue cannot do without. The
        // mode falls back to shuffle and the page info to an empty record.
        SavedPlayQueue queue;
        queue.id = u"q1"_s;
        queue.position = 1500;
        queue.playMode = PlayMode::shuffle;
        queue.pageInfo = PageInfo{};
        QTest::newRow("saved queue minimal") << readsAs(R"({"id": "q1", "position": 1500})", queue);

        // Kind 4 is audioStation. A time text that cannot be read leaves the time unset and does
        // not refuse the configuration, so one odd date does not cost the user the whole record.
        ServerConfig audioStation;
        audioStation.apiType = ServerKind::audioStation;
        audioStation.lastScanTime = local(2024, 1, 5, 7, 8, 9);
        QTest::newRow("apiType 4, time text, time that is no date") << readsAs(
            R"({"apiType":4,"lastScanTime":"2024-01-05 07:08:09","lastFetchedTime":"no date"})", audioStation);
        // Kind 0 is the one a default configuration holds. An empty time text is treated like an
        // unreadable one, so the result equals an untouched record.
        ServerConfig subsonic;
        QTest::newRow("apiType 0") << readsAs(R"({"apiType":0,"lastScanTime":"","lastFetchedTime":"x"})", subsonic);

        // A null text reads as the default text, and null settings read as no settings rather than
        // as a record of defaults.
        DesktopLyricState lyric;
        lyric.firstLine = u"a"_s;
        QTest::newRow("desktop lyric null settings")
            << readsAs(R"({"firstLine":"a","secondLine":null,"playerSettings":null})", lyric);
    }
    void keyDefaults()
    {
        QFETCH(Check, check);
        check();
    }

    // These are the values of a record made in code. The first four differ from what the same
    // fields get when their key is missing in a stored text, as checked in the table above, so the
    // two sets of defaults must be maintained separately.
    void groupDefaults()
    {
        // Member initialisers are the group defaults where they differ.
        QCOMPARE(PlayModeSettings().allSong, PlayMode::all);
        QCOMPARE(TransformSettings().autoDownloadSongTypes, std::nullopt);
        QCOMPARE(ThemeSettings().playingLyricColor, std::optional<qint64>(0xFFFFFFFFLL));
        QCOMPARE(CustomApiSettings().targetLanguage, TargetLanguage::enUs);
        QCOMPARE(TransformSettings().ngOnlineAudioQuality, AudioQuality::standard);
        QCOMPARE(SortTypeSettings().starredSongSortType, SortType::starTimeDesc);
        QCOMPARE(DataFetchSettings().suggestionSize, 50);
        // Unset settings are written as null, which is the form the reader turns back into unset.
        QVERIFY(DesktopLyricState().toJson().toObject().value("playerSettings").isNull());
    }

    // A missing or null key gets a default, but a value of the wrong type or range refuses the
    // whole record and names the key. Replacing it silently would hide that the stored text is
    // damaged.
    void unreadable_data()
    {
        QTest::addColumn<Check>("check");
        QTest::newRow("text for integer") << rejects<TransformSettings>(R"({"downloadLimit":"2"})", "downloadLimit");
        // The fraction is refused and not rounded or cut to 2.
        QTest::newRow("fraction for integer")
            << rejects<TransformSettings>(R"({"downloadLimit":2.5})", "downloadLimit");
        QTest::newRow("quality index 6") << rejects<TransformSettings>(R"({"ngOnlineAudioQuality":6})",
                                                                       "ngOnlineAudioQuality");
        QTest::newRow("negative index") << rejects<TransformSettings>(R"({"wifiOnlineAudioQuality":-1})",
                                                                      "wifiOnlineAudioQuality");
        QTest::newRow("list of numbers") << rejects<TransformSettings>(R"({"autoDownloadSongTypes":[1]})",
                                                                       "autoDownloadSongTypes");
        QTest::newRow("play mode 3") << rejects<PlayModeSettings>(R"({"allSong":3})", "allSong");
        // A 1 is not taken as true: a flag has to be a JSON boolean.
        QTest::newRow("bool as number") << rejects<PlayModeSettings>(R"({"loopMode":1})", "loopMode");
        QTest::newRow("sort 13") << rejects<SortTypeSettings>(R"({"albumSortType":13})", "albumSortType");
        QTest::newRow("volume text") << rejects<PlayerSettings>(R"({"volume":"loud"})", "volume");
        // 4294967296 is one more than the largest 32-bit value, 4294967295. Cut to 32 bits it
        // would silently become 0.
        QTest::newRow("colour beyond 32 bits")
            << rejects<PlayerSettings>(R"({"desktopLyricTextColor":4294967296})", "desktopLyricTextColor");
        QTest::newRow("theme index 4") << rejects<ThemeSettings>(R"({"themeType":4})", "themeType");
        QTest::newRow("negative colour") << rejects<ThemeSettings>(R"({"primaryColor":-1})", "primaryColor");
        QTest::newRow("translation 3") << rejects<CustomApiSettings>(R"({"translationType":3})", "translationType");
        QTest::newRow("url number") << rejects<CustomApiSettings>(R"({"lyricUrl":5})", "lyricUrl");
        QTest::newRow("tips list") << rejects<CustomContentSettings>(R"({"hitokotoForList":"a"})", "hitokotoForList");
        QTest::newRow("fetch time text") << rejects<DataFetchSettings>(R"({"lastFetchTimeOfSong":"2024"})",
                                                                       "lastFetchTimeOfSong");
        QTest::newRow("width text") << rejects<WindowFrameSettings>(R"({"width":"800"})", "width");
        // apiType and both times are given or left out deliberately, since a configuration without
        // apiType cannot be read. The times are present but empty, which is accepted, so apiType
        // is the only possible cause.
        QTest::newRow("server without apiType")
            << rejects<ServerConfig>(R"({"lastScanTime":"","lastFetchedTime":""})", "apiType");
        // 5 is one beyond audioStation, the kind stored as 4.
        QTest::newRow("server apiType 5")
            << rejects<ServerConfig>(R"({"apiType":5,"lastScanTime":"","lastFetchedTime":""})", "apiType");
        // The key must exist even though its text may be empty or unreadable: a missing time
        // refuses the record, an unreadable one does not.
        QTest::newRow("server without lastScanTime")
            << rejects<ServerConfig>(R"({"apiType":1,"lastFetchedTime":""})", "lastScanTime");
        QTest::newRow("server time number")
            << rejects<ServerConfig>(R"({"apiType":1,"lastScanTime":5,"lastFetchedTime":""})", "lastScanTime");
        // A null inside the list is refused, although a null in place of a whole value is often
        // accepted. The message names the list, not the element.
        QTest::newRow("history not texts") << rejects<ServerConfig>(
            R"({"apiType":1,"lastScanTime":"","lastFetchedTime":"","searchHistory":[null]})", "searchHistory");
        // Each of the two required keys is left out once while the other is given, so the failure
        // can only come from the missing one.
        QTest::newRow("queue without id") << rejects<SavedPlayQueue>(R"({"position":1})", "id");
        QTest::newRow("queue without position") << rejects<SavedPlayQueue>(R"({"id":"q"})", "position");
        QTest::newRow("queue id number") << rejects<SavedPlayQueue>(R"({"id":1,"position":1})", "id");
        QTest::newRow("queue order of texts")
            << rejects<SavedPlayQueue>(R"({"id":"q","position":1,"effectiveIndices":["1"]})", "effectiveIndices");
        QTest::newRow("queue mode 9") << rejects<SavedPlayQueue>(R"({"id":"q","position":1,"playMode":9})", "playMode");
        // A fault inside the nested settings refuses the outer record as well, and the message
        // names the inner key, volume, rather than playerSettings.
        QTest::newRow("nested player settings")
            << rejects<DesktopLyricState>(R"({"playerSettings":{"volume":"x"}})", "volume");
    }
    void unreadable()
    {
        QFETCH(Check, check);
        check();
    }

    void parseDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no value
        QTest::newRow("stored form") << "2024-01-05 07:08:09" << local(2024, 1, 5, 7, 8, 9);
        QTest::newRow("T separator") << "2024-01-05T07:08:09" << local(2024, 1, 5, 7, 8, 9);
        QTest::newRow("fraction") << "2024-01-05T07:08:09.250" << QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9, 250));
        // A date without a time is read as midnight, local time.
        QTest::newRow("date only") << "2024-01-05" << local(2024, 1, 5, 0, 0, 0);
        QTest::newRow("basic form") << "20240105T070809" << local(2024, 1, 5, 7, 8, 9);
        QTest::newRow("minutes only") << "2024-01-05 07:08" << local(2024, 1, 5, 7, 8, 0);
        QTest::newRow("utc") << "2024-01-05T07:08:09Z"
                             << QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9), Qt::UTC).toLocalTime();
        // 07:08:09 at two hours ahead of UTC is 05:08:09 UTC, which is then shown in local time.
        QTest::newRow("offset") << "2024-01-05T07:08:09+02:00"
                                << QDateTime(QDate(2024, 1, 5), QTime(5, 8, 9), Qt::UTC).toLocalTime();
        QTest::newRow("no date") << "no date" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("month 13") << "2024-13-01 00:00:00" << QDateTime();
        // A day that does not exist is refused. It is not carried over to 1 March, as some date
        // arithmetic would do.
        QTest::newRow("30 February") << "2024-02-30" << QDateTime();
        QTest::newRow("hour 25") << "2024-01-05 25:00:00" << QDateTime();
        // The text must be used up completely. A readable beginning is not enough.
        QTest::newRow("trailing garbage") << "2024-01-05 07:08:09 tomorrow" << QDateTime();
    }
    void parseDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = tryParseDateTime(text);
        if (!expected.isValid()) {
            // A refused text ends the test here, since the optional must not be dereferenced
            // below.
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        // Comparing two QDateTime values looks at the instant only, so a result left in UTC would
        // pass above. The kind of time is checked by itself for that reason.
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }

    // The quick reading of server texts must agree with the general one in
    // every zone, at the clock changes too: same instant, same wall time.
    void serverDateTimeAgreesWithGeneralRead_data()
    {
        // There is no column for the expected time, as the general reader supplies it. The rows
        // only have to be worth comparing, including malformed ones.
        QTest::addColumn<QString>("text");
        // Some texts name wall times at clock changes: 02:30 on 31 March is skipped in Berlin and
        // 02:30 on 27 October occurs twice there, and the dates in March and November do the same
        // for New York. Others have too many decimals, short offsets or stray characters. Each
        // text also serves as the name of its row.
        for (const char *text :
             {"2024-01-05T07:08:09", "2024-01-05 07:08:09", "2024-01-05T07:08:09.250", "2024-01-05T07:08:09.5Z",
              "2024-01-05T07:08:09Z", "2024-07-05T07:08:09.1234567Z", "2024-01-05T07:08:09+02:00",
              "2024-01-05T07:08:09-0330", "2024-01-05T07:08:09+05", " 2024-01-05T07:08:09Z ", "2024-03-31T02:30:00",
              "2024-10-27T02:30:00", "2024-03-31T01:30:00Z", "2024-10-27T00:59:59.999Z", "2024-03-10T02:30:00",
              "2024-11-03T01:30:00", "2024-11-03T06:30:00Z", "2024-02-30T00:00:00Z", "2024-01-05T24:00:00",
              "2024-01-05T07:08:09+24:00", "2024-01-05T07:08:09+08:", "2024-01-05T07:08:09.Z", "2024-01-05",
              "20240105T070809Z", "+012024-01-05T07:08:09Z", "2024-01-05T07:08:09 Z", "2024-01-05T07:08:09x", ""})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void serverDateTimeAgreesWithGeneralRead()
    {
        QFETCH(QString, text);
        // One scope spans the loop and is switched from zone to zone, so the texts are read in
        // each zone within a single row.
        test::TimeZoneScope inZone("UTC");
        // The zones include one without clock changes ahead of UTC, two with changes at different
        // dates, and Kolkata, whose offset of five and a half hours is not a whole number of
        // hours.
        for (const char *zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Shanghai", "Asia/Kolkata"}) {
            inZone.use(zone);
            const auto general = tryParseDateTime(text);
            const auto quick = parseServerDateTime(text);
            // The quick reader must also refuse exactly what the general one refuses. The zone is
            // given as the message, because the row name tells only the text.
            QVERIFY2(general.has_value() == quick.has_value(), zone);
            if (!general)
                continue;
            // The conversion happens while the zone is still in force, so it must stay inside the
            // loop.
            const QDateTime expected = general->toLocalTime();
            QVERIFY2(quick->toMSecsSinceEpoch() == expected.toMSecsSinceEpoch(), zone);
            // Equal instants are not enough: a value holding a wrong offset could show another
            // wall time, and it is the wall time that gets displayed and stored.
            QVERIFY2(quick->date() == expected.date() && quick->time() == expected.time(), zone);
        }
    }

    void formatsLocalTimeZeroPadded()
    {
        // The year is padded to four places, so 987 becomes 0987 and the texts keep a fixed width.
        QCOMPARE(formatDateTime(local(987, 3, 4, 5, 6, 7)), u"0987-03-04 05:06:07"_s);
        const QDateTime utc(QDate(2024, 1, 5), QTime(7, 8, 9), Qt::UTC);
        // A UTC time is turned into local time before it is written, so both calls give the same
        // text in whatever zone the test runs.
        QCOMPARE(formatDateTime(utc), formatDateTime(utc.toLocalTime()));
        QCOMPARE(formatDateTime(local(2024, 1, 5, 17, 8, 9), u"HH:mm"_s), u"17:08"_s);
    }

    // The enums pass through int columns, so they need no meta type registration in this table.
    // The default theme maps to dark, not to the system's mode.
    void themeModes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::newRow("default") << int(ThemeType::defaultTheme) << int(ThemeMode::dark);
        QTest::newRow("light") << int(ThemeType::lightTheme) << int(ThemeMode::light);
        QTest::newRow("dark") << int(ThemeType::darkTheme) << int(ThemeMode::dark);
        QTest::newRow("system") << int(ThemeType::systemTheme) << int(ThemeMode::system);
    }
    void themeModes()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QCOMPARE(int(themeModeFor(ThemeType(type))), mode);
    }
};

// The main needs no graphical session, as only records and texts are handled. The .moc include
// after it supplies the meta-object code for the class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettingsRecords)
#include "tst_settings_records.moc"
