/*
 * Checks the settings pages mostly through the models they build: a test fills a SettingsRig, asks
 * a page for its model, finds a tile by key and calls the tile's handler as a tap would. It then
 * reads what the rig gathered: saved JSON, log, notices, offered choices, routes and events, the
 * last being counted after rig.deliver(). A model shows one moment, so tests ask for a new one to
 * see the effect of a change. rig.store.restart() loads the settings again from what was saved,
 * which tells a saved change from one held in memory. The smaller tests feed tables of rows to
 * plain functions and need no rig.
 */
#include "SettingsRig.h"

#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/settings/AboutPages.h"
#include "pages/settings/CustomApiPages.h"
#include "pages/settings/CustomContent.h"
#include "pages/settings/DesktopLyricChannel.h"
#include "pages/settings/LibraryPages.h"
#include "pages/settings/Logout.h"
#include "pages/settings/LookPages.h"
#include "pages/settings/MakerAddresses.h"
#include "pages/settings/RelativeTime.h"
#include "pages/settings/SettingsHub.h"
#include "pages/settings/UpdateCheck.h"
#include "server/http/LastCustomApiRequest.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

// A row's value where QFETCH's declaration does not fit (inside an expression).
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

// Keeps the order of the tiles, so a comparison with a list of keys checks their order as well as
// their presence.
QStringList keysOf(const SettingsSection &s)
{
    QStringList out;
    for (const SettingsTile &t : s.tiles)
        out << t.key;
    return out;
}

// Counts what a page sends to the desktop lyric.
struct FakeDesktopLyric : DesktopLyricChannel {
    bool shown = false;
    bool inPage = false;
    // Holds the states sent while the lyric was shown; sends made while it is hidden leave no
    // trace.
    QList<DesktopLyricState> sent;
    int shows = 0, closes = 0;
    bool isShown() const override { return shown; }
    bool showDesktopLyric() override
    {
        ++shows;
        shown = true;
        return true;
    }
    void sendToDesktopLyric(const DesktopLyricState &state) override
    {
        if (shown)
            sent.append(state);
    }
    // Every call is counted, even one that changes nothing. With inPage true and force false,
    // closes goes up by one and shown stays true; a forced call hides the lyric in either case.
    void closeDesktopLyric(bool force) override
    {
        ++closes;
        if (!inPage || force)
            shown = false;
    }
    void setInSettingPage(bool on) override { inPage = on; }
    bool inSettingPage() const override { return inPage; }
};

// Numbers the lines from 1 and ends every one with a newline, so a count of 2 with the prefix "new
// " gives "new 1\nnew 2\n".
void writeLines(const QString &path, int count, const QByteArray &prefix = "line ")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i)
        f.write(prefix + QByteArray::number(i) + "\n");
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. The class has no fields, so tests pass nothing to each other except process-wide state such
// as the locale.
class TestSettingsPages : public QObject {
    Q_OBJECT
private slots:
    // The locale outlives a test, and some tests switch it to English halfway. Setting it back
    // before every test keeps the Chinese texts expected elsewhere valid, whatever ran before.
    void init() { setAppLocale(AppLocale::Zh); }

    void hubTilesByServerKind_data();
    void hubTilesByServerKind();
    void hubSwitchesSaveInOrder();
    void hubCacheLimitDialog();
    void hubConnectionText();
    void relativeTimes_data();
    void relativeTimes();

    void logoutStepsInOrder();
    void loginPrefill_data();
    void loginPrefill();

    void serverLinesSave_data();
    void serverLinesSave();
    void longAudioMinutes_data();
    void longAudioMinutes();
    void qualityLists_data();
    void qualityLists();
    void autoDownloadSources();

    void customApiSecretsStayInCredentialStore();
    void customApiDialogsSaveAtOnce();
    void pathReplacementPairs_data();
    void pathReplacementPairs();
    void headerLinesMaskSecrets_data();
    void headerLinesMaskSecrets();
    void lastRequestSections();

    void themeChoicesLogAndEvents();
    void themeOffsetStepper();
    void colourListsShowTheirColours_data();
    void colourListsShowTheirColours();
    void lyricStyleSizeLabel_data();
    void lyricStyleSizeLabel();
    void lyricsDragSendsEveryStepSavesOnce();
    void lyricsResetAndSwitch();
    void replayGainPage();
    void gestureSwitches();

    void customContentSave();
    void feedbackMail();
    void aboutPage();

    void latestLogTail_data();
    void latestLogTail();
    void latestLogPicksNewestName();

    void versionInfoFromJson_data();
    void versionInfoFromJson();
    void versionOrder_data();
    void versionOrder();
    void addressesAreHttps();
};

// The rows differ in what decides a tile: replayGain and incrementalSync appear for navidrome
// alone, serverLines goes away when the server is reached by a connect id, and cacheLimit goes
// away when caching while playing is off.
void TestSettingsPages::hubTilesByServerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("quickConnect");
    QTest::addColumn<bool>("cacheWhenPlaying");
    QTest::addColumn<QStringList>("transmission");
    QTest::addColumn<QStringList>("play");
    QTest::addColumn<QStringList>("library");
    const QStringList tx{"offline", "cacheWhenPlaying", "cacheLimit", "audioQuality", "autoDownload"};
    const QStringList txNoLimit{"offline", "cacheWhenPlaying", "audioQuality", "autoDownload"};
    QTest::newRow("navidrome") << int(ServerKind::navidrome) << QString() << true << tx
                               << QStringList{"loop", "autoPlay", "sleepTimer", "replayGain", "longAudio"}
                               << QStringList{"syncNow", "incrementalSync", "serverLines", "changePassword", "logout"};
    QTest::newRow("subsonic, no cache") << int(ServerKind::subsonic) << QString() << false << txNoLimit
                                        << QStringList{"loop", "autoPlay", "sleepTimer", "longAudio"}
                                        << QStringList{"syncNow", "serverLines", "changePassword", "logout"};
    QTest::newRow("audiostation by quickconnect") << int(ServerKind::audioStation) << QStringLiteral("myid") << true << tx
                                                  << QStringList{"loop", "autoPlay", "sleepTimer", "longAudio"}
                                                  << QStringList{"syncNow", "changePassword", "logout"};
}

void TestSettingsPages::hubTilesByServerKind()
{
    QFETCH(int, kind);
    QFETCH(QString, quickConnect);
    QFETCH(bool, cacheWhenPlaying);
    SettingsRig rig;
    rig.settings().serverConfig().apiType = ServerKind(kind);
    // The id is optional in the configuration. It is left unset for an empty column, so those rows
    // test a missing id and not an empty one.
    if (!quickConnect.isEmpty())
        rig.settings().serverConfig().synoConnectId = quickConnect;
    rig.settings().transformSettings().saveWhenStreaming = cacheWhenPlaying;
    // No hook is set, so building the model must not depend on any of them.
    SettingsHub hub(rig.deps(), {});
    const SettingsPageModel m = hub.model();
    // The sections are read by index below: 0 is transmission, 1 playback, 3 the library. For the
    // one at index 2 just the tile count is checked, which is the same for all three rows.
    QCOMPARE(m.sections.size(), 4);
    QCOMPARE(m.sections[0].title, QStringLiteral("传输与下载"));
    QCOMPARE(keysOf(m.sections[0]), FETCHED(QStringList, transmission));
    QCOMPARE(keysOf(m.sections[1]), FETCHED(QStringList, play));
    QCOMPARE(m.sections[2].tiles.size(), 8);
    QCOMPARE(keysOf(m.sections[3]), FETCHED(QStringList, library));
}

