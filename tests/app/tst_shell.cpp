/*
 * Runs the application shell under Qt Test, either as a whole AppRoot built by the local Fixture
 * or as a few shell objects wired together by hand. Two kinds of time pass here: delayed work
 * waits on a fake clock that a test moves forward itself, while events posted on the bus are
 * delivered by the Qt event loop. A check therefore follows a clock step, a processEvents call or
 * a QTRY_COMPARE, depending on what the tested path waits for. Settings live in memory, so a test
 * can change them under a running shell and count what was written back.
 */
#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppLifecycleReporter.h"
#include "app/AppRoot.h"
#include "app/AppState.h"
#include "app/BackgroundTaskButton.h"
#include "app/BackgroundTaskSheet.h"
#include "app/BackgroundTaskList.h"
#include "app/DialogHost.h"
#include "app/MainShell.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/ShellMenuState.h"
#include "app/ShellSettings.h"
#include "app/ShellSideMenu.h"
#include "app/WindowFramePersistence.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {
// Builds the event most tests need. Fields not passed here, such as started, count, route and
// progressText, keep the defaults of BackgroundTaskEvent until a test sets them on the returned
// copy.
BackgroundTaskEvent task(BackgroundTaskKind kind, bool busy, bool toastOnly = false)
{
    BackgroundTaskEvent e;
    e.kind = kind;
    e.busy = busy;
    e.toastOnly = toastOnly;
    return e;
}

// One root over in-memory settings and a fake clock.
struct Fixture {
    // Declaration order matters: members are destroyed in reverse, so root goes first, while the
    // bus, clock and settings it was built over still exist.
    EventBus bus;
    test::FakeClock clock;
    MemoryShellSettings settings;
    std::unique_ptr<AppRoot> root;

