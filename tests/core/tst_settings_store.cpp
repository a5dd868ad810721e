/*
 * Checks that the settings groups come back from the stores they are saved to, and that bad or
 * secret input ends up where it should. Most tests seed a fixture with raw preference texts, read
 * the typed groups through SettingsStore, then compare the stored JSON and the credential entries
 * with what they expect. Calling restart() on the fixture and fetching settings() again shows what
 * was really kept rather than held in memory. Three tests work on a PreferenceStore over a
 * temporary file instead, to cover unopened, damaged and awkwardly filled files.
 */
#include "core/settings/SettingsStore.h"
#include "support/SettingsFixture.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using namespace Qt::StringLiterals;

namespace {

// Parses the stored text itself, so a check does not depend on the loading code under test. Text
// that is not a JSON object gives an empty object, and toInt() or toString() on its fields then
// returns the default instead of failing.
QJsonObject storedObject(PreferenceStore &prefs, const QString &key)
{
    return QJsonDocument::fromJson(prefs.value(key).toUtf8()).object();
}

// Reads the raw file, past any cache in PreferenceStore. A file that can't be opened gives an
// empty string, so a "does not contain" check on the result means something only once the file is
// known to have content.
QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The entry names come from CredentialStore itself, so renaming an entry there does not break the
// lookups here.
const QString passwordEntry = QString::fromLatin1(CredentialStore::serverPasswordEntry);
const QString loginInfoEntry = QString::fromLatin1(CredentialStore::serverLoginInfoEntry);
const QString authEntry = QString::fromLatin1(CredentialStore::customApiAuthenticationEntry);
const QString appKeyEntry = QString::fromLatin1(CredentialStore::translationAppKeyEntry);

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The class has no fields: each test builds its own stores, so one can be
// run alone or moved without affecting the others.
class TestSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartGivesGroupDefaults()
    {
        // Created before the fixture, because the settings are already loaded when the fixture
        // hands them out. A capture started later would miss warnings from that load.
        test::LogCapture log;
        test::SettingsFixture f;
        SettingsStore &s = f.settings();
        QVERIFY(s.isLoaded());
        QCOMPARE(s.transformSettings(), TransformSettings());
        QCOMPARE(s.playModeSettings(), PlayModeSettings());
        // The default of a group that isn't stored at all. A stored group that lacks the field
        // gives shuffle instead, as the next test shows, so the two sets of defaults must not be
        // merged.
        QCOMPARE(s.playModeSettings().allSong, PlayMode::all);
        QCOMPARE(s.sortTypeSettings(), SortTypeSettings());
        QCOMPARE(s.serverConfig().apiType, ServerKind::subsonic);
        QVERIFY(!s.serverConfig().mainHost);
        QVERIFY(!s.lastPlaylist());
        QCOMPARE(s.playerSettings(), PlayerSettings());
        QCOMPARE(s.gestureSettings(), GestureSettings());
        QCOMPARE(s.customApiSettings(), CustomApiSettings());
        QCOMPARE(s.customApiSettings().targetLanguage, TargetLanguage::enUs);
        QCOMPARE(s.customContentSettings(), CustomContentSettings());
        QCOMPARE(s.themeSettings(), ThemeSettings());
        // 0xFFFFFFFF is 4294967295, which does not fit a signed 32-bit int, hence the qint64.
        QCOMPARE(s.themeSettings().playingLyricColor, std::optional<qint64>(0xFFFFFFFFLL));
        QCOMPARE(s.dataFetchSettings(), DataFetchSettings());
        QCOMPARE(s.replayGainSettings(), ReplayGainSettings());
        QCOMPARE(s.windowFrameSettings(), WindowFrameSettings());
        QCOMPARE(s.themeModeFromSettings(), ThemeMode::dark);
        QVERIFY(log.warnings().isEmpty());
        QVERIFY(f.preferences().keys().isEmpty()); // loading writes nothing
    }