void TestSettingsPages::hubSwitchesSaveInOrder()
{
    SettingsRig rig;
    QStringList order;
    SettingsHub::Hooks hooks;
    // The check must see the saved setting.
    hooks.checkConnection = [&](bool force) {
        // Reads the saved JSON and not the settings in memory. "check:1:1" therefore means a
        // forced check that ran after offline mode had been written; a check made before the save
        // would give "check:1:0".
        order << QStringLiteral("check:%1:%2").arg(force).arg(rig.saved("transform_settings").value("forceOfflineMode").toBool());
    };
    hooks.isLibrarySyncRunning = [] { return true; };
    int syncs = 0;
    // A forced call adds 1 and an unforced one 100, so a total of 1 proves exactly one call, and a
    // forced one.
    hooks.syncLibrary = [&](bool force) { syncs += force ? 1 : 100; };
    SettingsHub hub(rig.deps(), hooks);
    int rebuilds = 0;
    connect(&hub, &SettingsHub::changed, [&] { ++rebuilds; });

    hub.model().tile("offline")->onToggle(true);
    QCOMPARE(order, QStringList{"check:1:1"});
    hub.model().tile("cacheWhenPlaying")->onToggle(false);
    // The limit tile depends on the switch just turned off, so it is missing from the next model.
    QVERIFY(!hub.model().tile("cacheLimit"));
    QCOMPARE(rig.saved("transform_settings").value("saveWhenStreaming").toBool(), false);
    hub.model().tile("loop")->onToggle(true);
    QCOMPARE(rig.saved("play_mode_settings").value("loopMode").toBool(), true);
    hub.model().tile("autoPlay")->onToggle(true);
    QCOMPARE(rig.saved("player_settings").value("autoPlayOnStart").toBool(), true);
    // One changed signal for each toggle so far: offline, cacheWhenPlaying, loop and autoPlay.
    QCOMPARE(rebuilds, 4);
    rig.deliver();
    QCOMPARE(rig.settingsEvents, 1); // only the loop switch posts

    // The incrementalSync and replayGain tiles used below exist for this server kind, as the table
    // of the first test shows.
    rig.settings().serverConfig().apiType = ServerKind::navidrome;
    hub.model().tile("incrementalSync")->onToggle(false);
    QCOMPARE(rig.saved("data_fetch_settings").value("incrementalSync").toBool(), false);

    // A running synchronisation disables Sync Now; a tap asks for a forced one.
    QVERIFY(!hub.model().tile("syncNow")->enabled);
    // Calls the handler directly, past the enabled flag. The flag is information for the view; the
    // handler does not test it and still starts a synchronisation.
    hub.model().tile("syncNow")->onTap();
    QCOMPARE(syncs, 1);
    hub.model().tile("replayGain")->onTap();
    QCOMPARE(rig.routes, QStringList{"/settings/replay_gain"});

    // A restart reads back every switch.
    rig.store.restart();
    QCOMPARE(rig.store.settings().transformSettings().forceOfflineMode, true);
    QCOMPARE(rig.store.settings().transformSettings().saveWhenStreaming, false);
    QCOMPARE(rig.store.settings().playModeSettings().loopMode, true);
    QCOMPARE(rig.store.settings().playerSettings().autoPlayOnStart, true);
    QCOMPARE(rig.store.settings().dataFetchSettings().incrementalSync, false);
}

void TestSettingsPages::hubCacheLimitDialog()
{
    SettingsRig rig;
    rig.settings().transformSettings().downloadLimit = 3; // not a choice: no check mark
    SettingsHub hub(rig.deps(), {});
    QCOMPARE(hub.model().tile("cacheLimit")->trailing, QStringLiteral("3 GB"));
    hub.model().tile("cacheLimit")->onTap();
    QCOMPARE(rig.choices.size(), 1);
    // The rig collects offered choices instead of showing them. Taking this one out makes the next
    // dialog the first in the list again.
    const OptionChoice c = rig.choices.takeFirst();
    // Nine entries from 2 GB to 512 GB fit doubling at every step: 2, 4, 8 and so on. Index 2,
    // chosen below, is 8 GB.
    QCOMPARE(c.items.size(), 9);
    QCOMPARE(c.items.first().label, QStringLiteral("2 GB"));
    QCOMPARE(c.items.last().label, QStringLiteral("512 GB"));
    for (const OptionItem &i : c.items)
        QCOMPARE(i.icon, char16_t(0));
    c.onChosen(2);
    QVERIFY(rig.log.contains(QStringLiteral("修改缓存限额为：8 GB")));
    QCOMPARE(rig.saved("transform_settings").value("downloadLimit").toInt(), 8);
    // The checked size again still logs and saves.
    hub.model().tile("cacheLimit")->onTap();
    const OptionChoice again = rig.choices.takeFirst();
    QCOMPARE(again.items[2].icon, checkGlyph());
    // Emptied so that the count of 1 below belongs to the second choice and not to the first.
    rig.log.clear();
    again.onChosen(2);
    QCOMPARE(rig.log.count(QStringLiteral("修改缓存限额为：8 GB")), 1);
}

void TestSettingsPages::hubConnectionText()
{
    SettingsRig rig;
    std::optional<QString> host;
    SettingsHub::Hooks hooks;
    // The hook reads the local variable at each call, so the test can change the host later
    // without building a new hub. An unset host is shown as unknown.
    hooks.currentServerHost = [&] { return host; };
    SettingsHub hub(rig.deps(), hooks);
    QCOMPARE(hub.connectionText(), QStringLiteral("当前连接地址: 未知"));
    host = QStringLiteral("http://backup/");
    // 300 seconds before the rig's clock, which gives the "5 minutes" below. Until a fetch time is
    // stored, the text has no second line.
    rig.settings().dataFetchSettings().lastFetchTimeOfSong = rig.clock.now().addSecs(-300);
    QCOMPARE(hub.connectionText(), QStringLiteral("当前连接地址: http://backup/\n数据同步于: 5 分钟前"));
    setAppLocale(AppLocale::En);
    // The same hub answers in the new language, so the text is put together at each call and not
    // kept.
    QCOMPARE(hub.connectionText(), QStringLiteral("Current server: http://backup/\nData synced at: 5 minutes ago"));
}

void TestSettingsPages::relativeTimes_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("now") << 5LL << "刚刚" << "just now";
    // A time in the future, as after a clock change, reads as just now and not as a negative span.
    QTest::newRow("future") << -500LL << "刚刚" << "just now";
    QTest::newRow("one minute") << 60LL << "1 分钟前" << "a minute ago";
    // 10805 seconds are 3 hours and 5 seconds; the rest is dropped, not rounded up.
    QTest::newRow("hours") << 3 * 3600LL + 5 << "3 小时前" << "3 hours ago";
    QTest::newRow("a day") << 86400LL << "1 天前" << "a day ago";
    // 65 days hold two whole months of about 30 days, with the remainder dropped. In the same way
    // the 800 days below hold two whole years.
    QTest::newRow("months") << 65 * 86400LL << "2 个月前" << "2 months ago";
    QTest::newRow("years") << 800 * 86400LL << "2 年前" << "2 years ago";
}

void TestSettingsPages::relativeTimes()
{
    QFETCH(qint64, secondsAgo);
    // A fixed moment, so the results do not depend on the day the test runs.
    const QDateTime now(QDate(2025, 1, 1), QTime(12, 0));
    QCOMPARE(relativeTimeText(now.addSecs(-secondsAgo), now, AppLocale::Zh), FETCHED(QString, zh));
    QCOMPARE(relativeTimeText(now.addSecs(-secondsAgo), now, AppLocale::En), FETCHED(QString, en));
}

