/*
 * Tests the cover loading state, the cover widget, the press scale, the ring of dots and the image
 * cross-fade. Cover tests replace the fetch by a fake that records each request and answers at
 * once, or waits for a signal so that a test can act in the middle of a load. Animations run in
 * real time, so their end is polled with a timeout. The .moc include at the end is needed because
 * classes with Q_OBJECT are declared in this source file.
 */
#include "app/AnimatedViews.h"
#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/CoverView.h"
#include "core/EventBus.h"
#include "core/NextSignal.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace lumora;

namespace {

// Has nothing but a signal: a held fetch sleeps until the test emits it, and each emission
// releases the fetches waiting at that moment.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// A cover fetch the test answers by hand: with `hold`, each call waits for the gate.
struct FakeCoverFetch {
    // Filled when a fetch starts, before any waiting, so its size counts the started fetches,
    // including held ones.
    QList<CoverArtRequest> asked;
    // Read when the fetch answers, not when it starts. Unset means that no cover was found.
    std::optional<QString> file;
    bool hold = false;
    Gate gate;

    CoverViewState::Fetch fetch()
    {
        // The lambda keeps a pointer to this object and uses it again after the wait, so the fake
        // must outlive the state that fetches through it. The tests declare the fake first for
        // that reason.
        return [this](CoverArtRequest request, bool) -> QCoro::Task<CoverArtResult> {
            asked.append(request);
            if (hold) {
                NextSignal wait(&gate, &Gate::opened);
                co_await wait;
            }
            co_return CoverArtResult{std::nullopt, file};
        };
    }
};

CoverArtRequest songCover(const QString &id)
{
    return CoverArtRequest{ItemType::song, id, QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("R")};
}

} // namespace

class TestAnimatedViews : public QObject {
    Q_OBJECT
private slots:
    void keyText()
    {
        // The key joins the type's number, the id and the three texts with hyphens. An absent text
        // leaves its place empty, so the album without first and last text gives "0-9--L-" and the
        // positions stay distinct.
        QCOMPARE(compositeKeyText(songCover("7")), QStringLiteral("2-7-T-A-R"));
        QCOMPARE(compositeKeyText(CoverArtRequest{ItemType::album, "9", std::nullopt, "L", std::nullopt}),
                 QStringLiteral("0-9--L-"));
    }

    void coverLoadsOncePerKey()
    {
        FakeCoverFetch fake;
        fake.file = QStringLiteral("/covers/a.jpg");
        CoverViewState state(fake.fetch(), nullptr);
        QSignalSpy loaded(&state, &CoverViewState::coverLoaded);
        // Without hold the fetch never suspends, so the result can be checked right after the
        // call, with no event loop. The repeated equal request must neither fetch nor signal
        // again.
        state.setRequest(songCover("1"));
        state.setRequest(songCover("1"));
        QCOMPARE(fake.asked.size(), 1);
        QCOMPARE(state.file(), std::optional<QString>("/covers/a.jpg"));
        QCOMPARE(loaded.size(), 1);
        state.setRequest(songCover("2"));
        QCOMPARE(fake.asked.size(), 2);
        QCOMPARE(fake.asked.last().id, QStringLiteral("2"));
    }

