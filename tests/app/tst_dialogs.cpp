/*
 * Tests the dialog host, the layer that places and drags a dialog, the ready-made dialogs and the
 * short notices. Host and notice tests use a fake clock, so the 200 ms hide and the toast times
 * pass when the test advances it. Layer animations and drag speed run in real time and need real
 * waits. A dialog's answer reaches the test through a coroutine that stores it in a shared probe,
 * so the event loop is run before the probe is read.
 */
#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "app/DialogLayer.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/PlaylistPicker.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include <QLabel>
#include "app/TextInputDialog.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {
OptionItem opt(const char *label)
{
    OptionItem item;
    item.label = QString::fromLatin1(label);
    return item;
}

// Collects the result of one show.
struct ShowProbe {
    // Kept apart from the result because a dialog may end with an invalid QVariant: done tells
    // that from one still open.
    bool done = false;
    QVariant result;
};

// A QCoro task runs at once up to its first suspension, so the dialog is shown when this call
// returns and the task itself can be dropped. The probe is passed by value so that the coroutine
// shares its ownership; the host is a reference and must outlive the wait.
QCoro::Task<> awaitShow(DialogHost &host, QWidget *content, std::shared_ptr<ShowProbe> probe, bool centred = false)
{
    probe->result = co_await host.show(content, centred);
    probe->done = true;
}
// Answers without suspending, from values the test sets. loads counts the list requests, which
// shows whether a reload happened.
class FakePlaylists : public PlaylistSource {
public:
    QList<SongList> lists;
    int starred = 0;
    int loads = 0;
    QCoro::Task<QList<SongList>> loadAllSongLists() override
    {
        ++loads;
        co_return lists;
    }
    QCoro::Task<int> countStarredSongs() override { co_return starred; }
};