// Every hook adds a word to one list, so the list shows the order of the steps: login mode on,
// player paused, check timer cancelled, login page opened.
void TestSettingsPages::logoutStepsInOrder()
{
    SettingsRig rig;
    ServerConfig &c = rig.settings().serverConfig();
    c.apiType = ServerKind::navidrome;
    c.mainHost = QStringLiteral("http://music.local/");
    c.username = QStringLiteral("ana");
    c.password = QStringLiteral("s3cret");
    // An empty queue is enough to create the saved entry whose removal is checked later.
    rig.settings().saveLastPlaylist(SavedPlayQueue{});
    QVERIFY(rig.hasSaved("last_playlist"));
    QStringList order;
    LogoutFlow::Hooks hooks;
    hooks.setLoginMode = [&](bool on) { order << QStringLiteral("loginMode:%1").arg(on); };
    hooks.pauseLocalPlayer = [&]() -> QCoro::Task<> {
        order << QStringLiteral("pause");
        co_return;
    };
    // Looks at the store at the moment of the call. The word "cancel" can appear only if the saved
    // queue was removed before the timer was cancelled.
    hooks.cancelCheckTimer = [&] { order << (rig.hasSaved("last_playlist") ? "cancel-before-clear" : "cancel"); };
    hooks.goToRoute = [&](const QString &l) { order << l; };
    QWidget *shown = nullptr;
    hooks.showDialog = [&](QWidget *w) { shown = w; };
    LogoutFlow flow(rig.settings(), rig.dialogs, hooks);
    flow.showLogoutConfirm();
    QVERIFY(shown);
    // The message promises that the data goes after the next successful login, which is why the
    // test ends by checking that the configuration is still there and marked as logged out.
    QVERIFY(LogoutFlow::confirmMessage().endsWith(QStringLiteral("（数据将在下次登录成功后清除。）")));
    // The hook received the dialog and nothing else takes it over here, so the test deletes it.
    delete shown;
    QVERIFY(order.isEmpty()); // showing asks, nothing more
    bool done = false;
    // The coroutine gets its objects as parameters and captures nothing. Captures live in the
    // lambda object, which is gone after this statement while the coroutine is still suspended;
    // its parameters are kept in the coroutine itself.
    [](LogoutFlow &f, bool &d) -> QCoro::Task<> {
        co_await f.confirmLogout();
        d = true;
    }(flow, done);
    // closeDialog waits for the hide animation on the fake clock.
    for (int i = 0; i < 10 && !done; ++i) {
        // Gives the flow at most ten steps of 100 ms, one second of fake time. Processing events
        // after each step lets whatever the clock released carry on.
        rig.clock.advance(std::chrono::milliseconds(100));
        QCoreApplication::processEvents();
    }
    QVERIFY(done);
    // Checked before the entries are read, since indexing past the end of a QList is not allowed.
    // A failed comparison leaves the test here.
    QCOMPARE(order.size(), 4);
    QCOMPARE(order[0], QStringLiteral("loginMode:1"));
    QCOMPARE(order[1], QStringLiteral("pause"));
    QCOMPARE(order[2], QStringLiteral("cancel"));
    QVERIFY(order[3].startsWith(QStringLiteral("/login?kind=1&address=http")));
    QVERIFY(!order[3].contains(QStringLiteral("s3cret"))); // never in a location
    // The queue has to be gone from memory too, not just from the store.
    QVERIFY(!rig.settings().lastPlaylist());
    // The configuration is kept for the next login, marked as logged out
    // in what the next start reads, so that login still clears the data.
    QCOMPARE(rig.settings().serverConfig().username, std::optional<QString>(QStringLiteral("ana")));
    // From here on the settings hold what was written, so loggedOut and the host are those that
    // the next start would see.
    rig.store.restart();
    QVERIFY(rig.settings().serverConfig().loggedOut);
    QCOMPARE(rig.settings().serverConfig().mainHost, std::optional<QString>(QStringLiteral("http://music.local/")));
}

// With both an id and a host present, the id becomes the address; the host is used when no id is
// set. All three rows have the same host, so the middle one proves which of them wins.
void TestSettingsPages::loginPrefill_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("connectId");
    QTest::addColumn<QString>("address");
    QTest::newRow("navidrome") << int(ServerKind::navidrome) << QString() << "http://h/";
    QTest::newRow("audiostation id") << int(ServerKind::audioStation) << "qcid" << "qcid";
    QTest::newRow("audiostation host") << int(ServerKind::audioStation) << QString() << "http://h/";
}

void TestSettingsPages::loginPrefill()
{
    QFETCH(int, kind);
    QFETCH(QString, connectId);
    ServerConfig c;
    c.apiType = ServerKind(kind);
    c.mainHost = QStringLiteral("http://h/");
    if (!connectId.isEmpty())
        c.synoConnectId = connectId;
    const LoginPrefill p = LoginPrefill::fromConfig(c);
    QCOMPARE(p.address, FETCHED(QString, address));
    // The configuration has no user name or password, and the prefill turns the missing values
    // into empty texts for the fields.
    QCOMPARE(p.username, QString());
    QCOMPARE(p.password, QString());
}

void TestSettingsPages::serverLinesSave_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("mainAfter");
    QTest::addColumn<QString>("backupAfter");
    QTest::newRow("no scheme") << "music.local:4533" << "" << true << "http://music.local:4533/" << "";
    QTest::newRow("backup of blanks") << "https://a/" << "   " << true << "https://a/" << "";
    QTest::newRow("both") << "http://a" << "b.example" << true << "http://a/" << "http://b.example/";
    // A blank main address refuses the whole save, even though the backup beside it is good.
    QTest::newRow("blank main") << "  " << "b.example" << false << "" << "";
}

void TestSettingsPages::serverLinesSave()
{
    QFETCH(QString, main);
    QFETCH(QString, backup);
    QFETCH(bool, saved);
    SettingsRig rig;
    // A value from before, used to prove that a refused save leaves the backup in memory as it
    // was.
    rig.settings().serverConfig().bakHost = QStringLiteral("http://old/");
    ServerLinesSettingsPage page(rig.deps());
    page.setMainText(main);
    page.setBackupText(backup);
    QCOMPARE(page.save(), saved);
    // A refusal shows an error notice and writes nothing, so the expected addresses of that row
    // are not looked at.
    if (!saved) {
        QCOMPARE(rig.notices.kind(), NoticeState::Kind::error);
        QVERIFY(!rig.hasSaved("library_settings"));
        QCOMPARE(rig.settings().serverConfig().bakHost, std::optional<QString>(QStringLiteral("http://old/")));
        return;
    }
    // The page puts the completed addresses back into its own fields, so the user sees the form
    // that was saved.
    QCOMPARE(page.mainText(), FETCHED(QString, mainAfter));
    QCOMPARE(page.backupText(), FETCHED(QString, backupAfter));
    QCOMPARE(rig.saved("library_settings").value("mainHost").toString(), page.mainText());
    QCOMPARE(rig.notices.text(), QStringLiteral("保存成功"));
}

void TestSettingsPages::longAudioMinutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("toast");
    QTest::newRow("3 accepted") << "3" << 3 << false;
    // The smallest accepted value is 3. Below it the number in force, 7 in these tests, stays and
    // an info notice tells the user.
    QTest::newRow("2 refused") << "2" << 7 << true;
    QTest::newRow("007") << "007" << 7 << false;
    QTest::newRow("15") << "15" << 15 << false;
    // Blank text and text that is no number also leave the 7 in place, but without a notice.
    QTest::newRow("blank keeps") << "" << 7 << false;
    QTest::newRow("not a number") << "1a" << 7 << false;
}

void TestSettingsPages::longAudioMinutes()
{
    QFETCH(QString, text);
    SettingsRig rig;
    LongAudioSettingsPage page(rig.deps());
    page.onLongAudioMinutesChanged(text);
    QCOMPARE(rig.settings().playerSettings().longAudioMinDuration, FETCHED(int, stored));
    QCOMPARE(rig.notices.kind() == NoticeState::Kind::info, FETCHED(bool, toast));
    rig.store.restart();
    // The restart proves that an accepted number was written and that a refused one did not reach
    // the store.
    QCOMPARE(rig.store.settings().playerSettings().longAudioMinDuration, FETCHED(int, stored));
}

// A key is "quality:" followed by the number of the enum value. The page has its own order, not
// that of the numbers: 4 stands between 1 and 2.
void TestSettingsPages::qualityLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("aac");
    QTest::newRow("navidrome") << int(ServerKind::navidrome) << int(AudioQuality::high)
                               << QStringList{"quality:0", "quality:1", "quality:4", "quality:2", "quality:3"}
                               << "quality:1" << true;
    // The stored quality is not among the two offered for this server, so no entry has a check
    // mark.
    QTest::newRow("audiostation") << int(ServerKind::audioStation) << int(AudioQuality::high)
                                  << QStringList{"quality:0", "quality:5"} << "" << false;
}