    // Without a server host the shell starts on /login instead of the home route;
    // shellHidesMenuOnLoginAndNarrow relies on that.
    explicit Fixture(bool withServer = true)
    {
        settings.themeTypeValue = ThemeType::lightTheme;
        if (withServer)
            settings.mainHostValue = QStringLiteral("http://127.0.0.1:4040/");
    }
    // Call this after the settings are prepared, because the start route depends on them. The
    // returned reference stays valid while the fixture lives and make is not called again, since a
    // second call replaces the root.
    AppRoot &make(QSize size = QSize(1280, 800))
    {
        root = std::make_unique<AppRoot>(AppRoot::Services{bus, clock, settings, PageRegistry{}, {}});
        root->showForTest(size);
        // Showing a window queues events; handling them here means that a test starts from a
        // window that has already been laid out.
        QCoreApplication::processEvents();
        return *root;
    }
};
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it supplies the rows for the slot with the same name without that ending.
class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows sit on both sides of two limits. In portrait the width decides, so 601 is wide and
    // 600 is not. In landscape the height decides, so 1000 x 540 is not wide although its width is
    // far above 600, and 1000 x 541 is.
    void screenLayout_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("wide");
        QTest::newRow("portrait 601") << 601 << 900 << false << true;
        QTest::newRow("portrait 600") << 600 << 900 << false << false;
        QTest::newRow("landscape 540 high") << 1000 << 540 << true << false;
        QTest::newRow("landscape 541 high") << 1000 << 541 << true << true;
    }
    void screenLayout()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, landscape);
        QFETCH(bool, wide);
        ScreenLayoutNotifier n;
        int changes = 0;
        connect(&n, &ScreenLayoutNotifier::changed, this, [&]() { ++changes; });
        n.updateScreenLayout(w, h);
        // The same size a second time must not signal again. The check below allows zero signals
        // as well as one, so a row whose result equals the notifier's starting state also passes.
        n.updateScreenLayout(w, h);
        QCOMPARE(n.isLandscape(), landscape);
        QCOMPARE(n.isWide(), wide);
        QVERIFY(changes <= 1); // only on change
    }

    void sideMenuState()
    {
        // The argument is the home tab the state starts on, which is why the menu marks entry 1
        // once the router stands on "/".
        AppState state(1);
        Router router([]() { return true; });
        ShellMenuState menu(state, router);
        router.go(QStringLiteral("/"));
        QCOMPARE(menu.selectedIndex(), 1);
        router.go(QStringLiteral("/downloads"));
        // Away from "/" the route decides the marked entry: /downloads gives 3 although the tab
        // index is now 2.
        state.setHomeTabIndex(2);
        QCOMPARE(menu.selectedIndex(), 3); // whatever the tab index holds
        // The same limit as for a portrait width: 601 shows the menu and 600 hides it.
        QVERIFY(menu.visibleFor(601));
        QVERIFY(!menu.visibleFor(600));
        // Login mode outranks the width, so even 1280 pixels do not bring the menu back.
        state.setLoginMode(true);
        QVERIFY(!menu.visibleFor(1280));
        state.setLoginMode(false);
        int sheets = 0;
        connect(&menu, &ShellMenuState::backgroundTasksRequested, this, [&]() { ++sheets; });
        // Entry 3 asks for the task sheet through a signal and leaves the route alone, so the path
        // is still /downloads afterwards. Entry 0 below is a real tab: it goes to "/" and stores
        // the index.
        menu.onShellTabTap(3);
        QCOMPARE(sheets, 1);
        QCOMPARE(router.currentPath(), QStringLiteral("/downloads"));
        menu.onShellTabTap(0);
        QCOMPARE(router.currentPath(), QStringLiteral("/"));
        QCOMPARE(state.homeTabIndex(), 0);
        QCOMPARE(AppState::homeTabStartValue(true), 0);
        QCOMPARE(AppState::homeTabStartValue(false), 1);
    }

    void shellHidesMenuOnLoginAndNarrow()
    {
        Fixture f(false);
        AppRoot &root = f.make();
        QCOMPARE(root.context().router.currentPath(), QStringLiteral("/login"));
        root.context().state.setLoginMode(true);
        QVERIFY(!root.shell().sideMenu()->isVisible());
        root.context().state.setLoginMode(false);
        // A host is stored before going to "/", because the root that started without one stood on
        // /login. With login mode off, the menu then shows at the fixture's width of 1280.
        f.settings.mainHostValue = QStringLiteral("http://h/");
        root.context().router.go(QStringLiteral("/"));
        QVERIFY(root.shell().sideMenu()->isVisible());
        // 600 is the widest size that still counts as narrow in portrait, so the menu and the
        // layout notifier must both switch here.
        root.shell().resize(600, 900);
        QCoreApplication::processEvents();
        QVERIFY(!root.shell().sideMenu()->isVisible());
        QVERIFY(!root.context().layout.isWide());
        // A tap on an item follows the route and marks the item.
        root.shell().resize(1280, 800);
        // Starting from /search makes the click prove two effects: it has to bring the route back
        // to "/" and also select tab 2.
        root.context().router.go(QStringLiteral("/search"));
        root.shell().sideMenu()->item(2)->click();
        QCOMPARE(root.context().router.currentPath(), QStringLiteral("/"));
        QCOMPARE(root.context().state.homeTabIndex(), 2);
        QCOMPARE(root.shell().sideMenu()->item(2)->property("selected").toBool(), true);
    }

    // Checks that a burst of resizes ends in a single save. The resizes come at 0, 20, 40 and 60
    // ms, each within 50 ms of the one before, so the wait keeps starting over. At 80 ms nothing
    // has been written; at 110 ms, 50 ms after the last resize, one save stores the width 930.
    void frameSavedOnce50msAfterResizes()
    {
        Fixture f;
        AppRoot &root = f.make();
        // Showing the window can itself lead to a save, so that wait is run out before the
        // starting count is read.
        f.clock.advance(100ms);
        const int before = f.settings.frameSaves;
        for (int w : {900, 910, 920, 930}) {
            root.shell().resize(w, 700);
            QCoreApplication::processEvents();
            f.clock.advance(20ms);
        }
        QCOMPARE(f.settings.frameSaves, before);
        f.clock.advance(30ms);
        QCOMPARE(f.settings.frameSaves, before + 1);
        QCOMPARE(f.settings.frame.width, std::optional<double>(930));
        // The same frame again writes nothing.
        QVERIFY(!root.frames().saveWindowFrame(true));
    }

    void framePersistenceRules()
    {
        // A frame with no stored values is not restored, and neither is one whose position is
        // -32000, -32000, even though its size is usable.
        QVERIFY(!WindowFramePersistence::frameToRestore({}));
        QVERIFY(!WindowFramePersistence::frameToRestore({800.0, 600.0, -32000.0, -32000.0}));
        // The stored frame lists width and height before the position, while QRectF takes the
        // position first, so 800, 600, 10, 20 becomes QRectF(10, 20, 800, 600).
        QCOMPARE(*WindowFramePersistence::frameToRestore({800.0, 600.0, 10.0, 20.0}), QRectF(10, 20, 800, 600));
        MemoryShellSettings settings;
        AppState state(1);
        WindowFramePersistence frames(settings, state);
        QWidget window;
        window.resize(640, 480);
        window.show();
        frames.setWindow(&window);
        QVERIFY(!frames.saveWindowFrame(false)); // in front, not forced
        // An unforced save goes through once the state says background. Repeating it with an
        // unchanged frame returns false and leaves the save count at 1.
        state.setInBackground(true);
        QVERIFY(frames.saveWindowFrame(false));
        QVERIFY(!frames.saveWindowFrame(false));
        QCOMPARE(settings.frameSaves, 1);
        window.showMinimized();
        QCoreApplication::processEvents();
        // Some platforms ignore showMinimized, so the check runs just where the window really is
        // minimized. A minimized window reports no current frame.
        if (window.isMinimized())
            QVERIFY(!frames.currentFrame());
    }

    void lifecycleReports()
    {
        EventBus bus;
        MemoryShellSettings settings;
        AppState state(1);
        WindowFramePersistence frames(settings, state);
        AppLifecycleReporter reporter(state, bus, frames);
        QStringList seen;
        onEvent<AppLifecycleChangedEvent>(bus, this, [&](const AppLifecycleChangedEvent &e) { seen << e.state; });
        // The report returns the state text and updates AppState before it returns, but the bus
        // event is still queued at that point. Code that needs the flag can read it at once;
        // listeners hear of it later.
        QCOMPARE(reporter.report(QStringLiteral("AppLifecycleState.paused")), QStringLiteral("AppLifecycleState.paused"));
        QVERIFY(state.inBackground());
        QVERIFY(seen.isEmpty()); // delivered later, on the event loop
        QTRY_COMPARE(seen, QStringList{QStringLiteral("AppLifecycleState.paused")});
        reporter.report(QStringLiteral("AppLifecycleState.resumed"));
        QVERIFY(!state.inBackground());
        QCOMPARE(lifecycleStateText(Qt::ApplicationActive, false), QStringLiteral("AppLifecycleState.resumed"));
        // With the second argument true, even an active application counts as paused.
        QCOMPARE(lifecycleStateText(Qt::ApplicationActive, true), QStringLiteral("AppLifecycleState.paused"));
        QCOMPARE(lifecycleStateText(Qt::ApplicationInactive, false), QStringLiteral("AppLifecycleState.inactive"));
    }

    // The return value tells whether the report was logged, and the callback counts server checks.
    // The first kind is logged without a check; the move from wifi to mobile is logged and causes
    // one.
    void networkReports()
    {
        int checks = 0;
        NetworkKindReporter r([&]() { ++checks; });
        QVERIFY(r.report(NetworkKind::wifi));
        QVERIFY(!r.report(NetworkKind::wifi)); // the same kind twice logs once
        QCOMPARE(checks, 0);
        QVERIFY(r.report(NetworkKind::mobile));
        QCOMPARE(checks, 1);
        QCOMPARE(networkKindLogText(NetworkKind::ethernet), QStringLiteral("以太网"));
        QCOMPARE(networkKindLogText(NetworkKind::other), QStringLiteral("无"));
    }

    void busDeliversLaterAndByType()
    {
        EventBus bus;
        int tasks = 0, library = 0;
        onEvent<BackgroundTaskEvent>(bus, this, [&](const BackgroundTaskEvent &) { ++tasks; });
        // This event is posted while just the task listener exists. It must neither reach that
        // listener nor be kept for the library listener that is added after processEvents.
        postEvent(bus, LibraryDataChangedEvent{});
        postEvent(bus, SettingsChangedEvent{}); // nobody listens: dropped
        QCoreApplication::processEvents();
        QCOMPARE(tasks, 0);
        onEvent<LibraryDataChangedEvent>(bus, this, [&](const LibraryDataChangedEvent &) { ++library; });
        // Posting returns before delivery, so the count is still 0 on the next line and becomes 1
        // once QTRY_COMPARE runs the event loop. The library count staying 0 shows that delivery
        // goes by event type and that the earlier event is not replayed.
        postEvent(bus, BackgroundTaskEvent{});
        QCOMPARE(tasks, 0);
        QTRY_COMPARE(tasks, 1);
        QCOMPARE(library, 0);
    }

    // The list is keyed by kind. A busy event puts its kind at the front, an event that is no
    // longer busy removes it, and a second busy event of a listed kind replaces the entry, so the
    // size stays 1 at the end.
    void backgroundTaskList()
    {
        EventBus bus;
        BackgroundTaskList list(bus);
        list.apply(task(BackgroundTaskKind::connectServer, true));
        list.apply(task(BackgroundTaskKind::loadingData, true));
        QCOMPARE(list.tasks().size(), 2);
        QCOMPARE(list.tasks().first().kind, BackgroundTaskKind::loadingData);
        list.apply(task(BackgroundTaskKind::connectServer, false));
        QCOMPARE(list.tasks().size(), 1);
        list.apply(task(BackgroundTaskKind::loadingData, true));
        QCOMPARE(list.tasks().size(), 1);
    }

    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("once each") << "https%3A//x.org/a%23b" << "https://x.org/a#b";
        // The first %3A in the text is the one after https, and it uses up the single replacement,
        // so the %3A in the path stays encoded.
        QTest::newRow("second %3A stays") << "https%3A//x.org/p%3Aq" << "https://x.org/p%3Aq";
        QTest::newRow("plain") << "https://x.org/" << "https://x.org/";
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QCOMPARE(decodeLinkOnce(link), opened);
        QString got;
        // The opener receives the decoded link, not the text passed in.
        openLink(link, [&](const QString &t) {
            got = t;
            return true;
        });
        QCOMPARE(got, opened);
        bool called = false;
        // The assignment is also the return value, so the lambda records the call and reports
        // success in one expression. Text that is no link must not get as far as the opener.
        openLink(QStringLiteral("not a link"), [&](const QString &) { return called = true; });
        QVERIFY(!called);
    }

    void favouritesAndTasks()
    {
        Fixture f;
        AppRoot &root = f.make();
        AppContext &c = root.context();
        openFavoriteSongs(c); // Subsonic never shows the notice
        QVERIFY(!c.dialogs.present());
        QCOMPARE(c.router.current().param(QStringLiteral("type")), std::optional<QString>(QStringLiteral("starred_music")));
        // The settings are changed under the running root. With this server kind and no favourite
        // list chosen, the call opens a dialog; once a list id is stored below, it no longer does.
        f.settings.serverKindValue = ServerKind::audioStation;
        openFavoriteSongs(c);
        QVERIFY(c.dialogs.present());
        c.dialogs.close();
        // The dialog host finishes hiding on the fake clock, so time has to move before present()
        // can be checked for the next call.
        f.clock.advance(200ms);
        f.settings.favoriteSongListIdValue = QStringLiteral("pl-1");
        openFavoriteSongs(c);
        QVERIFY(!c.dialogs.present());

        // What happens depends on the list: an empty one does nothing, one holding just toast-only
        // jobs shows an info notice, and a list with at least one other job calls for the sheet.
        showBackgroundTasks(c, {});
        QCOMPARE(c.notices.kind(), NoticeState::Kind::none);
        const BackgroundTaskEvent download = task(BackgroundTaskKind::downloadAudio, true, true);
        showBackgroundTasks(c, {download});
        QCOMPARE(c.notices.kind(), NoticeState::Kind::info);
        QCOMPARE(c.notices.text(), backgroundTaskText(BackgroundTaskKind::downloadAudio));
        int sheets = 0;
        // The sync is not toast-only, so the sheet callback runs although a toast-only download is
        // in the list too.
        showBackgroundTasks(c, {task(BackgroundTaskKind::loadingData, true), download},
                            [&]() { ++sheets; });
        QCOMPARE(sheets, 1);
    }

    void taskButtonShows_data()
    {
        using S = BackgroundTaskButton::Shown;
        QTest::addColumn<QList<BackgroundTaskEvent>>("tasks");
        QTest::addColumn<bool>("standAlone");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<int>("shown");
        BackgroundTaskEvent waiting = task(BackgroundTaskKind::downloadAudio, true, true);
        // Busy but not started: the job is queued and its worker has not begun.
        waiting.started = false;
        const BackgroundTaskEvent sync = task(BackgroundTaskKind::loadingData, true);
        // A newer version is not shown in the top bar; the flag counts just when the button stands
        // alone, as the two side rows show.
        QTest::newRow("top bar, idle") << QList<BackgroundTaskEvent>{} << false << true << int(S::nothing);
        QTest::newRow("side, idle") << QList<BackgroundTaskEvent>{} << true << false << int(S::refresh);
        QTest::newRow("side, idle, newer version") << QList<BackgroundTaskEvent>{} << true << true << int(S::update);
        // One job that has not started outranks a running one: the sync is busy, yet the button
        // shows waiting.
        QTest::newRow("queue waits for its worker") << QList<BackgroundTaskEvent>{sync, waiting} << false << false
                                                    << int(S::waiting);
        // Running jobs outrank a newer version, so the spinner shows although both flags are true.
        QTest::newRow("jobs run") << QList<BackgroundTaskEvent>{sync} << true << true << int(S::spinner);
    }
    void taskButtonShows()
    {
        QFETCH(QList<BackgroundTaskEvent>, tasks);
        QFETCH(bool, standAlone);
        QFETCH(bool, newer);
        QFETCH(int, shown);
        // Shown is compared as int because the data column holds ints, which QVariant can store
        // without registering the enum.
        QCOMPARE(int(BackgroundTaskButton::shownFor(tasks, standAlone, newer)), shown);
    }

    // The side navigation's button follows the jobs and re-checks the server when idle.
    void taskButtonInTheSideMenu()
    {
        Fixture f;
        AppRoot &root = f.make();
        AppContext &c = root.context();
        BackgroundTaskButton *button = root.shell().taskButton();
        int rechecks = 0;
        // Just the third hook is filled, so rechecks counts the taps on an idle button that ask
        // for a new server check.
        button->setHooks({{}, {}, [&rechecks] { ++rechecks; }});
        QCOMPARE(button->shown(), BackgroundTaskButton::Shown::refresh);
        button->tap();
        QCOMPARE(rechecks, 1);
        BackgroundTaskEvent download = task(BackgroundTaskKind::downloadAudio, true, true);
        download.started = false;
        // The event travels over the bus into the shell's task list and from there to the button,
        // so the new look appears after the event loop has run.
        postEvent(c.bus, download);
        QTRY_COMPARE(button->shown(), BackgroundTaskButton::Shown::waiting);
        button->tap(); // the navigation entry takes the taps
        QVERIFY(!c.dialogs.present());
        download.started = true;
        // Posting the same kind again updates the listed job, which moves the button from waiting
        // to spinner without a second entry.
        postEvent(c.bus, download);
        QTRY_COMPARE(button->shown(), BackgroundTaskButton::Shown::spinner);
        // Jobs are matched by kind alone, so this fresh event ends the download although its other
        // fields differ.
        postEvent(c.bus, task(BackgroundTaskKind::downloadAudio, false));
        QTRY_COMPARE(button->shown(), BackgroundTaskButton::Shown::refresh);
        // Still 1: the tap made while the job was waiting did not start a server check.
        QCOMPARE(rechecks, 1);
    }

    // The sheet follows the shell's list live; only the download row leads anywhere.
    void taskSheet()
    {
        // The locale is global to the process. The scope guard puts it back even when a failed
        // check returns from the test early, so later tests do not inherit English.
        const AppLocale before = appLocale();
        setAppLocale(AppLocale::En);
        const auto restore = qScopeGuard([before] { setAppLocale(before); });
        Fixture f;
        AppRoot &root = f.make();
        AppContext &c = root.context();
        BackgroundTaskEvent download = task(BackgroundTaskKind::downloadAudio, true, true);
        download.count = 3;
        download.started = false;
        download.route = QStringLiteral("/downloads");
        BackgroundTaskEvent sync = task(BackgroundTaskKind::loadingData, true);
        sync.progressText = QStringLiteral("Songs 40/100");
        postEvent(c.bus, download);
        postEvent(c.bus, sync);
        // Both events must have arrived before the sheet opens, because the row checks below
        // depend on their order.
        QTRY_COMPARE(c.tasks.tasks().size(), 2);
        showBackgroundTasks(c, c.tasks.tasks());
        f.clock.advance(200ms);
        QCoreApplication::processEvents();
        auto *sheet = c.dialogs.content() ? c.dialogs.content()->findChild<BackgroundTaskSheet *>() : nullptr;
        QVERIFY(sheet);
        QCOMPARE(sheet->rowCount(), 2);
        // Collects the non-empty label texts of one row; the first two are the title and the
        // status. The row is looked up afresh on each call, so a retry in QTRY_COMPARE reads the
        // sheet as it is then. The row has to exist, as the lookup result is used unchecked.
        const auto rowTexts = [&](int row) {
            QStringList out;
            for (QLabel *l : sheet->findChild<QWidget *>(QStringLiteral("taskRow%1").arg(row))->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    out << l->text();
            return out;
        };
        // Newest first: the sync's own progress text, then the queue waiting for its worker.
        QCOMPARE(rowTexts(0).mid(0, 2), (QStringList{"Task 1", "Songs 40/100"}));
        QCOMPARE(rowTexts(1).mid(0, 2), (QStringList{"Task 2", "Not started downloading"}));
        QVERIFY(!sheet->findChild<QWidget *>(QStringLiteral("taskRow1"))->findChild<QLabel *>(QStringLiteral("state"))
                     ->property("started").toBool());

        // Applying the download again moves it to the front, so it becomes Task 1 and the sync
        // drops to row 1. The activateRow calls below use this new order. The status text now
        // includes the count of 3.
        download.started = true;
        postEvent(c.bus, download);
        QTRY_COMPARE(rowTexts(0).mid(0, 2), (QStringList{"Task 1", "Downloading 3 songs"}));
        sheet->activateRow(1); // the sync has no route: nothing
        QVERIFY(c.dialogs.visible());
        QCOMPARE(c.router.current().path, QStringLiteral("/"));
        // Row 0 is the download, whose route is set: the sheet closes and the router moves to
        // /downloads.
        sheet->activateRow(0);
        QVERIFY(!c.dialogs.visible());
        QCOMPARE(c.router.current().path, QStringLiteral("/downloads"));
    }

    // The two arguments do not simply add up. With 0 and 0 the space is 76, and a second argument
    // of 10 raises it to 86, but 20 and 10 give 90 and not 106.
    void bottomSpace()
    {
        QCOMPARE(bottomBarSpace(0, 0), 76.0);
        QCOMPARE(bottomBarSpace(0, 10), 86.0);
        QCOMPARE(bottomBarSpace(20, 10), 90.0);
    }
};

// Creates the application object and runs the slots. The moc file is included after it because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