    void storedGroupsReadKeyDefaults()
    {
        // Each group is present but holds a single field, so the remaining fields fall back to the
        // defaults of their keys. The last entry only shares a prefix with play_mode_settings and
        // must not disturb that group.
        test::SettingsFixture f({{u"play_mode_settings"_s, uR"({"loopMode": true})"_s},
                                 {u"theme_settings"_s, uR"({"themeType": 1})"_s},
                                 {u"custom_api"_s, uR"({"preferServerApi": false})"_s},
                                 {u"transform_settings"_s, uR"({"downloadLimit": 5})"_s},
                                 {u"play_mode_settings.unrelated"_s, u"x"_s}},
                                {});
        SettingsStore &s = f.settings();
        QVERIFY(s.playModeSettings().loopMode);
        // The six modes are absent from the stored object, so each one reads as shuffle, although
        // allSong is PlayMode::all when the whole group is absent.
        for (PlayMode mode :
             {s.playModeSettings().allSong, s.playModeSettings().localSong, s.playModeSettings().starredSong,
              s.playModeSettings().suggestSong, s.playModeSettings().albumSong, s.playModeSettings().folderSong})
            QCOMPARE(mode, PlayMode::shuffle);
        QCOMPARE(s.themeSettings().themeType, ThemeType::lightTheme);
        // Another place where the defaults part: no colour here, but 0xFFFFFFFF when
        // theme_settings is not stored. Likewise targetLanguage below is zhCn here and enUs there.
        QCOMPARE(s.themeSettings().playingLyricColor, std::nullopt);
        QCOMPARE(s.themeModeFromSettings(), ThemeMode::light);
        QCOMPARE(s.customApiSettings().targetLanguage, TargetLanguage::zhCn);
        QCOMPARE(s.transformSettings().ngOnlineAudioQuality, AudioQuality::standard);
        // The one field that was stored keeps its value while its neighbour above takes a default,
        // so a partial group is merged field by field.
        QCOMPARE(s.transformSettings().downloadLimit, 5);
    }

    void emptyTextIsLikeAnAbsentKey()
    {
        test::LogCapture log;
        test::SettingsFixture f({{u"play_mode_settings"_s, QString()}, {u"last_playlist"_s, QString()}}, {});
        // Equal to the group defaults, so the empty text is not read as an object with all fields
        // missing, which would give shuffle.
        QCOMPARE(f.settings().playModeSettings(), PlayModeSettings());
        QVERIFY(!f.settings().lastPlaylist());
        QVERIFY(log.warnings().isEmpty());
        // An empty text does not count as corrupt: there is nothing to preserve, so no copy is
        // made and no warning is logged.
        QVERIFY(!f.preferences().contains(u"play_mode_settings.bad"_s));
    }

    void unopenedPreferenceStoreReadsNothingAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"p.ini"_s);
        {
            // The seeding store lives in its own block so that its value is in the file before a
            // second store is made on the same path.
            PreferenceStore seed(path);
            QVERIFY(seed.open().ok());
            seed.setValue(u"gesture_settings"_s, uR"({"doubleTapBarCover": true})"_s);
        }
        // open() is deliberately not called on this store; everything up to the reopening below
        // depends on that.
        PreferenceStore prefs(path);
        CredentialStore credentials(std::make_unique<MemoryCredentialBackend>());
        SettingsStore s(prefs, credentials);
        // The file does hold this group, so nullopt shows that an unopened store is not read
        // behind the caller's back.
        QCOMPARE(s.loadSettingsGroup(u"gesture_settings"_s, &GestureSettings::fromJson), std::nullopt);
        s.loadAllSettings();
        // The file says true, but loading from an unopened store leaves the default, false.
        QVERIFY(!s.gestureSettings().doubleTapBarCover);
        s.gestureSettings().doubleTapBarLyric = true;
        s.saveGestureSettings();
        s.serverConfig().password = u"pw"_s;
        s.saveServerConfig();
        // The password is held back too. Had it been stored here, the credential store would be
        // ahead of a preference file that was never written.
        QVERIFY(!credentials.value(passwordEntry));
        QVERIFY(prefs.flush().ok());
        PreferenceStore reopened(path);
        QVERIFY(reopened.open().ok());
        // The seeded text is unchanged. Had the save gone through, it would have replaced this
        // with a group in which doubleTapBarCover is false, losing the user's value.
        QCOMPARE(reopened.value(u"gesture_settings"_s), uR"({"doubleTapBarCover": true})"_s);
        QVERIFY(!reopened.contains(u"library_settings"_s));
    }

    // Changes at least one field in every group, saves it, restarts and compares whole groups. A
    // new group or field needs a non-default value here, since a field left at its default would
    // compare equal even if it were never written.
    void everyGroupSurvivesARestart()
    {
        test::SettingsFixture f;
        SettingsStore &s = f.settings();
        s.transformSettings().wifiOnlineAudioQuality = AudioQuality::low;
        s.transformSettings().autoDownloadSongTypes = QStringList{u"frequently_song"_s};
        s.saveTransformSettings();
        s.playModeSettings().albumSong = PlayMode::one;
        s.savePlayModeSettings();
        s.sortTypeSettings().artistSortType = SortType::random;
        s.saveSortTypeSettings();
        ServerConfig &c = s.serverConfig();
        c.apiType = ServerKind::navidrome;
        c.mainHost = u"http://127.0.0.1:4533"_s;
        c.username = u"ann"_s;
        c.password = u"s3cret, with; \"quotes\""_s;
        c.loginInfo.insert(u"token"_s, u"tok-abc"_s);
        c.searchHistory = {u"周杰伦"_s};
        // Whole seconds on purpose: library_settings keeps times as text like "2024-01-05
        // 07:08:09", so milliseconds would be lost and the comparison after the restart would
        // fail.
        c.lastScanTime = QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9));
        c.lastFetchedTime = QDateTime(QDate(2024, 1, 6), QTime(7, 8, 9));
        s.saveServerConfig();
        SavedPlayQueue queue;
        queue.id = u"q1"_s;
        queue.position = 1500;
        queue.effectiveIndices = {1, 0};
        s.saveLastPlaylist(queue);
        s.playerSettings().volume = 0.5;
        s.savePlayerSettings();
        s.gestureSettings().preferTranslationLyricBar = true;
        s.saveGestureSettings();
        s.customApiSettings().coverUrl = u"http://127.0.0.1/cover"_s;
        s.customApiSettings().authentication = u"Bearer tok"_s;
        s.customApiSettings().translationAppKey = u"app-key-1"_s;
        s.saveCustomApiSettings();
        s.customContentSettings().listEndingTips = u"完"_s;
        s.saveCustomContentSettings();
        s.themeSettings().powerSaveMode = false;
        s.saveThemeSettings();
        // This time is kept as a number of milliseconds since the epoch, unlike the text form in
        // library_settings; the last check of the test reads that number back.
        s.dataFetchSettings().lastFetchTimeOfSong = QDateTime::fromMSecsSinceEpoch(1700000000000);
        s.saveDataFetchSettings();
        s.replayGainSettings().enable = true;
        s.saveReplayGainSettings();
        s.windowFrameSettings().width = 800.0;
        s.saveWindowFrameSettings();

        // Copies, not references, so the expected values stay fixed whatever the restart does to
        // the store behind s.
        const TransformSettings transform = s.transformSettings();
        const PlayModeSettings playMode = s.playModeSettings();
        const SortTypeSettings sort = s.sortTypeSettings();
        const ServerConfig server = s.serverConfig();
        const PlayerSettings player = s.playerSettings();
        const GestureSettings gesture = s.gestureSettings();
        const CustomApiSettings api = s.customApiSettings();
        const CustomContentSettings content = s.customContentSettings();
        const ThemeSettings theme = s.themeSettings();
        const DataFetchSettings fetch = s.dataFetchSettings();
        const ReplayGainSettings gain = s.replayGainSettings();
        const WindowFrameSettings frame = s.windowFrameSettings();

        f.restart();
        SettingsStore &r = f.settings();
        QCOMPARE(r.transformSettings(), transform);
        QCOMPARE(r.playModeSettings(), playMode);
        QCOMPARE(r.sortTypeSettings(), sort);
        QCOMPARE(r.serverConfig(), server);
        QCOMPARE(r.serverConfig().password, std::optional<QString>(u"s3cret, with; \"quotes\""_s));
        QCOMPARE(r.serverConfig().loginInfo.value("token").toString(), u"tok-abc"_s);
        QVERIFY(r.lastPlaylist());
        // Only id, position and effectiveIndices were set above. The other fields must come back
        // as the queue's own defaults, among them the shuffle mode.
        QCOMPARE(*r.lastPlaylist(),
                 (SavedPlayQueue{u"q1"_s, {1, 0}, std::nullopt, 1500, PlayMode::shuffle, std::nullopt}));
        QCOMPARE(r.playerSettings(), player);
        QCOMPARE(r.gestureSettings(), gesture);
        QCOMPARE(r.customApiSettings(), api);
        QCOMPARE(r.customContentSettings(), content);
        QCOMPARE(r.themeSettings(), theme);
        QCOMPARE(r.dataFetchSettings(), fetch);
        QCOMPARE(r.replayGainSettings(), gain);
        QCOMPARE(r.windowFrameSettings(), frame);

        // No secret reaches the preference file.
        const QString file = fileText(f.preferenceFile());
        // Proves that the file was read and has content; with an empty string the loop below would
        // pass without checking anything.
        QVERIFY(file.contains(u"library_settings"_s));
        // The last two are field names, not values: the secret fields must be left out of the JSON
        // altogether, not written empty.
        for (const char *secret : {"s3cret", "tok-abc", "Bearer tok", "app-key-1", "password", "loginInfo"})
            QVERIFY2(!file.contains(QString::fromLatin1(secret)), secret);
        // toInteger() is needed because 1700000000000 is beyond the range of int, for which
        // toInt() would return 0.
        QCOMPARE(storedObject(r.preferences(), u"data_fetch_settings"_s).value("lastFetchTimeOfSong").toInteger(),
                 1700000000000LL);
    }

    // Each row stores one unreadable text under one key. The reason column is a fragment that the
    // warning must contain, so a message has to name the offending field or the kind of error.
    void corruptGroupTakesGroupDefaultsAndIsKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << "play_mode_settings"
                                  << R"({"loopMode": tru)"
                                  << "JSON";
        // Well-formed JSON with the wrong root. The expected fragment is the Chinese word for
        // "object", so rewording that warning breaks this row.
        QTest::newRow("not an object") << "play_mode_settings"
                                       << "[1, 2]"
                                       << "对象";
        QTest::newRow("a number") << "sort_type_settings"
                                  << "7"
                                  << "JSON"; // Qt reads no top-level scalar
        QTest::newRow("wrong type") << "play_mode_settings"
                                    << R"({"loopMode": "yes"})"
                                    << "loopMode";
        // Modes are stored as indexes, and one outside the enum has to be refused rather than cast
        // into a PlayMode that no code handles.
        QTest::newRow("index out of range") << "play_mode_settings"
                                            << R"({"allSong": 3})"
                                            << "allSong";
        QTest::newRow("sort index 13") << "sort_type_settings"
                                       << R"({"albumSortType": 13})"
                                       << "albumSortType";
        // A missing apiType makes the group unreadable, whereas play_mode_settings fills its
        // missing fields from defaults. The "h" given for mainHost must be dropped along with the
        // rest.
        QTest::newRow("no apiType") << "library_settings"
                                    << R"({"mainHost":"h","lastScanTime":"","lastFetchedTime":""})"
                                    << "apiType";
        // An id alone is not enough to restore a queue; without position the whole queue is
        // rejected and lastPlaylist() stays empty.
        QTest::newRow("queue without position") << "last_playlist"
                                                << R"({"id":"q1"})"
                                                << "position";
        QTest::newRow("theme colour text") << "theme_settings"
                                           << R"({"primaryColor":"red"})"
                                           << "primaryColor";
    }
    void corruptGroupTakesGroupDefaultsAndIsKept()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        test::LogCapture log;
        test::SettingsFixture f({{key, text}}, {});
        SettingsStore &s = f.settings();
        // All the groups are checked in every row, though a row damages only one, so this also
        // shows that the failure does not spill over into the others.
        QCOMPARE(s.playModeSettings(), PlayModeSettings()); // group defaults, not key defaults
        QCOMPARE(s.sortTypeSettings(), SortTypeSettings());
        QCOMPARE(s.themeSettings(), ThemeSettings());
        QVERIFY(!s.serverConfig().mainHost);
        QVERIFY(!s.lastPlaylist());
        const QStringList warnings = log.warnings();
        // Exactly one: the damaged group is reported once, and the groups that are merely absent
        // are not reported at all.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(key) && warnings[0].contains(reason), qPrintable(warnings[0]));
        QVERIFY2(warnings[0].contains(key + u".bad"_s), qPrintable(warnings[0]));
        // The text moves unchanged from key to key.bad, for example from play_mode_settings to
        // play_mode_settings.bad. With the original key gone, the next load finds an absent group
        // instead of failing on the same text again.
        QCOMPARE(f.preferences().value(key + u".bad"_s), text);
        QVERIFY(!f.preferences().contains(key));

        // The next start is quiet and the copy is still there.
        f.restart();
        // The capture spans both starts, so a total of 1 means that the second start added no
        // warning.
        QCOMPARE(log.warnings().size(), 1);
        QCOMPARE(f.preferences().value(key + u".bad"_s), text);
    }

    void storedSecretsMoveToTheCredentialStore()
    {
        test::LogCapture log;
        // Secrets sit inside the preference JSON here. Loading must hand them to the caller, copy
        // them to the credential store and rewrite the group without them, all in one start.
        const QString server =
            uR"({"apiType":2,"mainHost":"http://127.0.0.1:8096","username":"ann","password":"pw-1",)"_s
            uR"("loginInfo":{"token":"tk","deviceId":"dev"},"lastScanTime":"2024-01-05 07:08:09","lastFetchedTime":""})"_s;
        const QString api = uR"({"authentication":"Basic xyz","translationAppKey":"key-9","coverUrl":"http://c"})"_s;
        test::SettingsFixture f({{u"library_settings"_s, server}, {u"custom_api"_s, api}}, {});
        SettingsStore &s = f.settings();
        QCOMPARE(s.serverConfig().apiType, ServerKind::jellyfin);
        QCOMPARE(s.serverConfig().password, std::optional<QString>(u"pw-1"_s));
        QCOMPARE(s.serverConfig().loginInfo.value("deviceId").toString(), u"dev"_s);
        QCOMPARE(s.customApiSettings().authentication, std::optional<QString>(u"Basic xyz"_s));
        QCOMPARE(s.customApiSettings().translationAppKey, std::optional<QString>(u"key-9"_s));
        QCOMPARE(s.customApiSettings().coverUrl, std::optional<QString>(u"http://c"_s));

        QCOMPARE(f.credentials().value(passwordEntry), std::optional<QString>(u"pw-1"_s));
        // The login info is kept as one entry holding the whole object as JSON text, so it has to
        // be parsed before the token can be compared.
        QCOMPARE(QJsonDocument::fromJson(f.credentials().value(loginInfoEntry).value_or(QString()).toUtf8())
                     .object()
                     .value("token")
                     .toString(),
                 u"tk"_s);
        QCOMPARE(f.credentials().value(authEntry), std::optional<QString>(u"Basic xyz"_s));
        QCOMPARE(f.credentials().value(appKeyEntry), std::optional<QString>(u"key-9"_s));

        // Rewritten without them, everything else kept.
        const QString file = fileText(f.preferenceFile());
        QVERIFY(!f.preferences().value(u"library_settings"_s).contains(u"pw-1"_s));
        QVERIFY(!f.preferences().value(u"custom_api"_s).contains(u"key-9"_s));
        const QJsonObject stored = storedObject(f.preferences(), u"library_settings"_s);
        // The mainHost and lastScanTime checks that follow make this meaningful: the object did
        // parse, and only the secret fields were taken out of it.
        QVERIFY(!stored.contains("password") && !stored.contains("loginInfo"));
        QCOMPARE(stored.value("mainHost").toString(), u"http://127.0.0.1:8096"_s);
        QCOMPARE(stored.value("lastScanTime").toString(), u"2024-01-05 07:08:09"_s);
        QVERIFY(!storedObject(f.preferences(), u"custom_api"_s).contains("authentication"));
        QVERIFY(log.warnings().isEmpty());
        QVERIFY(!log.text().contains(u"pw-1"_s) && !log.text().contains(u"Basic xyz"_s));

        f.restart();
        // The preference group no longer holds the password, so after the restart this value can
        // only have come from the credential store.
        QCOMPARE(f.settings().serverConfig().password, std::optional<QString>(u"pw-1"_s));
        QCOMPARE(f.settings().customApiSettings().translationAppKey, std::optional<QString>(u"key-9"_s));
        for (const char *secret : {"pw-1", "Basic xyz", "key-9", "\"tk\""})
            QVERIFY2(!fileText(f.preferenceFile()).contains(QString::fromLatin1(secret)), secret);
    }

    void secretsStayPutWhileTheCredentialStoreIsNotPersistent()
    {
        test::LogCapture log;
        const QString server = uR"({"apiType":0,"password":"pw-2","lastScanTime":"","lastFetchedTime":""})"_s;
        // Lifetime::run gives a credential backend that does not outlast the run, which is the
        // condition that must stop the secrets from being moved.
        test::SettingsFixture f({{u"library_settings"_s, server}}, {}, Clock::system(),
                                MemoryCredentialBackend::Lifetime::run);
        QCOMPARE(f.settings().serverConfig().password, std::optional<QString>(u"pw-2"_s));
        // Rewriting now would lose the password at the end of the run.
        QCOMPARE(f.preferences().value(u"library_settings"_s), server);
        // The user is told once that the secret stays where it is, and the message must not quote
        // it.
        QCOMPARE(log.warnings().size(), 1);
        QVERIFY(!log.text().contains(u"pw-2"_s));
    }

    void corruptGroupWithASecretKeepsACopyWithoutIt()
    {
        test::LogCapture log;
        // The text "one" stands where apiType needs a number, so the group can't be read, while
        // the password in it is still a valid string.
        const QString server = uR"({"apiType":"one","password":"pw-3","mainHost":"h"})"_s;
        test::SettingsFixture f({{u"library_settings"_s, server}}, {});
        QCOMPARE(log.warnings().size(), 1);
        // Unlike the unchanged copies of other corrupt groups, this one is rewritten: the password
        // is taken out and the remaining fields, such as mainHost, are kept.
        const QString bad = f.preferences().value(u"library_settings.bad"_s);
        QVERIFY(!bad.contains(u"pw-3"_s));
        QCOMPARE(QJsonDocument::fromJson(bad.toUtf8()).object().value("mainHost").toString(), u"h"_s);
        QVERIFY(!f.preferences().contains(u"library_settings"_s));
        // The password is rescued even though its group was rejected. Since the copy lacks it and
        // the original key is gone, it would otherwise be lost.
        QCOMPARE(f.credentials().value(passwordEntry), std::optional<QString>(u"pw-3"_s));
        QVERIFY(!log.text().contains(u"pw-3"_s));
    }

    void aSecretOfTheWrongTypeMakesTheGroupUnreadable()
    {
        test::LogCapture log;
        test::SettingsFixture f({{u"custom_api"_s, uR"({"authentication": 42, "coverUrl": "c"})"_s}}, {});
        // The coverUrl in the same text is valid, yet it is dropped too: one bad field puts the
        // whole group back to its defaults.
        QCOMPARE(f.settings().customApiSettings(), CustomApiSettings());
        QCOMPARE(log.warnings().size(), 1);
        QVERIFY(log.warnings()[0].contains(u"authentication"_s));
        // The field is removed from the copy because of its name, whatever its type, so even a
        // number in its place does not remain in the preferences.
        QVERIFY(!f.preferences().value(u"custom_api.bad"_s).contains(u"42"_s));
    }

    void holderNotifiesOnlyForAnotherObject()
    {
        test::SettingsFixture f;
        SettingsStore &s = f.settings();
        QSignalSpy changed(&s.serverConfigHolder(), &ServerConfigHolder::changed);
        // Edits the held object in place. Saving stores the new count but emits nothing, so code
        // that relies on changed() will not hear of edits made this way.
        s.serverConfig().songCount = 77;
        s.saveServerConfig();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(storedObject(f.preferences(), u"library_settings"_s).value("songCount").toInt(), 77);

        s.serverConfigHolder().setValue(s.serverConfigHolder().shared()); // the same object
        QCOMPARE(changed.count(), 0);
        // A newly built config is a different object, and only now does the signal fire.
        s.serverConfigHolder().setValue(ServerConfig::init({.apiType = ServerKind::emby}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.serverConfig().apiType, ServerKind::emby);
    }

    // The kind travels as an int: it is cast back to ServerKind for the login and compared
    // directly with the number stored as apiType.
    void loginReset_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("transformReset");
        QTest::newRow("subsonic keeps transfer settings") << int(ServerKind::subsonic) << false;
        QTest::newRow("audioStation resets transfer settings") << int(ServerKind::audioStation) << true;
    }
    // Makes several groups differ from their defaults, applies a login and checks the result three
    // times: in memory, in the stored JSON and after a restart.
    void loginReset()
    {
        QFETCH(int, kind);
        QFETCH(bool, transformReset);
        test::SettingsFixture f;
        SettingsStore &s = f.settings();
        s.playModeSettings().loopMode = true;
        s.playerSettings().volume = 0.2;
        s.dataFetchSettings().suggestionSize = 10;
        s.transformSettings().downloadLimit = 8;
        // Saved before the login so that the stored text already holds 8; the later check can then
        // tell a kept 8 from a reset 2.
        s.saveTransformSettings();
        s.themeSettings().showHomeSuggestion = true; // not part of the reset
        QSignalSpy changed(&s.serverConfigHolder(), &ServerConfigHolder::changed);

        QJsonObject loginInfo{{u"sid"_s, u"session-1"_s}};
        // Designated initializers must follow the declaration order of the fields, so reordering
        // those fields breaks this call at compile time.
        s.applyLoginReset(ServerConfig::init({.apiType = ServerKind(kind),
                                              .synoConnectId = u"qc-id"_s,
                                              .mainHost = u"http://127.0.0.1:5000"_s,
                                              .loginInfo = loginInfo,
                                              .username = u"bob"_s,
                                              .password = u"pw-new"_s}));
        // The login replaces the config object once, so listeners get a single signal rather than
        // one for each field or group.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.playModeSettings(), PlayModeSettings());
        QCOMPARE(s.playerSettings(), PlayerSettings());
        QCOMPARE(s.dataFetchSettings(), DataFetchSettings());
        // With audioStation the limit drops from 8 to the default 2; with subsonic the 8 stays.
        QCOMPARE(s.transformSettings().downloadLimit, transformReset ? 2 : 8);
        QVERIFY(s.themeSettings().showHomeSuggestion);
        QCOMPARE(s.serverConfig().mainHost, std::optional<QString>(u"http://127.0.0.1:5000"_s));

        // The reset has to reach the preferences as well. Volume 1.0 and suggestionSize 50 are
        // defaults that must be present in the stored text, or the old values could return at the
        // next start.
        QCOMPARE(storedObject(f.preferences(), u"play_mode_settings"_s).value("loopMode").toBool(), false);
        QCOMPARE(storedObject(f.preferences(), u"player_settings"_s).value("volume").toDouble(), 1.0);
        QCOMPARE(storedObject(f.preferences(), u"data_fetch_settings"_s).value("suggestionSize").toInt(), 50);
        QCOMPARE(storedObject(f.preferences(), u"transform_settings"_s).value("downloadLimit").toInt(),
                 transformReset ? 2 : 8);
        QCOMPARE(storedObject(f.preferences(), u"library_settings"_s).value("apiType").toInt(), kind);
        QCOMPARE(f.credentials().value(passwordEntry), std::optional<QString>(u"pw-new"_s));

        f.restart();
        QCOMPARE(f.settings().serverConfig().username, std::optional<QString>(u"bob"_s));
        QCOMPARE(f.settings().serverConfig().loginInfo, loginInfo);
        QCOMPARE(f.settings().serverConfig().password, std::optional<QString>(u"pw-new"_s));
    }

    void removingTheLastPlaylist()
    {
        test::SettingsFixture f;
        SettingsStore &s = f.settings();
        s.saveLastPlaylist(SavedPlayQueue{u"q"_s, {}, 0, 10, PlayMode::all, std::nullopt});
        QVERIFY(f.preferences().contains(u"last_playlist"_s));
        // isNull() is false for a missing field, so pageInfo has to be written as an explicit
        // null.
        QVERIFY(storedObject(f.preferences(), u"last_playlist"_s).value("pageInfo").isNull());
        s.removeLastPlaylist();
        // Removal takes effect in memory and in the preferences at once, with no separate save;
        // the restart below confirms that the queue does not come back.
        QVERIFY(!s.lastPlaylist());
        QVERIFY(!f.preferences().contains(u"last_playlist"_s));
        f.restart();
        QVERIFY(!f.settings().lastPlaylist());
    }

    void aDamagedPreferenceFileIsMovedAside()
    {
        test::LogCapture log;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"p.ini"_s);
        // A line without a key and an unclosed section header, followed by a line that looks like
        // a normal setting.
        const QByteArray damaged("=x\n[\ngesture_settings={}\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        PreferenceStore prefs(path);
        // Damage is not an error for the caller: open() succeeds and starts with no keys. Even the
        // gesture_settings line is not salvaged, since its neighbours can't be relied on.
        QVERIFY(prefs.open().ok());
        QVERIFY(prefs.isOpen());
        QVERIFY(prefs.keys().isEmpty());
        QCOMPARE(log.warnings().size(), 1);
        // The part of the name after "bad-" is left to the store, so the copy is found by pattern,
        // and there must be exactly one.
        const QStringList aside = QDir(dir.path()).entryList({u"p.ini.bad-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Compared as bytes, so the copy must be the original file and not a version written out
        // again after parsing.
        QCOMPARE(kept.readAll(), damaged);
        prefs.setValue(u"gesture_settings"_s, u"{}"_s); // the run can still keep settings
        QVERIFY(prefs.flush().ok());
        PreferenceStore again(path);
        QVERIFY(again.open().ok());
        QCOMPARE(again.value(u"gesture_settings"_s), u"{}"_s);
    }

    void lastWriteWinsAndOddTextsSurviveTheFile()
    {
        QTemporaryDir dir;
        // The "sub" directory is not created here, so the store has to manage without it existing
        // beforehand.
        const QString path = dir.filePath(u"sub/p.ini"_s);
        // Each text holds something an INI file or QSettings may treat specially: commas and
        // semicolons, a leading @, quotes and backslashes, line breaks, a # or outer spaces. Real
        // values are JSON and user text, so all of these can occur.
        const QStringList texts = {uR"({"a":"x, y; z = w"})"_s, u"@Variant(abc)"_s, u"\"quoted\"\\back"_s,
                                   u"行一\n行二\t#not a comment"_s, u"  spaced  "_s};
        {
            PreferenceStore prefs(path);
            QVERIFY(prefs.open().ok());
            for (int i = 0; i < texts.size(); ++i)
                prefs.setValue(u"k%1"_s.arg(i), texts[i]);
            prefs.setValue(u"group"_s, u"first"_s);
            prefs.setValue(u"group"_s, u"second"_s);
            QCOMPARE(prefs.value(u"group"_s), u"second"_s); // in memory at once
        }                                                   // the file is written when the store goes
        PreferenceStore reopened(path);
        QVERIFY(reopened.open().ok());
        QCOMPARE(reopened.value(u"group"_s), u"second"_s);
        // The index rebuilds the keys k0 to k4, and each text must match exactly, including the
        // two spaces at either end of the last one.
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(reopened.value(u"k%1"_s.arg(i)), texts[i]);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is declared in a source file instead of a header.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