void TestSettingsPages::qualityLists()
{
    QFETCH(int, kind);
    SettingsRig rig;
    rig.settings().serverConfig().apiType = ServerKind(kind);
    rig.settings().transformSettings().wifiOnlineAudioQuality = AudioQuality(FETCHED(int, stored));
    AudioQualitySettingsPage page(rig.deps());
    const SettingsPageModel m = page.model();
    QCOMPARE(keysOf(m.sections[0]), FETCHED(QStringList, keys));
    QString checked;
    for (const SettingsTile &t : m.sections[0].tiles)
        if (t.checkMark)
            checked = t.key;
    QCOMPARE(checked, FETCHED(QString, checked));
    QCOMPARE(bool(m.tile("aac")), FETCHED(bool, aac));
    // The first entry is quality:0 for both servers, so the saved number is 0 in either row.
    m.sections[0].tiles.first().onTap();
    QCOMPARE(rig.saved("transform_settings").value("wifiOnlineAudioQuality").toInt(), 0);
    // The entry at index 1 is quality:5 here, which this server's list calls "标准".
    if (kind == int(ServerKind::audioStation))
        QCOMPARE(m.sections[0].tiles[1].title, QStringLiteral("标准"));
}

void TestSettingsPages::autoDownloadSources()
{
    SettingsRig rig;
    // The list with this id is the server's favourites. It gets no tile of its own below, although
    // it is among the playlists handed to the page.
    rig.settings().serverConfig().favoriteSongListId = QStringLiteral("fav");
    // Names a playlist that the page does not know. It gets no tile, and switching other sources
    // must not drop it from the stored list.
    rig.settings().transformSettings().autoDownloadSongTypes = QStringList{"song_list=gone"};
    AutoDownloadSettingsPage page(rig.deps());
    // Until the playlists arrive the page offers just the two fixed sources.
    QCOMPARE(keysOf(page.model().sections[0]), (QStringList{"starred_music", "frequently_song"}));
    SongList a, fav;
    a.id = QStringLiteral("p1");
    a.name = QStringLiteral("Road");
    fav.id = QStringLiteral("fav");
    page.setPlaylists({a, fav});
    const SettingsPageModel m = page.model();
    QCOMPARE(keysOf(m.sections[0]), (QStringList{"starred_music", "frequently_song", "song_list=p1"}));
    QVERIFY(!m.sections[0].tiles.last().description.isEmpty());
    // Both handlers come from the same model. The second must add to the settings as they are by
    // then; working from the list the model was built with would lose the first change.
    m.tile("song_list=p1")->onToggle(true);
    m.tile("starred_music")->onToggle(true);
    // New sources are appended in the order they were switched on, behind the entry that was there
    // before.
    QCOMPARE(rig.saved("transform_settings").value("autoDownloadSongTypes").toArray().toVariantList(),
             (QVariantList{"song_list=gone", "song_list=p1", "starred_music"}));
    page.model().tile("song_list=p1")->onToggle(false);
    QCOMPARE(rig.settings().transformSettings().autoDownloadSongTypes, (QStringList{"song_list=gone", "starred_music"}));
    rig.settings().serverConfig().apiType = ServerKind::audioStation;
    // This server kind has no source for frequently played songs, so that tile goes while the
    // playlist stays.
    QCOMPARE(keysOf(page.model().sections[0]), (QStringList{"starred_music", "song_list=p1"}));
}

void TestSettingsPages::customApiSecretsStayInCredentialStore()
{
    SettingsRig rig;
    CustomApiSettingsPage page(rig.deps(), nullptr);
    // The save action exists only while there is an edit to save, so a fresh page has none.
    QVERIFY(!page.model().action("save"));
    QVERIFY(page.model().tile("authentication")->masked);
    page.edit(CustomApiSettingsPage::Field::authentication, QStringLiteral("Bearer TOPSECRET1"));
    page.edit(CustomApiSettingsPage::Field::lyricUrl, QStringLiteral("https://lyrics.example/api/lyrics"));
    // Set directly in the settings, not through the page. The key tile used next belongs to this
    // translation service.
    rig.settings().customApiSettings().translationType = TranslationType::baidu;
    QVERIFY(page.model().tile("translationAppKey")->masked);
    page.edit(CustomApiSettingsPage::Field::translationAppKey, QStringLiteral("APPKEY2"));
    page.edit(CustomApiSettingsPage::Field::songDetailPathRegex, QStringLiteral("/music,/web"));
    // The stored text is a comma pair; the tile shows it split, as "from -> to".
    QCOMPARE(page.model().tile("songDetailPathRegex")->description, QStringLiteral("/music -> /web"));
    QVERIFY(page.model().action("save"));
    page.model().action("save")->onTap();
    QVERIFY(!page.isChanged());
    // Taken as raw text and not as parsed JSON, so a secret would be found under whatever key it
    // was written.
    const QString stored = rig.store.preferences().value("custom_api");
    QVERIFY(stored.contains(QStringLiteral("lyrics.example")));
    QVERIFY(!stored.contains(QStringLiteral("TOPSECRET1")));
    QVERIFY(!stored.contains(QStringLiteral("APPKEY2")));
    QVERIFY(!rig.log.contains(QStringLiteral("TOPSECRET1")));
    QCOMPARE(rig.store.credentials().value(CredentialStore::customApiAuthenticationEntry),
             std::optional<QString>(QStringLiteral("Bearer TOPSECRET1")));
    rig.store.restart();
    // The key is missing from the saved preferences, so the value that returns after a restart has
    // to come from the credential store.
    QCOMPARE(rig.store.settings().customApiSettings().translationAppKey, std::optional<QString>(QStringLiteral("APPKEY2")));
    // An emptied field removes the stored secret.
    CustomApiSettingsPage again(rig.deps(), nullptr);
    QCOMPARE(again.fieldText(CustomApiSettingsPage::Field::authentication), QStringLiteral("Bearer TOPSECRET1"));
    // An empty text means no secret: saving removes the entry altogether instead of storing an
    // empty one, as the comparison with nullopt shows.
    again.edit(CustomApiSettingsPage::Field::authentication, QString());
    again.save();
    QCOMPARE(rig.store.credentials().value(CredentialStore::customApiAuthenticationEntry), std::nullopt);
}

void TestSettingsPages::customApiDialogsSaveAtOnce()
{
    SettingsRig rig;
    CustomApiSettingsPage page(rig.deps(), nullptr);
    page.edit(CustomApiSettingsPage::Field::coverUrl, QStringLiteral("https://covers/")); // unsaved edit
    page.model().tile("translationType")->onTap();
    QCOMPARE(rig.choices.size(), 1);
    QCOMPARE(rig.choices[0].items.size(), 3);
    // With nothing chosen yet the check mark is on the first entry.
    QCOMPARE(rig.choices[0].items[0].icon, checkGlyph());
    rig.choices.takeFirst().onChosen(2);
    QVERIFY(rig.log.contains(QStringLiteral("修改翻译接口为：百度翻译")));
    QCOMPARE(rig.saved("custom_api").value("translationType").toInt(), 2);
    // The pending cover address must stay out of this save. A missing key and a null value both
    // count as not saved.
    QVERIFY(!rig.saved("custom_api").contains("coverUrl") || rig.saved("custom_api").value("coverUrl").isNull());
    QVERIFY(page.model().tile("translationAppId"));
    page.model().tile("targetLanguage")->onTap();
    rig.choices.takeFirst().onChosen(1);
    QVERIFY(rig.log.contains(QStringLiteral("修改翻译语言为：英文")));
    // Changed behind the page's back. The page reads the service from the settings each time it
    // builds a model, so the tile is gone at once.
    rig.settings().customApiSettings().translationType = TranslationType::google;
    QVERIFY(!page.model().tile("translationAppId"));
    page.model().tile("preferServerApi")->onToggle(false);
    QCOMPARE(rig.saved("custom_api").value("preferServerApi").toBool(), false);
    QVERIFY(page.isChanged()); // the text edit is still pending
}

