/*
 * Drives the home screen from outside and checks what it sets off: start-up reactions, the way
 * back to the login form, back presses, tabs, library tiles and the countdown before playback.
 * Tests that need a page build a PagesFixture of their own and set its host before make(), which
 * then ends on the HomeShell. They act through bus events, clicks or calls on the shell's state,
 * and read the outcome from the router, the app state, the notices and the counters in
 * `reactions`. Time comes from a fake clock, so delays pass only when a test advances it.
 */
#include "PagesFixture.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "pages/home/AutoPlayDialog.h"
#include "pages/home/HomeShell.h"
#include "pages/home/HomeShellState.h"
#include "pages/home/LibraryHome.h"
#include "pages/home/LibraryTiles.h"
#include "pages/onboarding/OnboardingPage.h"
#include "pages/onboarding/OnboardingState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {
// `busy` tells the two ends of a connection attempt apart: true while it runs, false once it is
// over.
BackgroundTaskEvent connectEvent(bool busy)
{
    BackgroundTaskEvent e;
    e.kind = BackgroundTaskKind::connectServer;
    e.busy = busy;
    return e;
}

// Carries the dialog's answer out of the coroutine; `out` stays empty until there is one. Callers
// drop the returned task, which is fine because a QCoro task starts at once and runs on without
// it. The three references must live until the dialog is answered.
QCoro::Task<> awaitAutoPlay(DialogHost &host, Clock &clock, std::optional<bool> &out)
{
    out = co_await showAutoPlayDialog(host, clock);
}
} // namespace

class TestHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { setAppLocale(AppLocale::Zh); }

    void startReactionsRunOnce()
    {
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make();
        QVERIFY(f.page<HomeShell>());
        QTRY_COMPARE(f.reactions.firstFrames, 1);
        // A connection that is still under way must not refresh the home page.
        postEvent(f.bus, connectEvent(true));
        QCoreApplication::processEvents();
        QCOMPARE(f.reactions.homeRefreshes, 0);
        postEvent(f.bus, connectEvent(false));
        // The end of the connection is posted twice, but the page may be refreshed once only. The
        // extra processEvents() below gives a late second refresh the chance to show up.
        postEvent(f.bus, connectEvent(false));
        QTRY_COMPARE(f.reactions.homeRefreshes, 1);
        QCoreApplication::processEvents();
        QCOMPARE(f.reactions.homeRefreshes, 1);
        QCOMPARE(f.reactions.resumes, 1);
    }

    // A stored password the server refused is not "cannot reach the server":
    // the shell says so and offers the prefilled onboarding form.
    void refusedPasswordOffersLogin()
    {
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make();
        QVERIFY(f.page<HomeShell>());
        QVERIFY(f.reactions.loginNeeded);
        // Called by hand in place of a real refusal. The server kind, address and user name given
        // here must come back in the onboarding form.
        f.reactions.loginNeeded({ServerKind::jellyfin, QStringLiteral("http://jf.local:8096/"), QStringLiteral("bob"), true});
        QTRY_VERIFY(f.context().dialogs.present());
        QWidget *dialog = f.context().dialogs.content();
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("服务器拒绝了保存的密码。请重新登录。"));
        dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
        QTRY_VERIFY(f.page<OnboardingPage>());
        auto *page = f.page<OnboardingPage>();
        QCOMPARE(page->state().selectedKind(), std::optional<ServerKind>(ServerKind::jellyfin));
        QCOMPARE(page->state().form().address, QStringLiteral("http://jf.local:8096/"));
        QCOMPARE(page->state().form().userName, QStringLiteral("bob"));
        QVERIFY(!page->state().reloginNotice().isEmpty());
    }

    void backPresses()
    {
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make();
        // The presses are tried in order of priority: an open dialog, then the now-playing view,
        // then the toast, then the background.
        HomeShellState &s = f.page<HomeShell>()->state();
        using B = HomeShellState::BackOutcome;
        // A dialog closes first and does not count as a press.
        f.context().dialogs.show(new QWidget);
        QCOMPARE(s.onBack(), B::closedDialog);
        // Gives the closing dialog its time on the fake clock before the next press.
        f.clock.advance(200ms);
        f.context().state.setNowPlayingVisible(true);
        QCOMPARE(s.onBack(), B::closedNowPlaying);
        QVERIFY(!f.context().state.nowPlayingVisible());
        // This is the first press that counts. Had the one that closed the now-playing view
        // counted, with no time passed since, this one would already move the app to the
        // background.
        QCOMPARE(s.onBack(), B::toastShown);
        QCOMPARE(f.context().notices.text(), QStringLiteral("再按一次退出"));
        f.clock.advance(1000ms); // exactly one second: bound included
        QCOMPARE(s.onBack(), B::movedToBackground);
        QCOMPARE(f.reactions.backgrounds, 1);
        // One millisecond over the limit, so the press counts as a first one again.
        f.clock.advance(1001ms);
        QCOMPARE(s.onBack(), B::toastShown);
    }

    void tabsFollowTheIndex()
    {
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make();
        HomeShell *shell = f.page<HomeShell>();
        QCOMPARE(shell->tabView()->currentIndex(), 1); // no home suggestion: the library tab
        // The index in the app state and the visible tab have to agree in both directions: here
        // the state moves the view, and selectTab() below has to reach the state as well.
        f.context().state.setHomeTabIndex(0);
        QCOMPARE(shell->tabView()->currentIndex(), 0);
        QCOMPARE(f.reactions.sections, 1);
        shell->state().selectTab(2);
        QCOMPARE(f.context().state.homeTabIndex(), 2);
        QCOMPARE(shell->tabView()->currentIndex(), 2);
        // Wide: no top bar; narrow portrait: the bar.
        QVERIFY(!shell->topBar()->isVisible());
        // The shell is now narrower than it is tall. The events are processed so that the new
        // layout is in place before the bar is checked.
        f.root->shell().resize(480, 800);
        QCoreApplication::processEvents();
        QVERIFY(shell->topBar()->isVisible());
        shell->findChild<QPushButton *>(QStringLiteral("homeTab1"))->click();
        QCOMPARE(shell->tabView()->currentIndex(), 1);
    }

    void tilesOpenTheirLists()
    {
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make();
        auto *library = f.root->shell().findChild<LibraryHome *>();
        QVERIFY(library);
        library->findChild<QPushButton *>(QStringLiteral("tile_全部音乐"))->click();
        QCOMPARE(f.context().router.currentPath(), QStringLiteral("/songs"));
        QCOMPARE(f.context().router.current().param(QStringLiteral("type")), std::optional<QString>(QStringLiteral("all_music")));
        QCOMPARE(f.context().router.current().param(QStringLiteral("pageTitle")), std::optional<QString>(QStringLiteral("全部音乐")));
        f.context().router.go(QStringLiteral("/"));
        // Going back to "/" may build the page anew, so the old pointer must not be used after a
        // route change. The refresh button stays on the page, so the search button can be reached
        // through the same pointer.
        library = f.root->shell().findChild<LibraryHome *>();
        library->findChild<QPushButton *>(QStringLiteral("tile_文件夹"))->click();
        QCOMPARE(f.context().router.current().param(QStringLiteral("type")), std::optional<QString>(QStringLiteral("folder")));
        f.context().router.go(QStringLiteral("/"));
        library = f.root->shell().findChild<LibraryHome *>();
        library->findChild<QPushButton *>(QStringLiteral("refreshButton"))->click();
        QTRY_COMPARE(f.reactions.rechecks, 1);
        library->findChild<QPushButton *>(QStringLiteral("searchEntry"))->click();
        QCOMPARE(f.context().router.currentPath(), QStringLiteral("/search"));
    }

    void tileColumns()
    {
        // At 640 the six tiles fit in one row and at 599 one column is lost. A width too small for
        // even one tile still gives 1 and not 0.
        QCOMPARE(libraryTileColumns(640), 6);
        QCOMPARE(libraryTileColumns(599), 5);
        QCOMPARE(libraryTileColumns(40), 1);
        QCOMPARE(libraryTiles().size(), 6);
    }

    void autoPlayCountdown()
    {
        // Declared before the host, which keeps using it until it is destroyed.
        test::FakeClock clock;
        DialogHost host(clock);
        std::optional<bool> result;
        awaitAutoPlay(host, clock, result);
        auto *dialog = qobject_cast<AutoPlayDialog *>(host.content());
        QVERIFY(dialog);
        auto *number = dialog->findChild<QLabel *>(QStringLiteral("autoPlayNumber"));
        QCOMPARE(number->text(), QStringLiteral("3"));
        // The number counts seconds left: 3 at the start, 2 after 1000 ms, 1 after 2000 ms. At
        // that point there is still no answer; it comes as true at 3000 ms.
        clock.advance(1000ms);
        QCOMPARE(number->text(), QStringLiteral("2"));
        clock.advance(1000ms);
        QCOMPARE(number->text(), QStringLiteral("1"));
        QVERIFY(!result);
        clock.advance(1000ms);
        QTRY_COMPARE(result, std::optional<bool>(true));

        std::optional<bool> cancelled;
        // Lets the first dialog finish closing before the second one opens on the same host.
        clock.advance(200ms);
        awaitAutoPlay(host, clock, cancelled);
        qobject_cast<AutoPlayDialog *>(host.content())->findChild<QPushButton *>(QStringLiteral("autoPlayCancel"))->click();
        QTRY_COMPARE(cancelled, std::optional<bool>(false));
        // Longer than the whole 3-second countdown, so a timer still running would have changed
        // the answer to true.
        clock.advance(5000ms); // the timer is gone with the dialog
        QCOMPARE(cancelled, std::optional<bool>(false));
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