SongList playlist(const char *id, const char *name, int count)
{
    SongList l;
    l.id = QString::fromLatin1(id);
    // UTF-8 because some tests use Chinese names; the ids are plain ASCII.
    l.name = QString::fromUtf8(name);
    l.songCount = count;
    return l;
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Closing happens in two steps: the result is delivered at once, while the content stays until
    // the hide time has passed.
    void closeWithResult()
    {
        test::FakeClock clock;
        DialogHost host(clock);
        auto probe = std::make_shared<ShowProbe>();
        awaitShow(host, new QWidget, probe);
        QVERIFY(host.present() && host.visible());
        host.closeDialog(QStringLiteral("ok"));
        QCoreApplication::processEvents();
        // The future completes before the 200 ms hide; the content goes after it.
        QVERIFY(probe->done);
        QCOMPARE(probe->result.toString(), QStringLiteral("ok"));
        // The middle state: the dialog is no longer visible, yet it is still present with its
        // content, so the hide can be drawn.
        QVERIFY(host.present() && !host.visible() && host.content());
        clock.advance(200ms);
        QVERIFY(!host.present());
        QVERIFY(!host.content());
        // A second close of the same dialog only repeats the hide.
        host.closeDialog(QStringLiteral("again"));
        clock.advance(200ms);
        // The waiting coroutine was completed by the first close, so the value of the second is
        // not delivered.
        QCOMPARE(probe->result.toString(), QStringLiteral("ok"));
    }

    void showWhileShownReplaces()
    {
        test::FakeClock clock;
        DialogHost host(clock);
        auto first = std::make_shared<ShowProbe>();
        auto second = std::make_shared<ShowProbe>();
        awaitShow(host, new QWidget, first);
        // A QPointer turns null if the widget is deleted, so the comparisons below don't use a
        // dangling pointer.
        QPointer<QWidget> next = new QWidget;
        awaitShow(host, next, second);
        QCoreApplication::processEvents();
        QVERIFY(first->done);
        // The replaced dialog ends without an answer: its waiter is completed with an invalid
        // result instead of waiting forever.
        QVERIFY(!first->result.isValid());
        QVERIFY(host.content() != next.data()); // shown 200 ms later
        clock.advance(200ms);
        QCOMPARE(host.content(), next.data());
        QVERIFY(host.visible());
        // The hide of the first dialog must not complete the second one's wait.
        QVERIFY(!second->done);
        // dismiss() with a value completes the wait just as closeDialog() does.
        host.dismiss(7);
        QCoreApplication::processEvents();
        QVERIFY(second->done);
        QCOMPARE(second->result.toInt(), 7);
    }

    void barrierTapCloses()
    {
        test::FakeClock clock;
        DialogHost host(clock);
        QWidget window;
        window.resize(800, 600);
        DialogLayer layer(host, &window);
        layer.setGeometry(window.rect());
        window.show();
        auto probe = std::make_shared<ShowProbe>();
        auto *content = new QWidget;
        // Centred in 800 by 600, content of about this size lies far from the click at (5, 5),
        // which therefore lands on the barrier.
        content->setMinimumSize(200, 100);
        awaitShow(host, content, probe, true);
        QVERIFY(layer.isVisible());
        QVERIFY(!layer.isSheet()); // landscape and centred
        QTest::mouseClick(&layer, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QVERIFY(probe->done);
        // A tap outside is a close without an answer, so the result is invalid.
        QVERIFY(!probe->result.isValid());
        clock.advance(200ms);
        // The layer stays up through the hide time and goes with the dialog.
        QVERIFY(!layer.isVisible());
    }

    void sheetPlacement()
    {
        test::FakeClock clock;
        DialogHost host(clock);
        QWidget window;
        DialogLayer layer(host, &window);
        auto probe = std::make_shared<ShowProbe>();
        awaitShow(host, new OptionListDialog(QStringLiteral("t"), {opt("a")}, {}), probe);
        layer.resize(400, 800); // portrait: at the bottom edge
        QVERIFY(layer.isSheet());
        // In a window 800 high the last row is 799; up to 50 px below the sheet are accepted.
        QVERIFY(layer.contentRect().bottom() >= 799 - 50);
        layer.resize(1200, 700); // landscape, not centred: at the right edge
        QVERIFY(layer.isSheet());
        // The sheet may take 40 % of the width: 1200 - 480 = 720, less one pixel for rounding, so
        // its left edge is at 719 or further right.
        QVERIFY(layer.contentRect().left() >= 1200 - int(1200 * 0.4) - 1);
    }

    void sheetDraggedAwayCloses()
    {
        test::FakeClock clock;
        DialogHost host(clock);
        QWidget window;
        window.resize(400, 800);
        DialogLayer layer(host, &window);
        layer.setGeometry(window.rect());
        window.show();
        auto probe = std::make_shared<ShowProbe>();
        auto *content = new QWidget;
        content->setAttribute(Qt::WA_TransparentForMouseEvents); // presses reach the layer
        content->setMinimumSize(400, 300);
        awaitShow(host, content, probe);
        // A real wait, since this animation doesn't follow the fake clock; the rectangle read next
        // must be the final one.
        QTest::qWait(250); // the entry animation
        const QRect r = layer.contentRect();
        const QPoint start = r.center();
        QTest::mousePress(&layer, Qt::LeftButton, {}, start);
        // An update towards the screen edge's opposite is ignored; the next one
        // adds its own delta (90 px), and a slow release at 91 px is not enough.
        QTest::mouseMove(&layer, start - QPoint(0, 30));
        // The sheet sits at the bottom edge, so moving up is the direction that doesn't close it,
        // and its position stays.
        QCOMPARE(layer.contentRect().top(), r.top());
        // The pauses keep the drag slow, so that the speed rule can't close the sheet and distance
        // alone is tested.
        QTest::qWait(400);
        QTest::mouseMove(&layer, start + QPoint(0, 60));
        // The delta counts from the last mouse position, including the ignored move: from -30 to
        // 60 is 90 px, not 60.
        QCOMPARE(layer.contentRect().top(), r.top() + 90);
        QTest::qWait(400);
        QTest::mouseMove(&layer, start + QPoint(0, 61));
        QTest::mouseRelease(&layer, Qt::LeftButton, {}, start + QPoint(0, 61));
        QCoreApplication::processEvents();
        QVERIFY(!probe->done);
        QTRY_COMPARE(layer.contentRect().top(), r.top()); // back after 200 ms
        // Past 100 px it closes.
        QTest::mousePress(&layer, Qt::LeftButton, {}, start);
        QTest::qWait(400);
        // 150 px in 400 ms is 375 px per second, under the limit of 500, so it is the distance
        // over 100 px that closes.
        QTest::mouseMove(&layer, start + QPoint(0, 150));
        QTest::qWait(400);
        QTest::mouseRelease(&layer, Qt::LeftButton, {}, start + QPoint(0, 150));
        QCoreApplication::processEvents();
        QVERIFY(probe->done);
    }

    void dragRule_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("closes");
        // Either limit is enough by itself, and both are strict: 501 or 101 closes, exactly 500 or
        // exactly 100 doesn't.
        QTest::newRow("slow and short") << 200.0 << 40.0 << false;
        QTest::newRow("fast flick") << 501.0 << 10.0 << true;
        QTest::newRow("exactly 500") << 500.0 << 0.0 << false;
        QTest::newRow("far drag") << 0.0 << 101.0 << true;
        QTest::newRow("exactly 100") << 0.0 << 100.0 << false;
    }
    void dragRule()
    {
        QFETCH(double, speed);
        QFETCH(double, offset);
        QFETCH(bool, closes);
        QCOMPARE(DialogLayer::dragCloses(speed, offset), closes);
    }

    void optionListHeight()
    {
        // Each option takes 48 px and the rest of the dialog 70, so three options need 214.
        QCOMPARE(OptionListDialog::estimatedHeight(3, 0), 3 * 48 + 70);
        QVERIFY(OptionListDialog::fitsWithoutScrolling(3, 900, false));
        // Ten options need 10 * 48 + 70 = 550 px, which is too much for a height of 900 although
        // it is smaller: the list may use just a part of the area.
        QVERIFY(!OptionListDialog::fitsWithoutScrolling(10, 900, false));
        // The same three options that fit above don't when the last argument is true.
        QVERIFY(!OptionListDialog::fitsWithoutScrolling(3, 900, true));
        QWidget area;
        area.resize(400, 900);
        auto *d = new OptionListDialog(QStringLiteral("t"), {opt("a"), opt("b"), opt("c")}, {}, &area);
        QCOMPARE(d->sizeHint().height(), 3 * 48 + 70);
        // Starts at -1 so that a callback with index 0 could be told from no callback.
        int chosen = -1;
        auto *e = new OptionListDialog(QStringLiteral("t"), {opt("a"), opt("b")}, [&](int i) { chosen = i; }, &area);
        // Row names count from 0, so optionRow1 is the second option and the callback gets 1.
        e->findChild<QPushButton *>(QStringLiteral("optionRow1"))->click();
        QCOMPARE(chosen, 1);
    }

    // A colour entry is drawn as a square of its colour where the glyph sits;
    // other entries keep the glyph box.
    void optionListColourSquares()
    {
        QWidget area;
        area.resize(400, 900);
        OptionItem red = opt("red");
        red.colour = QColor(0xE0, 0x20, 0x30);
        auto *d = new OptionListDialog(QStringLiteral("t"), {red, opt("plain")}, {}, &area);
        d->resize(400, 300);
        area.show();
        // The rows have their final geometry once the window is exposed; the pixel check below
        // depends on it.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *row0 = d->findChild<QPushButton *>(QStringLiteral("optionRow0"));
        auto *row1 = d->findChild<QPushButton *>(QStringLiteral("optionRow1"));
        auto *square = row0->findChild<QLabel *>(QStringLiteral("optionColour"));
        QVERIFY(square);
        QCOMPARE(square->size(), QSize(OptionListDialog::kColourSquare, OptionListDialog::kColourSquare));
        // The square exists just for an option with a colour; the plain row must not have one, not
        // even a hidden one.
        QVERIFY(!row1->findChild<QLabel *>(QStringLiteral("optionColour")));
        const QImage shot = row0->grab().toImage();
        // geometry() is relative to the square's parent, so this point fits the grab of the row as
        // long as the square is a direct child of it.
        const QPoint centre = square->geometry().center();
        QCOMPARE(QColor(shot.pixel(centre)).name(), red.colour->name());
    }

    void confirmButtons()
    {
        // Default content: a confirm button and no cancel button until showCancel is set.
        ConfirmDialogContent one;
        ConfirmDialog a(one);
        QVERIFY(a.findChild<QPushButton *>(QStringLiteral("confirmButton")));
        QVERIFY(!a.findChild<QPushButton *>(QStringLiteral("cancelButton")));
        int confirmed = 0, cancelled = 0;
        ConfirmDialogContent two;
        two.showCancel = true;
        two.onConfirm = [&]() { ++confirmed; };
        two.onCancel = [&]() { ++cancelled; };
        ConfirmDialog b(two);
        b.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        b.findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
        // Each button runs its own callback once and not the other's.
        QCOMPARE(confirmed, 1);
        QCOMPARE(cancelled, 1);
    }

    void textInputState()
    {
        TextInputRequest request;
        request.initialText = QStringLiteral("abc");
        request.note = QStringLiteral("note");
        // The validator returns an error text, or nullopt to accept. The text comes by value
        // because a coroutine may outlive its caller's string.
        request.validator = [](QString t) -> QCoro::Task<std::optional<QString>> {
            co_return t == QLatin1String("bad") ? std::optional<QString>(QStringLiteral("error")) : std::nullopt;
        };
        TextInputDialogState s(request);
        QVERIFY(s.canConfirm());
        s.setText(QString());
        // Empty text can't be confirmed, whatever the validator would say.
        QVERIFY(!s.canConfirm());
        QStringList accepted;
        connect(&s, &TextInputDialogState::accepted, this, [&](const QString &t) { accepted << t; });
        s.setText(QStringLiteral("bad"));
        s.confirm();
        // Validation is a coroutine, so the outcome is awaited and not read right after confirm().
        QTRY_VERIFY(!s.validating());
        // The error takes the place of the note, and a rejected text is not reported as accepted.
        QCOMPARE(s.noteLine(), std::optional<QString>(QStringLiteral("error")));
        QVERIFY(accepted.isEmpty());
        s.setText(QStringLiteral("good")); // the error stays until the next confirmation
        QCOMPARE(s.error(), std::optional<QString>(QStringLiteral("error")));
        s.confirm();
        QTRY_COMPARE(accepted, QStringList{QStringLiteral("good")});
        // A successful confirmation clears the error left by the earlier one.
        QVERIFY(!s.error());
        // Without a note the error is not shown.
        TextInputRequest plain;
        plain.validator = request.validator;
        TextInputDialogState p(plain);
        p.setText(QStringLiteral("bad"));
        p.confirm();
        QTRY_VERIFY(p.error());
        QVERIFY(!p.noteLine());
    }

    void playlistPickerEntries()
    {
        // The expected names and the count text are Chinese, so the locale is set before they are
        // built.
        setAppLocale(AppLocale::Zh);
        const QList<SongList> lists{playlist("p1", "跑步", 3), playlist("fav", "收藏", 9)};
        // Turns entries into "name:count", so one comparison covers names, counts and order.
        auto names = [](const QList<PlaylistPickerEntry> &e) {
            QStringList out;
            for (const auto &x : e)
                out << QStringLiteral("%1:%2").arg(x.name).arg(x.songCount);
            return out;
        };
        // This server kind gets a favourites entry at the top with the count passed in, 12. The
        // playlist p2 would be ordinary here, and so is the one with id "fav": it stays in the
        // list under its own name.
        QCOMPARE(names(PlaylistPickerState::buildEntries(lists, 12, ServerKind::subsonic, {})),
                 (QStringList{"我喜欢的:12", "跑步:3", "收藏:9"}));
        // Without a favourites id this server kind gets no extra entry.
        QCOMPARE(names(PlaylistPickerState::buildEntries(lists, 0, ServerKind::audioStation, {})),
                 (QStringList{"跑步:3", "收藏:9"}));
        // With the id given, that list moves to the top under the favourites name, keeps its own
        // count of 9 and isn't listed a second time.
        QCOMPARE(names(PlaylistPickerState::buildEntries(lists, 0, ServerKind::audioStation, QStringLiteral("fav"))),
                 (QStringList{"我喜欢的:9", "跑步:3"}));
        QCOMPARE(PlaylistPickerState::songCountText(12), QStringLiteral("12 首歌曲"));
    }

    void playlistPickerLoadsAndReloads()
    {
        EventBus bus;
        FakePlaylists source;
        PlaylistPickerState state(source, bus, ServerKind::audioStation, {}, {QStringLiteral("s1")});
        // The view is built before the first load, so it has to follow changes of the state to
        // pass.
        PlaylistPicker view(state, {});
        state.load();
        QTRY_COMPARE(source.loads, 1);
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("pickerEmpty")));
        // Changed before the events, so the new row can appear only through a reload.
        source.lists = {playlist("p1", "A", 1)};
        BackgroundTaskEvent busy;
        busy.kind = BackgroundTaskKind::loadingSongList;
        busy.busy = true;
        postEvent(bus, busy);
        QCoreApplication::processEvents();
        // The start of a list load must not trigger a reload, as the new lists are not ready; the
        // event with busy false does.
        QCOMPARE(source.loads, 1);
        BackgroundTaskEvent done = busy;
        done.busy = false;
        postEvent(bus, done);
        QTRY_COMPARE(state.entries().size(), 1);
        QTRY_VERIFY(view.findChild<QPushButton *>(QStringLiteral("pickerRow0")));
    }

    void noticesReplaceAndExpire()
    {
        test::FakeClock clock;
        NoticeState n(clock);
        // Timeline: success at 5000 ms, info at 6500, checks at 8000 and 8500. A toast lasts 2000
        // ms, so the success timer is due at 7000 and must leave the info alone, which ends at
        // 8500.
        n.showLoading(QStringLiteral("wait"));
        clock.advance(5000ms);
        QCOMPARE(n.kind(), NoticeState::Kind::loading); // stays until replaced
        n.showSuccess(QStringLiteral("done"));
        clock.advance(1500ms);
        n.showInfo(QStringLiteral("info"));
        clock.advance(1500ms);
        QCOMPARE(n.kind(), NoticeState::Kind::info); // the first toast's timer no longer hides it
        clock.advance(500ms);
        QCOMPARE(n.kind(), NoticeState::Kind::none);
        n.showProgress(1.7, QStringLiteral("a"));
        // Fractions above 1 are held at 1.0.
        QCOMPARE(n.fraction(), 1.0);
        n.showProgress(0.25, QStringLiteral("b"));
        // A new progress notice replaces both the text and the fraction, even when the fraction
        // goes back.
        QCOMPARE(n.text(), QStringLiteral("b"));
        QCOMPARE(n.fraction(), 0.25);
    }

    // A toast's timer goes with the notices: nothing stays asleep for them
    // (a suspended coroutine at exit is a leak LeakSanitizer reports).
    void toastTimerDiesWithTheNotices()
    {
        test::FakeClock clock;
        {
            // The inner scope destroys the notices while their timer still runs; the clock lives
            // on, so its sleepers can be counted.
            NoticeState n(clock);
            n.showError(QStringLiteral("gone soon"));
        }
        QCOMPARE(clock.sleepers(), 0);
        clock.advance(5000ms); // and nothing runs for them later
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