// The first comma without a backslash splits the text. A comma after a backslash is an ordinary
// character, and the backslash is dropped. The doubled backslashes below are C++ escapes for a
// single one.
void TestSettingsPages::pathReplacementPairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("no comma") << "/music/x" << "/music/x" << "";
    QTest::newRow("plain") << "/a,/b" << "/a" << "/b";
    QTest::newRow("leading comma") << ",/b" << "" << "/b";
    // The text is a\,b,c. The first comma is escaped and stays in the first part, giving "a,b";
    // the next one splits, which leaves "c".
    QTest::newRow("escaped then split") << "a\\,b,c" << "a,b" << "c";
    QTest::newRow("escaped in to") << "a,b\\,c" << "a" << "b,c";
    // The first comma splits, and everything after it belongs to the second part: "a" and "b,c".
    QTest::newRow("second comma stays") << "a,b,c" << "a" << "b,c";
    QTest::newRow("only escaped") << "a\\,b" << "a,b" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestSettingsPages::pathReplacementPairs()
{
    QFETCH(QString, text);
    // FETCHED turns its second argument into text, so from and to name the table columns there and
    // these two variables elsewhere.
    const auto [from, to] = parsePathReplacementPair(text);
    QCOMPARE(from, FETCHED(QString, from));
    QCOMPARE(to, FETCHED(QString, to));
}

void TestSettingsPages::headerLinesMaskSecrets_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("lines");
    // Values of a repeated name are joined on one line, as in "1, 2", while a cookie value is
    // replaced by a mask.
    QTest::newRow("plain and several values")
        << QStringList{"Accept", "Set-Cookie", "X-Multi", "X-Multi"} << QStringList{"*/*", "a=1", "1", "2"}
        << "Accept: */*\nSet-Cookie: ***\nX-Multi: 1, 2";
    // The two spellings count as one header and share a line under the first one. A name that
    // merely contains the word for authentication is masked as well.
    QTest::newRow("authorization in any case") << QStringList{"authorization", "AUTHORIZATION", "X-Auth-Token"}
                                               << QStringList{"Bearer x", "Basic y", "t"}
                                               << "authorization: ***, ***\nX-Auth-Token: ***";
    QTest::newRow("none") << QStringList{} << QStringList{} << "";
}

void TestSettingsPages::headerLinesMaskSecrets()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    HttpHeaders headers;
    // Names and values belong together by index, so a row needs lists of equal length.
    for (int i = 0; i < names.size(); ++i)
        headers.add(names[i].toUtf8(), values[i].toUtf8());
    const QString lines = headerLines(headers);
    // The row is written with a mask for each value, but headerLines gives one mask for all values
    // of a secret header. The expected text is therefore shortened first: "authorization: ***,
    // ***" becomes "authorization: ***".
    QCOMPARE(lines, FETCHED(QString, lines).replace(QStringLiteral("***, ***"), QStringLiteral("***")));
}

void TestSettingsPages::lastRequestSections()
{
    LastCustomApiRequest request;
    CustomApiExchange failed;
    failed.method = QStringLiteral("GET");
    // The address carries a token and the header below a credential. Both are kept in the
    // exchange, and the page has to hide them when it builds its text.
    failed.url = QStringLiteral("https://lyrics.example/api?title=a&token=abc123");
    failed.requestHeaderList.add("Authorization", "Bearer LEAK");
    request.setExchange(failed);
    LastRequestInfoPage page(request);
    SettingsPageModel m = page.model();
    QCOMPARE(m.sections.size(), 3); // address, method, request headers
    QVERIFY(!m.tile("url")->text.contains(QStringLiteral("abc123")));
    QVERIFY(!m.tile("requestHeaders")->text.contains(QStringLiteral("LEAK")));

    // Adds a status, a reply and response headers to the same request. Each brings its own
    // section, so the count goes from 3 to 6 after a refresh.
    CustomApiExchange ok = failed;
    ok.statusCode = 200;
    ok.replyText = QStringLiteral("[lyric]");
    ok.responseHeaders = HttpHeaders{{"Content-Type", "text/plain"}};
    request.setExchange(ok);
    QCOMPARE(page.model().sections.size(), 3); // does not follow by itself
    page.model().action("refresh")->onTap();
    // The model taken earlier still describes the failed exchange, so it is replaced after the
    // refresh.
    m = page.model();
    QCOMPARE(m.sections.size(), 6);
    QCOMPARE(m.tile("status")->text, QStringLiteral("200"));
    QCOMPARE(m.tile("responseHeaders")->text, QStringLiteral("Content-Type: text/plain"));
}

void TestSettingsPages::themeChoicesLogAndEvents()
{
    SettingsRig rig;
    int applied = 0;
    // The first hook is called when the theme has to be applied; the second supplies the theme's
    // colour, which the colour tile shows while none is stored.
    ThemeSettingsPage page(rig.deps(), {[&] { ++applied; }, [] { return 0xFF112233u; }});
    QCOMPARE(*page.model().tile("primaryColor")->trailingColour, 0xFF112233u);
    page.model().tile("themeType")->onTap();
    rig.choices.takeFirst().onChosen(int(ThemeType::defaultTheme));
    QCOMPARE(themeModeFor(rig.settings().themeSettings().themeType), ThemeMode::dark);
    QVERIFY(rig.log.contains(QStringLiteral("修改主题为：默认主题")));
    page.model().tile("primaryColor")->onTap();
    OptionChoice colours = rig.choices.takeFirst();
    QCOMPARE(colours.items.size(), 12);
    colours.onChosen(0);
    // The first entry has no colour of its own. Choosing it saves null, which means that the theme
    // decides.
    QVERIFY(rig.saved("theme_settings").value("primaryColor").isNull());
    // Applied once for the theme type and once for the colour.
    QCOMPARE(applied, 2);
    page.model().tile("coverStyle")->onTap();
    rig.choices.takeFirst().onChosen(1);
    page.model().tile("homeSuggestionType")->onTap();
    rig.choices.takeFirst().onChosen(1);
    page.model().tile("showHomeSuggestion")->onToggle(true);
    page.model().tile("powerSave")->onToggle(false);
    rig.deliver();
    // Six settings were changed since the start, and the other four post no such event.
    QCOMPARE(rig.settingsEvents, 2); // cover style and battery save
    QVERIFY(rig.log.contains(QStringLiteral("修改封面样式：方形")));
    QVERIFY(rig.log.contains(QStringLiteral("修改推荐类型为：专辑")));
    rig.store.restart();
    const ThemeSettings &t = rig.store.settings().themeSettings();
    QCOMPARE(t.albumCoverStyle, AlbumCoverStyle::square);
    QCOMPARE(t.homeSuggestionType, HomeSuggestionType::album);
    QCOMPARE(t.showHomeSuggestion, true);
    QCOMPARE(t.powerSaveMode, false);
}

void TestSettingsPages::colourListsShowTheirColours_data()
{
    QTest::addColumn<bool>("lyric");
    QTest::addColumn<int>("storedIndex"); // -1: none (the theme's colour)
    QTest::newRow("theme, default") << false << -1;
    QTest::newRow("theme, stored") << false << 3;
    QTest::newRow("lyric, primary") << true << -1;
    QTest::newRow("lyric, stored") << true << 5;
}

