// The screen-wake call against a stand-in ScreenSaver service on the test's
// own session bus (the suite runs under dbus-run-session).
#include "NowPlayingFixture.h"

#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/ScreenWake.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

// Q_CLASSINFO fixes the interface name that callers address; without it Qt would derive one from
// the class name. The slot names are the D-Bus method names, so their capitals matter.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Cookies handed out and not yet given back; empty means that nothing keeps the screen on.
    QList<uint> held;
    int inhibits = 0, uninhibits = 0;
    // Incremented before use, so the first cookie is 41. init() leaves it alone, so later cases
    // get fresh numbers.
    uint nextCookie = 40;

public slots:
    uint Inhibit(const QString &, const QString &)
    {
        ++inhibits;
        held << ++nextCookie;
        return nextCookie;
    }
    void UnInhibit(uint cookie)
    {
        ++uninhibits;
        held.removeAll(cookie);
    }
};

class ScreenWakeTest : public QObject {
    Q_OBJECT
    FakeScreenSaver m_saver;
    bool m_registered = false;

    void registerService()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is exported before the name is taken, so a caller that sees the name also
        // finds the object.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        m_registered = true;
    }
    void unregisterService()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        m_registered = false;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Skipping in initTestCase() skips the whole suite.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }
    void init()
    {
        m_saver.held.clear();
        m_saver.inhibits = m_saver.uninhibits = 0;
    }
    void cleanup()
    {
        // A failed case must not leave the service taken for the next one.
        if (m_registered)
            unregisterService();
    }

    void oneCookieAtATime()
    {
        registerService();
        ScreenWake wake;
        wake.keepScreenAwake(true);
        wake.keepScreenAwake(true);
        // The service lives in this same thread, so it can answer only while the event loop runs,
        // which QTRY sees to.
        QTRY_COMPARE(m_saver.held.size(), 1);
        QTRY_VERIFY(wake.cookie()); // the answer lands after the service has run
        wake.keepScreenAwake(true);
        // A second Inhibit would need time to arrive, so the test waits before it counts.
        QTest::qWait(50);
        QCOMPARE(m_saver.inhibits, 1);
        QSignalSpy settled(&wake, &ScreenWake::settled);
        wake.allowScreenSleep();
        QTRY_VERIFY(m_saver.held.isEmpty());
        QTRY_COMPARE(settled.size(), 1);
        // Off before the Inhibit answer lands: the cookie is handed back at once.
        wake.keepScreenAwake(true);
        wake.allowScreenSleep();
        // A running total: one release from the first half and one from here.
        QTRY_COMPARE(m_saver.uninhibits, 2);
        QVERIFY(m_saver.held.isEmpty());
        unregisterService();
    }

    void lyricsTabKeepsTheDisplayAwakeUntilThePageCloses()
    {
        registerService();
        PlayerRig rig;
        rig.queue(2, 0);
        FakePlayerViewsHost host;
        host.open = true;
        ScreenWake wake;
        auto page = std::make_unique<NowPlayingPageState>(*rig.controller, host, rig.settings(), rig.clock, wake);
        page->tabs().applyLayout(800, 500); // three tabs, lyrics last
        page->tabs().setPage(1);
        // The rule is applied by an explicit call after each change of tab.
        page->applyScreenAwakeRule();
        QTest::qWait(50);
        QVERIFY(m_saver.held.isEmpty());
        page->tabs().setPage(2);
        page->applyScreenAwakeRule();
        QTRY_COMPARE(m_saver.held.size(), 1);
        // Back on the song tab the display may sleep again.
        page->tabs().setPage(1);
        page->applyScreenAwakeRule();
        QTRY_VERIFY(m_saver.held.isEmpty());
        page->tabs().setPage(2);
        page->applyScreenAwakeRule();
        QTRY_COMPARE(m_saver.held.size(), 1);
        // The lyrics tab is still selected, so the release has to come from the destructor. wake
        // is declared earlier and outlives the page.
        page.reset();
        QTRY_VERIFY(m_saver.held.isEmpty());
        unregisterService();
    }

    // Nothing is registered here, so each request fails. The off in between must not make the
    // second failure log again.
    void withoutTheServiceItLogsOnce()
    {
        LogCapture log;
        ScreenWake wake;
        wake.keepScreenAwake(true);
        wake.keepScreenAwake(false);
        wake.keepScreenAwake(true);
        QCOMPARE(log.count(QStringLiteral("屏幕常亮服务不可用")), 1);
        QVERIFY(!wake.cookie());
    }
};

// D-Bus needs an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(ScreenWakeTest)
#include "tst_screenwake.moc"
