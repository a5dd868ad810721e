// Renders the settings tab, the server card and sheet, the logout dialog and
// every settings page to PNG files: lumora_settings_shots OUTDIR [--zh].
#include "support/ShotSupport.h"
#include "SettingsPagesHarness.h"

#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/MainShell.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "pages/settings/ServerStatusCard.h"
#include "pages/settings/SettingsPageView.h"

#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace lumora;
using namespace lumora::test;

namespace {


// Builds a settings harness, brings it to one named state and saves a picture of the shell, for
// each scene in two themes and two sizes. main holds the scene table and shoot turns one entry
// into one image. A scene's before hook fills the harness's stores while no widget exists yet, and
// its prepare hook then drives the live shell by switching tabs, pushing routes or clicking
// buttons. Each image gets its own harness, so settings changed for one picture do not reach the
// next.
struct Scene {
    QString name;
    std::function<void(SettingsPagesHarness &)> before; // settings to start from
    // Runs once the shell is built and has had 150 ms to lay out. It may be left empty, and the
    // picture then shows the shell as it started.
    std::function<void(SettingsPagesHarness &)> prepare;
};

// Searches the whole tree under root by object name and clicks the first match. A missing button
// is passed over silently, so a renamed row does not stop the run; its picture simply lacks the
// dialog or sheet.
void tap(QWidget *root, const QString &objectName)
{
    if (auto *b = root->findChild<QPushButton *>(objectName))
        b->click();
}

void shoot(const QString &dir, const Scene &scene, ThemeType theme, const QString &themeName, QSize size,
           const QString &sizeName)
{
    // The harness is local to this call, so its stores, log folder and widgets are torn down
    // before the next picture starts.
    SettingsPagesHarness h;
    h.store.settings().themeSettings().themeType = theme;
    h.store.settings().serverConfig().apiType = ServerKind::navidrome;
    h.store.settings().serverConfig().songCount = 1234;
    h.store.settings().serverConfig().serverVersion = QStringLiteral("0.52.5");
    // The time is counted back from now, so the last fetch is 600 seconds, or ten minutes, old on
    // whatever day the program runs.
    h.store.settings().dataFetchSettings().lastFetchTimeOfSong = QDateTime::currentDateTime().addSecs(-600);
    // Writes 40 log lines whose seconds run from 10 to 49. Starting at 10 keeps the field two
    // digits wide without padding: i = 0 gives 12:00:10 and i = 39 gives 12:00:49.
    QFile log(h.logs.filePath("lumora-2024-05-01.log"));
    if (log.open(QIODevice::WriteOnly))
        for (int i = 0; i < 40; ++i)
            log.write("2024-05-01 12:00:" + QByteArray::number(10 + i) + " [I] 同步数据完成，共 " + QByteArray::number(i) +
                      " 首歌曲\n");
    // Closing flushes the buffered lines to disk, so a page that reads the folder later finds the
    // whole file.
    log.close();
    // Comes after the defaults above so that a scene can replace them, as hub-audiostation does
    // with apiType, and before make so that the widgets are built from the final values.
    if (scene.before)
        scene.before(h);
    h.make(size);
    settle(150);
    if (scene.prepare)
        scene.prepare(h);
    // Gives whatever prepare started, such as a route change or an opening dialog, time to finish
    // before the grab.
    settle(400);
    const QString file = QStringLiteral("%1/%2-%3-%4-%5.png").arg(dir, scene.name, themeName, sizeName, appLocaleCode());
    saveShot(h.root->shell(), file);
}

// Makes a prepare hook that pushes one route. The route is captured by value because the hook runs
// long after the caller's temporary string is gone.
std::function<void(SettingsPagesHarness &)> open(const QString &route)
{
    return [route](SettingsPagesHarness &h) { h.context().router.push(route); };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Index 0 is the program name, so OUTDIR is at index 1 and an optional scene filter at index
    // 2.
    const QStringList args = app.arguments();
    // --grab FILE: the whole screen, for looking at the running app.
    if (args.size() > 2 && args.at(1) == QLatin1String("--grab"))
        return QGuiApplication::primaryScreen()->grabWindow(0).save(args.at(2)) ? 0 : 1;
    // One run draws a single language. The locale code at the end of each file name keeps the
    // pictures of an English and a Chinese run apart in the same folder.
    setAppLocale(args.contains(QStringLiteral("--zh")) ? AppLocale::Zh : AppLocale::En);
    const QString dir = shotFolder(args, QDir::temp().filePath("lumora-settings-shots"));
    auto settingsTab = [](SettingsPagesHarness &h) { h.context().state.setHomeTabIndex(2); };
    QList<Scene> scenes = {
        {"hub-navidrome", {}, settingsTab},
        {"hub-audiostation",
         [](SettingsPagesHarness &h) {
             h.store.settings().serverConfig().apiType = ServerKind::audioStation;
             h.store.settings().serverConfig().synoConnectId = QStringLiteral("mynas");
         },
         settingsTab},
        {"hub-bottom", {},
         [](SettingsPagesHarness &h) {
             h.context().state.setHomeTabIndex(2);
             // The scroll range is known only after layout. Read too early, maximum() could still
             // be 0 and the page would stay at the top.
             settle(200);
             for (QScrollArea *a : h.root->shell().findChildren<QScrollArea *>())
                 if (a->isVisible())
                     a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
         }},
        {"card", {}, [](SettingsPagesHarness &h) { h.context().state.setHomeTabIndex(1); }},
        {"card-sheet", {},
         [](SettingsPagesHarness &h) {
             h.context().state.setHomeTabIndex(1);
             // The tab needs a moment to appear before its card is looked up and asked for the
             // sheet.
             settle(200);
             if (auto *card = h.root->shell().findChild<ServerStatusCard *>())
                 card->showServerStatusSheet();
         }},
        {"logout-dialog", {},
         [](SettingsPagesHarness &h) {
             h.context().state.setHomeTabIndex(2);
             settle(200);
             tap(&h.root->shell(), QStringLiteral("row:logout"));
         }},
        {"server-lines", {}, open("/settings/host")},
        {"long-audio", {}, open("/settings/long_audio")},
        {"audio-quality", {}, open("/settings/audio_quality")},
        {"auto-download", {}, open("/settings/transform/auto_download")},
        {"custom-api",
         [](SettingsPagesHarness &h) {
             h.store.settings().customApiSettings().translationType = TranslationType::baidu;
             h.store.settings().customApiSettings().authentication = QStringLiteral("Bearer secret");
             CustomApiExchange e;
             e.method = QStringLiteral("GET");
             e.url = QStringLiteral("https://lyrics.example/api/lyrics?title=Road&token=***");
             e.statusCode = 200;
             e.replyText = QStringLiteral("[00:01.00]Road");
             e.requestHeaderList.add("Authorization", "***");
             e.responseHeaders = HttpHeaders{{"Content-Type", "text/plain"}};
             // Stored in before, so the exchange is already there when the route is pushed.
             h.lastRequest.setExchange(e);
         },
         open("/settings/custom_api")},
        {"last-request",
         [](SettingsPagesHarness &h) {
             // Longer than the exchange in custom-api: a reply of two lines and two headers in
             // each direction, so the page has lists to show rather than single entries.
             CustomApiExchange e;
             e.method = QStringLiteral("GET");
             e.url = QStringLiteral("https://lyrics.example/api/lyrics?title=Road&token=***");
             e.statusCode = 200;
             e.replyText = QStringLiteral("[00:01.00]Road\n[00:02.00]Trip");
             e.requestHeaderList.add("Authorization", "***");
             e.requestHeaderList.add("Accept", "*/*");
             e.responseHeaders = HttpHeaders{{"Content-Type", "text/plain"}, {"Set-Cookie", "***"}};
             h.lastRequest.setExchange(e);
         },
         open("/http_info")},
        {"theme", {}, open("/settings/theme")},
        {"lyric-style", {}, open("/settings/theme/lyric")},
        {"lyrics", [](SettingsPagesHarness &h) { h.store.settings().playerSettings().enableDesktopLyric = true; },
         open("/settings/lyrics")},
        {"replay-gain", [](SettingsPagesHarness &h) { h.store.settings().replayGainSettings().enable = true; },
         open("/settings/replay_gain")},
        {"gesture", {}, open("/settings/gesture")},
        {"custom-content",
         [](SettingsPagesHarness &h) { h.store.settings().customContentSettings().hitokotoForList = QStringList{"a"}; },
         open("/settings/custom_content")},
        {"about-new-version", {},
         [](SettingsPagesHarness &h) {
             // The result is set before the push, so the about page finds it however early it
             // asks.
             h.updates.setResult(LatestVersionInfo{"1.5.0", 90, {"修复播放卡顿", "新增桌面歌词"}, {"Fix stutter", "Desktop lyric"}});
             h.context().router.push(QStringLiteral("/settings/about"));
         }},
        {"about-failed-check", {},
         [](SettingsPagesHarness &h) {
             // An empty optional stands for a check that brought back no version information.
             h.updates.setResult(std::nullopt);
             h.context().router.push(QStringLiteral("/settings/about"));
         }},
        {"latest-version-dialog", {},
         [](SettingsPagesHarness &h) {
             h.updates.setResult(LatestVersionInfo{"1.5.0", 90, {"修复播放卡顿", "新增桌面歌词"}, {"Fix stutter", "Desktop lyric"}});
             h.context().router.push(QStringLiteral("/settings/about"));
             // The row exists only once the about page has been built, so the click has to wait
             // for the route change.
             settle(200);
             tap(&h.root->shell(), QStringLiteral("row:checkUpdate"));
         }},
        {"theme-colours", {},
         [](SettingsPagesHarness &h) {
             h.context().router.push(QStringLiteral("/settings/theme"));
             settle(200);
             tap(&h.root->shell(), QStringLiteral("row:primaryColor"));
         }},
        {"lyric-colours", {},
         [](SettingsPagesHarness &h) {
             h.context().router.push(QStringLiteral("/settings/theme/lyric"));
             settle(200);
             tap(&h.root->shell(), QStringLiteral("row:lyricColour"));
         }},
        {"help", {}, open("/settings/helps")},
        {"feedback", {},
         [](SettingsPagesHarness &h) {
             h.context().router.push(QStringLiteral("/settings/feedback"));
             settle(200);
             tap(&h.root->shell(), QStringLiteral("row:type:0"));
         }},
        {"latest-log", {},
         [](SettingsPagesHarness &h) {
             h.context().router.push(QStringLiteral("/settings/feedback"));
             settle(200);
             // The section heading is tapped five times before the latest-log button is looked up.
             // The short settle afterwards lets the page take in those taps first.
             for (int i = 0; i < 5; ++i)
                 tap(&h.root->shell(), QStringLiteral("section:Type"));
             settle(100);
             tap(&h.root->shell(), QStringLiteral("action:latestLog"));
         }},
    };
    // An argument that begins with two dashes is an option and not a filter, so "OUTDIR --zh"
    // still draws every scene.
    const QString only = args.size() > 2 && !args.at(2).startsWith(QLatin1String("--")) ? args.at(2) : QString();
    for (const Scene &scene : scenes) {
        // The filter matches any part of a name, case included: "hub" draws the three hub scenes,
        // and "card" draws both card and card-sheet.
        if (!only.isEmpty() && !scene.name.contains(only))
            continue;
        // Two themes times two sizes make four pictures for each scene that passes the filter.
        for (auto [tname, theme] : {std::pair{QStringLiteral("light"), ThemeType::lightTheme},
                                    std::pair{QStringLiteral("dark"), ThemeType::darkTheme}})
            for (auto [sname, size] :
                 {std::pair{QStringLiteral("wide"), QSize(1280, 800)}, std::pair{QStringLiteral("narrow"), QSize(420, 800)}})
                shoot(dir, scene, theme, tname, size, sname);
    }
    return 0;
}