// Every colour entry carries its colour; the entry without one shows the
// theme's colour of the moment, and the check sits on the stored one.
void TestSettingsPages::colourListsShowTheirColours()
{
    QFETCH(bool, lyric);
    QFETCH(int, storedIndex);
    constexpr quint32 primary = 0xFF112233u;
    SettingsRig rig;
    const QList<ColourChoice> choices = lyric ? lyricColourChoices() : primaryColourChoices();
    // Both fields have the same type, so the condition yields the field itself and not a copy.
    // Writing to stored changes the settings that the dialogs read.
    auto &stored = lyric ? rig.settings().themeSettings().playingLyricColor : rig.settings().themeSettings().primaryColor;
    stored = std::nullopt;
    if (storedIndex >= 0) {
        QVERIFY(choices[storedIndex].argb);
        // An opaque colour has its top bit set. Widened to 64 bits it stays a positive number.
        stored = qint64(*choices[storedIndex].argb);
    }
    ThemeSettingsPage theme(rig.deps(), {{}, [] { return primary; }});
    LyricStyleSettingsPage lyricPage(rig.deps(), [] { return primary; });
    const OptionChoice c = lyric ? lyricPage.lyricColourDialog() : theme.primaryColourDialog();
    QCOMPARE(c.items.size(), choices.size());
    // -1 means that no entry has a check mark, so a dialog without one fails the last comparison.
    int checked = -1;
    for (int i = 0; i < c.items.size(); ++i) {
        const OptionItem &item = c.items[i];
        QVERIFY2(item.colour, qPrintable(item.label));
        // An entry without a colour of its own has to show what the hook returned.
        QCOMPARE(item.colour->rgba(), choices[i].argb ? *choices[i].argb : primary);
        if (item.icon)
            checked = i;
    }
    // The entry without a colour is the default. If the list had none, this would be the list's
    // size, which no checked index can equal.
    const int defaultIndex = int(std::find_if(choices.begin(), choices.end(), [](const ColourChoice &e) { return !e.argb; })
                                 - choices.begin());
    QCOMPARE(checked, storedIndex >= 0 ? storedIndex : defaultIndex);
}

void TestSettingsPages::themeOffsetStepper()
{
    SettingsRig rig;
    ThemeSettingsPage page(rig.deps(), {});
    // A missing handler marks the end of the range. At the start the offset is at its lowest, so
    // there is nothing to decrease.
    QVERIFY(!page.model().tile("offset")->onDecrease);
    for (int i = 0; i < 5; ++i)
        page.model().tile("offset")->onIncrease();
    // Five steps reach 50, the upper end, where the increase handler disappears and decrease is
    // available.
    QCOMPARE(page.model().tile("offset")->number, 50);
    QVERIFY(!page.model().tile("offset")->onIncrease);
    QVERIFY(page.model().tile("offset")->onDecrease);
    rig.deliver();
    // Each step posts its own event; steps are not gathered into one.
    QCOMPARE(rig.settingsEvents, 5);
    QCOMPARE(rig.saved("theme_settings").value("musicControllerOffset").toInt(), 50);
}

void TestSettingsPages::lyricStyleSizeLabel_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("checked");
    QTest::newRow("default") << 16.0 << "默认" << 0;
    QTest::newRow("large") << 20.0 << "大" << 3;
    // 17 is not among the offered sizes. The tile falls back to the default's label, yet the
    // dialog checks no entry, so the odd value is not passed off as a choice.
    QTest::newRow("odd size") << 17.0 << "默认" << -1;
}

void TestSettingsPages::lyricStyleSizeLabel()
{
    QFETCH(double, size);
    SettingsRig rig;
    rig.settings().themeSettings().playingLyricTextSize = size;
    LyricStyleSettingsPage page(rig.deps(), [] { return 0xFF013C6Bu; });
    QCOMPARE(page.model().tile("fontSize")->trailing, FETCHED(QString, label));
    page.model().tile("fontSize")->onTap();
    const OptionChoice c = rig.choices.takeFirst();
    int checked = -1;
    for (int i = 0; i < c.items.size(); ++i)
        if (c.items[i].icon)
            checked = i;
    QCOMPARE(checked, FETCHED(int, checked));
    rig.settings().themeSettings().playingLyricColor = std::nullopt;
    // Without a stored colour the current line takes the one supplied by the page's hook.
    QCOMPARE(page.currentLineColour(), 0xFF013C6Bu);
    page.model().tile("ignoreEmptyLine")->onToggle(false);
    QCOMPARE(rig.notices.text(), QStringLiteral("操作成功"));
    // This switch confirms with a notice but writes no log line, unlike the choices that log their
    // new value.
    QVERIFY(!rig.log.contains(QStringLiteral("忽略")));
}

void TestSettingsPages::lyricsDragSendsEveryStepSavesOnce()
{
    SettingsRig rig;
    // Switched on before the page exists, so that opening the page shows the lyric by itself.
    rig.settings().playerSettings().enableDesktopLyric = true;
    rig.settings().savePlayerSettings();
    // The stored text before the drag. Comparing with it after every step reveals any write,
    // whatever field it touched.
    const QString before = rig.store.preferences().value("player_settings");
    FakeDesktopLyric channel;
    int writes = 0;
    {
        // The page lives in this inner block, so the checks after it see what its destruction did
        // to the channel. The last hook returns 700, from which the page derives an offset maximum
        // of 600.
        LyricsSettingsPage page(rig.deps(), channel, {[] { return true; }, [] { return false; }, [] { return 700; }});
        QCOMPARE(channel.shows, 1);
        QVERIFY(channel.inPage);
        QCOMPARE(page.offsetMaximum(), 600.0);
        for (int i = 0; i < 100; ++i) {
            page.setOffset(10 + i);
            // The steps are 50 ms apart and the drag lasts 5 seconds of fake time without a write.
            // The save therefore waits for a pause and is put off by each new step.
            rig.clock.advance(std::chrono::milliseconds(50));
            if (rig.store.preferences().value("player_settings") != before)
                ++writes;
        }
        // Every step reaches the lyric at once, although nothing is saved yet.
        QCOMPARE(channel.sent.size(), 100);
        QCOMPARE(writes, 0);
        QVERIFY(channel.sent.last().useLastLyric);
        QVERIFY(channel.sent.last().inSettingPage);
        // The last step is i = 99, so the offset is 10 + 99 = 109.
        QCOMPARE(channel.sent.last().playerSettings->desktopLyricOffset, 109.0);
        // One second without a step is enough for the delayed save to run.
        rig.clock.advance(std::chrono::milliseconds(1000));
        QCOMPARE(rig.saved("player_settings").value("desktopLyricOffset").toDouble(), 109.0);
        // A stored height above the window's still fits the slider.
        rig.settings().playerSettings().desktopLyricOffset = 900;
        // The maximum grows from 600 to the stored 900, so the slider can show the stored value.
        QCOMPARE(page.offsetMaximum(), 900.0);
    }
    // Destroying the page ends the in-page mark and asks the lyric to close, so neither outlasts
    // the page.
    QVERIFY(!channel.inPage);
    QVERIFY(channel.closes >= 1);
}

void TestSettingsPages::lyricsResetAndSwitch()
{
    SettingsRig rig;
    FakeDesktopLyric channel;
    LyricsSettingsPage page(rig.deps(), channel, {});
    // With the desktop lyric off there is just the one section, and opening the page shows
    // nothing.
    QCOMPARE(page.model().sections.size(), 1);
    QCOMPARE(channel.shows, 0);
    page.model().tile("lockLyric")->onToggle(true);
    page.model().tile("desktopLyric")->onToggle(true);
    QVERIFY(channel.shown);
    QCOMPARE(page.model().sections.size(), 2);
    // The colour and the size are moved away from their defaults, so that the reset below has
    // something to undo.
    page.pickColour(0xFF3897F1);
    page.setTextSize(30);
    // The action of this section is the reset. It restores the size to 14 and the colour to white
    // but leaves the lock switch alone.
    page.model().section(QStringLiteral("桌面歌词"))->onAction();
    const PlayerSettings &p = rig.settings().playerSettings();
    QCOMPARE(p.desktopLyricTextSize, 14.0);
    // The colour is kept as a 64-bit number: opaque white is 4294967295, which does not fit a
    // 32-bit int.
    QCOMPARE(p.desktopLyricTextColor, 0xFFFFFFFFLL);
    QCOMPARE(p.enableLockLyric, true); // not reset
    QCOMPARE(rig.saved("player_settings").value("desktopLyricTextSize").toDouble(), 14.0);
    page.model().tile("desktopLyric")->onToggle(false);
    // While inPage is set, the fake hides the lyric only on a forced close; an unforced one would
    // leave shown true.
    QVERIFY(!channel.shown);
    QCOMPARE(page.model().sections.size(), 1);
    rig.store.restart();
    QCOMPARE(rig.store.settings().playerSettings().enableLockLyric, true);
    QCOMPARE(rig.store.settings().playerSettings().enableDesktopLyric, false);
}