    // A request that changes while a load runs is loaded when that load ends:
    // the view never keeps the previous item's cover.
    void requestChangedDuringALoad()
    {
        FakeCoverFetch fake;
        fake.hold = true;
        fake.file = QStringLiteral("/covers/x.jpg");
        CoverViewState state(fake.fetch(), nullptr);
        state.setRequest(songCover("1"));
        QVERIFY(state.loading());
        state.setRequest(songCover("2"));
        // The second request is remembered, not fetched, while the first is held. Opening the gate
        // ends load 1 and starts the one for "2", which stops at the gate again; that is why the
        // gate is opened twice.
        QCOMPARE(fake.asked.size(), 1);
        Q_EMIT fake.gate.opened();
        QTRY_COMPARE(fake.asked.size(), 2);
        QCOMPARE(fake.asked.last().id, QStringLiteral("2"));
        QVERIFY(state.loading());
        Q_EMIT fake.gate.opened();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.file(), std::optional<QString>("/covers/x.jpg"));
    }

    void reloadsAfterAFinishedConnectionOnlyWithoutAFile_data()
    {
        // firstHasFile says whether the first load finds a cover, busy is the flag of the
        // connection event, and loads is the total expected, the first load included.
        QTest::addColumn<bool>("firstHasFile");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("loads");
        QTest::newRow("offline first, connection done") << false << false << 2;
        QTest::newRow("offline first, still connecting") << false << true << 1;
        QTest::newRow("has its cover") << true << false << 1;
    }
    void reloadsAfterAFinishedConnectionOnlyWithoutAFile()
    {
        QFETCH(bool, firstHasFile);
        QFETCH(bool, busy);
        QFETCH(int, loads);
        EventBus bus;
        FakeCoverFetch fake;
        if (firstHasFile)
            fake.file = QStringLiteral("/covers/a.jpg");
        CoverViewState state(fake.fetch(), &bus);
        state.setRequest(songCover("1"));
        // A cover becomes available after the first load has ended, so the row that expects 2
        // loads is one where the first found nothing.
        fake.file = QStringLiteral("/covers/a.jpg");
        postEvent(bus, BackgroundTaskEvent::of(BackgroundTaskKind::connectServer, busy));
        QCoreApplication::processEvents();
        // The end of another kind of task must not cause a load: the first row stays at 2 instead
        // of reaching 3.
        postEvent(bus, BackgroundTaskEvent::of(BackgroundTaskKind::loadingData, false));
        QCoreApplication::processEvents();
        QCOMPARE(state.loads(), loads);
    }

    void coverViewShowsTheImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.png"));
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path));
        FakeCoverFetch fake;
        fake.file = path;
        CoverView view(fake.fetch(), nullptr, 50, 6);
        QVERIFY(!view.showsImage());
        QString got;
        // Set before the request, because the fake answers within setRequest() and a later
        // callback would miss it.
        view.setOnLoaded([&got](const QString &f) { got = f; });
        view.setRequest(songCover("1"));
        QVERIFY(view.showsImage());
        QCOMPARE(got, path);
        const QImage shot = view.grab().toImage();
        QCOMPARE(QColor(shot.pixel(25, 25)), QColor(Qt::red));
    }

    void pressScale()
    {
        // A release counted as a tap grows back by animation, hence the polling below. A release
        // outside and a cancel return to 1.0 at once, and the tap count stays at 1.
        int taps = 0;
        PressScaleState s([&taps] { ++taps; });
        QCOMPARE(s.scale(), 1.0);
        s.press();
        QCOMPARE(s.scale(), 0.9);
        s.release(true);
        QCOMPARE(taps, 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.scale(), 1.0, 1500);
        // Dragged off: full size at once and no tap.
        s.press();
        s.release(false);
        QCOMPARE(s.scale(), 1.0);
        QCOMPARE(taps, 1);
        s.press();
        s.cancel();
        QCOMPARE(s.scale(), 1.0);
        QVERIFY(!s.pressed());
    }

    void dotsRing_data()
    {
        // t is the position in one cycle, from 0 to 1. Dots grow in order from dot 0, and the
        // shrinking starts from dot 5.
        QTest::addColumn<double>("t");
        QTest::addColumn<QList<double>>("fractions"); // of the full diameter, dot 0..5
        QTest::newRow("start") << 0.0 << QList<double>{0, 0, 0, 0, 0, 0};
        QTest::newRow("first half grown") << 0.04 << QList<double>{0.5, 0, 0, 0, 0, 0};
        QTest::newRow("all full at 0.28") << 0.28 << QList<double>{1, 1, 1, 1, 1, 1};
        QTest::newRow("last goes first") << 0.64 << QList<double>{1, 1, 1, 1, 1, 0.5};
        QTest::newRow("gone at the end") << 0.999 << QList<double>{0, 0, 0, 0, 0, 0};
    }
    void dotsRing()
    {
        QFETCH(double, t);
        QFETCH(QList<double>, fractions);
        const QList<RingDot> dots = dotsRingAt(t, 20);
        QCOMPARE(dots.size(), 6);
        for (int k = 0; k < 6; ++k) {
            // A full dot in a ring of size 20 is 20 / 6, about 3.33, wide. In the row for 0.04,
            // dot 0 is at half of that, about 1.67.
            QVERIFY2(std::abs(dots[k].diameter - fractions[k] * 20 / 6.0) < 1e-6, qPrintable(QString::number(k)));
            const QPointF d = dots[k].centre - QPointF(10, 10);
            // The centres stay 20 / 2.4, about 8.33, from the middle at each tested time, even
            // where a dot has no size.
            QVERIFY(std::abs(std::hypot(d.x(), d.y()) - 20 / 2.4) < 1e-6);
        }
        // Before the turn dot 0 sits at π/6.
        if (t <= 0.28) {
            const QPointF d = dots[0].centre - QPointF(10, 10);
            QVERIFY(std::abs(std::atan2(d.y(), d.x()) - std::numbers::pi / 6) < 1e-6);
        }
    }

    void crossFadeRunsHalfASecond()
    {
        ImageCrossFade fade;
        QImage a(4, 4, QImage::Format_ARGB32), b(4, 4, QImage::Format_ARGB32);
        a.fill(Qt::red);
        b.fill(Qt::blue);
        // The first image is null, so the widget has to draw the second argument in its place
        // until the other image is brought to the front.
        fade.setImages(QImage(), a, b);
        fade.resize(4, 4);
        QCOMPARE(QColor(fade.grab().toImage().pixel(1, 1)), QColor(Qt::red)); // the fallback of the first
        QElapsedTimer timer;
        timer.start();
        fade.setSecondInFront(true);
        QTRY_COMPARE_WITH_TIMEOUT(fade.secondOpacity(), 1.0, 2000);
        // The lower bound shows that the change is a fade and not a jump; 400 leaves some
        // tolerance below the half second.
        QVERIFY(timer.elapsed() >= 400);
        QCOMPARE(QColor(fade.grab().toImage().pixel(1, 1)), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestAnimatedViews)
#include "tst_animatedviews.moc"