void TestSettingsPages::replayGainPage()
{
    SettingsRig rig;
    ReplayGainSettingsPage page(rig.deps());
    // While replay gain is off, the page has nothing but its main switch.
    QCOMPARE(page.model().tileCount(), 1);
    page.model().tile("enable")->onToggle(true);
    SettingsPageModel m = page.model();
    QCOMPARE(m.tile("preferAlbum")->checked, true);
    QCOMPARE(m.tile("preferTrack")->checked, false);
    // The two preferences exclude each other: turning one on turns the other off, which the next
    // model shows.
    m.tile("preferTrack")->onToggle(true);
    m = page.model();
    QCOMPARE(m.tile("preferAlbum")->checked, false);
    QCOMPARE(m.tile("preferTrack")->checked, true);
    rig.deliver();
    QCOMPARE(rig.volumeEvents, 2);
    const QString before = rig.store.preferences().value("replay_gain_settings");
    for (int i = 0; i < 30; ++i)
        m.tile("preamp")->onSlide(i * 0.1);
    // Sliding alone changes nothing in the store; the write waits for the end of the slide.
    QCOMPARE(rig.store.preferences().value("replay_gain_settings"), before);
    m.tile("preamp")->onSlideEnd();
    // The last of the thirty values is 29 * 0.1. QCOMPARE compares doubles with a small tolerance,
    // so the rounding error of that product does not matter.
    QCOMPARE(rig.saved("replay_gain_settings").value("preAmplification").toDouble(), 2.9);
    rig.deliver();
    // The whole slide posts one volume event, after the two from the switches.
    QCOMPARE(rig.volumeEvents, 3);
    page.model().section(QStringLiteral("前置放大器"))->onAction();
    QCOMPARE(QString::number(page.model().tile("preamp")->value, 'f', 1) + QStringLiteral(" dB"), QStringLiteral("0.0 dB"));
}

void TestSettingsPages::gestureSwitches()
{
    SettingsRig rig;
    // Set before the toggles, to prove that saving the other gestures writes this one along with
    // them.
    rig.settings().gestureSettings().preferTranslationLyricBar = true;
    int rebuilds = 0;
    // Both toggles below use this one model, and each has to build on the settings and not on what
    // the model held at the start.
    const SettingsPageModel m = gesturePageModel(rig.deps(), [&] { ++rebuilds; });
    QCOMPARE(m.tileCount(), 3);
    m.tile("cover")->onToggle(true);
    m.tile("list")->onToggle(true);
    QCOMPARE(rebuilds, 2);
    rig.deliver();
    QCOMPARE(rig.settingsEvents, 2);
    const QJsonObject saved = rig.saved("gesture_settings");
    QCOMPARE(saved.value("doubleTapBarCover").toBool(), true);
    QCOMPARE(saved.value("doubleTapBarLyric").toBool(), false);
    QCOMPARE(saved.value("preferTranslationLyricBar").toBool(), true);
}

void TestSettingsPages::customContentSave()
{
    SettingsRig rig;
    int reloads = 0;
    CustomContentSettingsPage page(rig.deps(), {[&] { ++reloads; }});
    // A variable is added at the end of the text, so adding it twice gives it twice.
    page.appendVariable(QStringLiteral("{nArtist}"));
    page.appendVariable(QStringLiteral("{nArtist}"));
    QCOMPARE(page.lyricEndingText(), QStringLiteral("{nArtist}{nArtist}"));
    // Blanks alone count as no text and are saved as null.
    page.setListEndingText(QStringLiteral("   "));
    page.setQuotesOn(true);
    QVERIFY(page.model().tile("quoteConfig"));
    // Categories are edited on the page's copy: nothing is stored or held before Save.
    page.categoryModel({}).tile("c")->onToggle(true);
    page.categoryModel({}).tile("a")->onToggle(true);
    QCOMPARE(rig.settings().customContentSettings().hitokotoForList, std::nullopt);
    page.save();
    const QJsonObject saved = rig.saved("custom_content_settings");
    QCOMPARE(saved.value("lyricEndingTips").toString(), QStringLiteral("{nArtist}{nArtist}"));
    QVERIFY(saved.value("listEndingTips").isNull());
    // Categories are saved in the order they were chosen, c before a, not sorted.
    QCOMPARE(saved.value("hitokotoForList").toArray().toVariantList(), (QVariantList{"c", "a"}));
    // One save asks for one reload, however many fields it changed.
    QCOMPARE(reloads, 1);
    // On with nothing chosen stores quotes off.
    page.categoryModel({}).tile("c")->onToggle(false);
    page.categoryModel({}).tile("a")->onToggle(false);
    page.save();
    // An empty choice is stored as null, the value that stands for quotes switched off.
    QVERIFY(rig.saved("custom_content_settings").value("hitokotoForList").isNull());
}

void TestSettingsPages::feedbackMail()
{
    SettingsRig rig;
    QList<QUrl> opened;
    bool accept = true;
    int logs = 0;
    // The opener hook records the address and returns what the test put in accept, so both a mail
    // program that opens and one that does not can be played through.
    FeedbackPage page(rig.deps(), {QStringLiteral("1.4.0"), QStringLiteral("88"), [&](const QUrl &u) {
                                       opened << u;
                                       return accept;
                                   },
                                   [&] { ++logs; }});
    // Without a type the page stops before it calls the opener and asks for one in a notice.
    QVERIFY(!page.sendFeedbackMail());
    QVERIFY(opened.isEmpty());
    QCOMPARE(rig.notices.text(), QStringLiteral("请选择反馈类型"));
    page.model().tile("type:0")->onTap();
    QVERIFY(page.sendFeedbackMail());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].scheme(), QStringLiteral("mailto"));
    QCOMPARE(feedbackMailSubject(FeedbackType::problem, "1.4.0", "88"), QStringLiteral("【Lumorav1.4.0+88】【问题反馈】"));
    // Brackets and Chinese characters are percent-encoded in the address, so it is decoded before
    // the subject is looked for.
    QVERIFY(opened[0].toString(QUrl::FullyDecoded).contains(QStringLiteral("【Lumorav1.4.0+88】【问题反馈】")));
    accept = false;
    // The opener refuses now. The page passes that on as its result and tells the user.
    QVERIFY(!page.sendFeedbackMail());
    QCOMPARE(rig.notices.text(), QStringLiteral("无法打开邮件应用"));
    setAppLocale(AppLocale::En);
    QCOMPARE(feedbackMailSubject(FeedbackType::other, "1.4.0", "88"), QStringLiteral("【Lumorav1.4.0+88】【Other】"));
    // Five taps on the type title show the latest-log action.
    for (int i = 0; i < 4; ++i)
        page.model().onSectionTitleTap(QStringLiteral("Type"));
    // Four taps are not enough; the fifth adds the action to the next model. The title is matched
    // by its shown text, which is "Type" since the switch to English above.
    QVERIFY(!page.model().action("latestLog"));
    page.model().onSectionTitleTap(QStringLiteral("Type"));
    page.model().action("latestLog")->onTap();
    QCOMPARE(logs, 1);
}

void TestSettingsPages::aboutPage()
{
    SettingsRig rig;
    UpdateInfoNotifier updates(QStringLiteral("1.2.0"), 10);
    int checks = 0, dialogs = 0;
    AboutPage page(rig.deps(), updates, {[&] { ++checks; }, [&] { ++dialogs; }});
    for (int i = 1; i <= 20; ++i) {
        // Clears the previous notice, so that one found after the tap was caused by that tap.
        rig.notices.dismiss();
        page.tapVersion();
        // A notice comes at taps 10 and 20 and at no other, so the count goes on after the first
        // and does not start again.
        QCOMPARE(rig.notices.kind() != NoticeState::Kind::none, i % 10 == 0);
    }
    QVERIFY(rig.notices.text().contains(QStringLiteral("20")));
    // Before any result is known the tile reads as up to date, and a tap neither starts a check
    // nor opens the dialog.
    QCOMPARE(page.model().tile("checkUpdate")->trailing, QStringLiteral("已是最新版本"));
    page.tapCheckForUpdates();
    QCOMPARE(checks + dialogs, 0);
    // No value means that the check failed. In that state a tap tries again.
    updates.setResult(std::nullopt);
    QCOMPARE(page.model().tile("checkUpdate")->trailing, QStringLiteral("无法检查更新"));
    page.tapCheckForUpdates();
    QCOMPARE(checks, 1);
    // Build 1 is below the running build 10, but the version 1.3.0 is above 1.2.0, and the version
    // decides first. With a newer version known, a tap opens the dialog instead of checking.
    updates.setResult(LatestVersionInfo{QStringLiteral("1.3.0"), 1, {QStringLiteral("修复")}, {QStringLiteral("Fixes")}});
    QCOMPARE(page.model().tile("checkUpdate")->trailing, QStringLiteral("有新版本"));
    page.tapCheckForUpdates();
    QCOMPARE(dialogs, 1);
    QCOMPARE(LatestVersionTexts::of(*updates.info()).title, QStringLiteral("最新版本: 1.3.0(1)"));
    setAppLocale(AppLocale::En);
    // The lines come from the list of the current language, each with a dash in front.
    QCOMPARE(LatestVersionTexts::of(*updates.info()).lines, QStringList{"- Fixes"});
    page.model().tile("feedback")->onTap();
    QCOMPARE(rig.routes, QStringList{"/settings/feedback"});
}

// The last 1000 lines are kept. With 1001 the first one drops out; with 50000 the first one shown
// is 50000 - 1000 + 1 = 49001.
void TestSettingsPages::latestLogTail_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("first");
    QTest::newRow("1000 whole") << 1000 << 1000 << "line 1";
    QTest::newRow("1001 loses its first") << 1001 << 1000 << "line 2";
    QTest::newRow("long file") << 50000 << 1000 << "line 49001";
    QTest::newRow("three") << 3 << 3 << "line 1";
}

void TestSettingsPages::latestLogTail()
{
    QFETCH(int, lines);
    QTemporaryDir dir;
    writeLines(dir.filePath("lumora-2024-05-01.log"), lines);
    const LatestLogText log = loadLatestLogLines(dir.path());
    QVERIFY(log.found);
    QCOMPARE(log.lineCount, FETCHED(int, shown));
    QCOMPARE(log.text.section(QLatin1Char('\n'), 0, 0), FETCHED(QString, first));
    // The newline at the end of the file is no line of its own: the text ends with the last
    // written line.
    QVERIFY(log.text.endsWith(QStringLiteral("line %1").arg(lines)));
}

// The date in the file name decides, not the time of writing. The later files each break one part
// of the rule and would come out on top if that part were not checked.
void TestSettingsPages::latestLogPicksNewestName()
{
    QTemporaryDir dir;
    // An empty folder is an ordinary case and is reported through found.
    QVERIFY(!loadLatestLogLines(dir.path()).found);
    writeLines(dir.filePath("lumora-2024-05-02.log"), 2, "new ");
    writeLines(dir.filePath("lumora-2024-05-01.log"), 2, "old "); // written last: newest mtime
    // Has a later date than the wanted file but the wrong ending.
    writeLines(dir.filePath("lumora-2099-01-01.log.bak"), 1, "stray ");
    // Has the right ending but not the expected start, and would come last in an order by name.
    writeLines(dir.filePath("zzz.log"), 1, "stray ");
    QVERIFY(QDir(dir.path()).mkdir("lumora-2100-01-01.log")); // a folder, not a file
    const LatestLogText log = loadLatestLogLines(dir.path());
    QVERIFY(log.path.endsWith(QStringLiteral("lumora-2024-05-02.log")));
    QCOMPARE(log.text, QStringLiteral("new 1\nnew 2"));
}

// Each failing row departs from a good record in one point, so a failure names the rule that
// broke: a key is missing or a value has the wrong type.
void TestSettingsPages::versionInfoFromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << QByteArray(R"({"version":"1.2.3","build":45,"updateAt":"2024","list":["a"],"enList":["b"]})") << true;
    QTest::newRow("no updateAt") << QByteArray(R"({"version":"1.2.3","build":45,"list":[],"enList":[]})") << false;
    QTest::newRow("build as text") << QByteArray(R"({"version":"1","build":"45","updateAt":"x","list":[],"enList":[]})") << false;
    // JSON has one type for all numbers, so a build that is not whole has to be refused
    // separately.
    QTest::newRow("build fraction") << QByteArray(R"({"version":"1","build":4.5,"updateAt":"x","list":[],"enList":[]})") << false;
    QTest::newRow("list of numbers") << QByteArray(R"({"version":"1","build":4,"updateAt":"x","list":[1],"enList":[]})") << false;
    QTest::newRow("version number") << QByteArray(R"({"version":1,"build":4,"updateAt":"x","list":[],"enList":[]})") << false;
    QTest::newRow("no enList") << QByteArray(R"({"version":"1","build":4,"updateAt":"x","list":[]})") << false;
}

void TestSettingsPages::versionInfoFromJson()
{
    QFETCH(QByteArray, json);
    QCOMPARE(LatestVersionInfo::fromJson(QJsonDocument::fromJson(json).object()).has_value(), FETCHED(bool, valid));
}

void TestSettingsPages::versionOrder_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("isNew");
    // Running 1.10.0 build 20.
    QTest::newRow("newer minor by number") << "1.11.0" << 1 << true;
    // As numbers 9 is below 10, though as text "9" sorts after "10". The high build does not help,
    // since builds count only between equal versions.
    QTest::newRow("older by number, not text") << "1.9.0" << 99 << false;
    QTest::newRow("same version newer build") << "1.10.0" << 21 << true;
    QTest::newRow("equal") << "1.10.0" << 20 << false;
    // A missing part counts as zero, so "1.10" equals "1.10.0" and the equal builds make it no
    // news.
    QTest::newRow("equal with missing part") << "1.10" << 20 << false;
    QTest::newRow("older build") << "1.10.0" << 19 << false;
    // The last part is not a number, so no order can be worked out. Being different from the
    // running version is then enough to count as new, whatever the build.
    QTest::newRow("not numbers, different") << "1.10.0-beta" << 1 << true;
    // "2" is compared part by part: 2 is above 1, and neither the missing parts nor build 0 change
    // that.
    QTest::newRow("major") << "2" << 0 << true;
}

void TestSettingsPages::versionOrder()
{
    UpdateInfoNotifier n(QStringLiteral("1.10.0"), 20);
    // The two lists stay empty because the comparison uses just the version and the build.
    n.setResult(LatestVersionInfo{FETCHED(QString, latest), FETCHED(int, build), {}, {}});
    QCOMPARE(n.isNewVersionAvailable(), FETCHED(bool, isNew));
}

void TestSettingsPages::addressesAreHttps()
{
    for (const QString &a : MakerAddresses::webAddresses())
        QVERIFY2(a.startsWith(QStringLiteral("https://")), qPrintable(a));
    // The mail address has to be a bare one, without a scheme or path, so it must not contain a
    // slash.
    QVERIFY(!MakerAddresses::feedbackMail().contains(QLatin1Char('/')));
}

// The pages and the logout dialog are widgets, so this test needs a full application object and
// not the one without a GUI.
QTEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"
