/*
 * Exercises the desktop lyric feature from both ends of its message channel. The window side is
 * fed JSON lines and checked for the state, status text, frame and pixels that result; the
 * controller side runs against a fake overlay that records calls, with time moved by a fake clock.
 * The last tests start real child processes, so they wait on real timeouts instead. The fixture's
 * plain members stand in for the player: a test changes them, triggers the controller, lets
 * pending events run, then reads what the fake recorded.
 */
#include "lyrics/desktop/DesktopLyricController.h"
#include "lyrics/desktop/DesktopLyricMessage.h"
#include "lyrics/desktop/DesktopLyricWindow.h"
#include "lyrics/desktop/OverlayInput.h"
#include "lyrics/desktop/OverlayProcess.h"
#include "support/FakeClock.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Text that does not parse, or whose top level is not an object, comes back as an empty object, so
// reading a key from it gives an undefined value and not an error.
QJsonObject object(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// The overlay service as the controller sees it: every call recorded; a show
// can be held open on the fake clock to overlap two triggers.
class FakeOverlay : public OverlayService {
public:
    explicit FakeOverlay(test::FakeClock &clock) : m_clock(clock) {}
    // Three answers are possible: true grants, false refuses, and an empty optional stands for a
    // check that failed.
    std::optional<bool> permission = true;
    // Zero lets a show finish without suspending. Above zero, the show stays pending until the
    // test advances the clock by this much.
    std::chrono::milliseconds showTakes{0};
    // Holds "check", "show:" plus the title, and "close" in the order they were asked. Shared data
    // is kept apart in messages, so a whole-list comparison here sees window calls only.
    QStringList calls;
    // Parsed copies of what was sent. A message that was not an object would still add an entry,
    // an empty one, so the size counts sends.
    QList<QJsonObject> messages;

    QCoro::Task<std::optional<bool>> checkPermission() override
    {
        calls << QStringLiteral("check");
        co_return permission;
    }
    QCoro::Task<> showOverlay(QString title) override
    {
        // Recorded before the wait, so a test can count a show that has started but not finished.
        calls << QStringLiteral("show:") + title;
        if (showTakes.count() > 0)
            co_await m_clock.sleep(showTakes);
    }
    QCoro::Task<bool> closeOverlay() override
    {
        // Reports success at once and does not raise overlayGone; only die() does that here.
        calls << QStringLiteral("close");
        co_return true;
    }
    QCoro::Task<> shareData(QByteArray message) override
    {
        messages << object(message);
        co_return;
    }
    // Matches by prefix because show entries carry their title: "show" counts "show:Desktop lyrics
    // are turned on". Each comparison adds 0 or 1.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &c : calls)
            n += c.startsWith(prefix);
        return n;
    }
    // Raises the signal with no close recorded, as if the window went away on its own.
    void die() { Q_EMIT overlayGone(); }

private:
    test::FakeClock &m_clock;
};

} // namespace

// Qt Test runs each private slot as a test, and init() before each one and before each data row,
// so no recorded call or changed setting carries over.
class TestDesktopLyric : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> clock;
    std::unique_ptr<FakeOverlay> overlay;
    std::unique_ptr<DesktopLyricController> controller;
    // This flag, the settings and the song are read through callbacks that capture the fixture, so
    // a change made in the middle of a test is seen the next time the controller asks.
    bool playing = true;
    PlayerSettings settings;
    std::optional<DesktopLyricController::SongTitle> song;

    // Waiting ends when the task itself ends. The extra event pass lets work that was already
    // queued run before the caller checks anything.
    void run(QCoro::Task<> &&task)
    {
        QCoro::waitFor(std::move(task));
        QCoreApplication::processEvents();
    }
    // Does not wait for a show or close that the change sets off, so tests expecting one process
    // events before checking.
    void goBackground() { controller->onLifecycleChanged(QStringLiteral("AppLifecycleState.paused")); }

private Q_SLOTS:
    void init()
    {
        clock = std::make_unique<test::FakeClock>();
        overlay = std::make_unique<FakeOverlay>(*clock);
        playing = true;
        settings = PlayerSettings{};
        settings.enableDesktopLyric = true;
        song = DesktopLyricController::SongTitle{QStringLiteral("Song"), QStringLiteral("Artist")};
        // The callback for Chinese texts answers false, which is why the tests below expect the
        // English overlay title.
        controller = std::make_unique<DesktopLyricController>(DesktopLyricController::Dependencies{
            .overlay = *overlay,
            .clock = *clock,
            .isPlayerPlaying = [this] { return playing; },
            .currentSong = [this] { return song; },
            .playerSettings = [this] { return settings; },
            .chineseTexts = [] { return false; },
        });
    }

    // --- messages as the window reads them ---

    void numberKeysReadFromTheirText_data()
    {
        // The value is raw JSON spliced into the message, so the quotes in a row decide its type:
        // 18.5 arrives as a number and "19.25" as a string.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("size");
        QTest::newRow("integer") << QByteArray("18") << 18.0;
        QTest::newRow("fraction") << QByteArray("18.5") << 18.5;
        QTest::newRow("numeric text") << QByteArray("\"19.25\"") << 19.25;
        // Text that is no number, a bool and null all end at the default size of 14.
        QTest::newRow("other text") << QByteArray("\"big\"") << 14.0;
        QTest::newRow("bool") << QByteArray("true") << 14.0;
        QTest::newRow("null") << QByteArray("null") << 14.0;
    }
    void numberKeysReadFromTheirText()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, size);
        const PlayerSettings s = playerSettingsFromMessage(object("{\"desktopLyricTextSize\":" + value +
                                                                   ",\"enableDesktopLyric\":true}"));
        QCOMPARE(s.desktopLyricTextSize, size);
        // One odd key never loses the others.
        QVERIFY(s.enableDesktopLyric);
    }

    void colourIsA32BitUnsignedValue_data()
    {
        // The accepted range is 0 to 4294967295. 4294967296 is one past it and falls back to
        // 0xFFFFFFFF, as do negatives and fractions. Zero is a real value, not a missing one.
        QTest::addColumn<QByteArray>("value");
        // Wider than 32 bits on purpose: 4294901760 does not fit a signed 32-bit integer.
        QTest::addColumn<qint64>("colour");
        QTest::newRow("opaque red") << QByteArray("4294901760") << qint64(0xFFFF0000);
        QTest::newRow("zero") << QByteArray("0") << qint64(0);
        QTest::newRow("negative") << QByteArray("-1") << qint64(0xFFFFFFFF);
        QTest::newRow("too large") << QByteArray("4294967296") << qint64(0xFFFFFFFF);
        QTest::newRow("fraction") << QByteArray("12.5") << qint64(0xFFFFFFFF);
        // Unlike the text size, a colour written as text is not converted, even when its digits
        // are a valid colour.
        QTest::newRow("text") << QByteArray("\"4294901760\"") << qint64(0xFFFFFFFF);
    }
    void colourIsA32BitUnsignedValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, colour);
        QCOMPARE(playerSettingsFromMessage(object("{\"desktopLyricTextColor\":" + value + "}")).desktopLyricTextColor,
                 colour);
    }

    void wrongTypesTakeTheirDefaults()
    {
        // Each key is judged alone: "yes" and 1 are not bools and read as false, 5 is no text and
        // leaves the line empty, an array is no settings object, yet the correct "b" beside them
        // is kept.
        const DesktopLyricState s = desktopLyricStateFromJson(
            object(R"({"isPlaying":"yes","inBackground":1,"firstLine":5,"secondLine":"b","playerSettings":[1]})"));
        QVERIFY(!s.isPlaying);
        QVERIFY(!s.inBackground);
        QVERIFY(!s.firstLine);
        QCOMPARE(s.secondLine, std::optional<QString>(QStringLiteral("b")));
        QVERIFY(s.useLastLyric); // missing
        QVERIFY(!s.playerSettings);
    }

    void messageRoundTrip()
    {
        DesktopLyricState s;
        s.isPlaying = true;
        // Quotes and a line break in the text must be escaped by the JSON writer. A raw newline
        // here would cut the message in two, since the reader takes one message per line.
        s.firstLine = QStringLiteral("line \"one\"\n");
        s.playerSettings = settings;
        const QByteArray line = desktopLyricMessageLine(s);
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1); // one line, whatever the texts hold
        QCOMPARE(desktopLyricStateFromJson(object(line)), s);
    }

    // --- the window's reducer and drawing ---

    void reducerKeepsLinesAndSettings()
    {
        DesktopLyricReducer w;
        QVERIFY(!w.settings());
        // The adjacent raw strings join into a single JSON line. With useLastLyric false, both
        // lines are taken from this message.
        QVERIFY(w.applyLine(R"({"isPlaying":true,"firstLine":"one","secondLine":"uno","useLastLyric":false,)"
                            R"("playerSettings":{"enableDesktopLyric":true,"desktopLyricTextSize":20}})"));
        // A settings change from the settings page: lines null, useLastLyric true.
        QVERIFY(w.applyLine(R"({"isPlaying":true,"firstLine":null,"secondLine":null,"useLastLyric":true,)"
                            R"("playerSettings":{"enableDesktopLyric":true,"desktopLyricTextSize":24}})"));
        // The null lines of the second message did not erase these, because useLastLyric was true.
        // Only the size moved, from 20 to 24.
        QCOMPARE(w.state().firstLine, std::optional<QString>(QStringLiteral("one")));
        QCOMPARE(w.state().secondLine, std::optional<QString>(QStringLiteral("uno")));
        QCOMPARE(w.settings()->desktopLyricTextSize, 24.0);
        // A message without settings keeps them; a new line replaces the old.
        QVERIFY(w.applyLine(R"({"isPlaying":true,"firstLine":"two","useLastLyric":false})"));
        QCOMPARE(w.settings()->desktopLyricTextSize, 24.0);
        QCOMPARE(w.state().firstLine, std::optional<QString>(QStringLiteral("two")));
        // With useLastLyric false, a second line that is absent is cleared. Keeping "uno" would
        // put an old translation under the new line "two".
        QVERIFY(!w.state().secondLine);
    }

    void reducerIgnoresWhatIsNotAnObject_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("text") << QByteArray("\"hello\"");
        QTest::newRow("garbage") << QByteArray("{not json");
        QTest::newRow("empty") << QByteArray("");
        // This row is well-formed JSON, so only its length can get it refused: the text alone
        // fills kDesktopLyricMaxLine bytes and the key, quotes and braces go on top.
        QTest::newRow("too long") << QByteArray("{\"firstLine\":\"" + QByteArray(kDesktopLyricMaxLine, 'x') + "\"}");
    }
    void reducerIgnoresWhatIsNotAnObject()
    {
        QFETCH(QByteArray, line);
        DesktopLyricReducer w;
        // A good line goes in first so that a rejected one has something to damage. Rejection must
        // return false and leave the earlier state as it was.
        QVERIFY(w.applyLine(R"({"isPlaying":true,"firstLine":"kept","playerSettings":{"enableDesktopLyric":true}})"));
        QVERIFY(!w.applyLine(line));
        QCOMPARE(w.state().firstLine, std::optional<QString>(QStringLiteral("kept")));
    }

    void inputLinesDropALongLineHoweverItArrives()
    {
        // The limit is ten bytes, not counting the newline. feed() returns the lines completed by
        // that piece and holds an unfinished tail, here {"b" until :2} and its newline arrive.
        OverlayInputLines input(10);
        QCOMPARE(input.feed("{\"a\":1}\n{\"b\""), QList<QByteArray>{"{\"a\":1}"});
        QCOMPARE(input.feed(":2}\n"), QList<QByteArray>{"{\"b\":2}"});
        // Eleven bytes in three pieces, then a good line.
        QVERIFY(input.feed("0123").isEmpty());
        QVERIFY(input.feed("45678").isEmpty());
        // The held bytes go from 4 to 9 to 11, so the limit is passed before any newline has been
        // seen.
        QVERIFY(input.feed("90").isEmpty());
        // The bytes "abc" still belong to the overlong line and are dropped with it. Reading
        // resumes after its newline, so {} is the only line returned.
        QCOMPARE(input.feed("abc\n{}\n"), QList<QByteArray>{"{}"});
        QCOMPARE(input.feed("0123456789\n"), QList<QByteArray>{"0123456789"}); // exactly the limit
    }

    void statusTexts_data()
    {
        QTest::addColumn<bool>("isPlaying");
        QTest::addColumn<bool>("inBackground");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("paused in background") << false << true << false
                                              << "Music is paused, desktop lyrics will be hidden soon";
        QTest::newRow("paused in background zh") << false << true << true << "音乐已暂停，即将隐藏桌面歌词";
        QTest::newRow("paused in front") << false << false << false
                                         << "Lyrics will be displayed when the song is playing";
        QTest::newRow("paused in front zh") << false << false << true << "将在歌曲播放时显示歌词";
        // While playing, the lyric line wins whatever the background and language flags say.
        QTest::newRow("playing") << true << true << true << "line";
    }
    void statusTexts()
    {
        QFETCH(bool, isPlaying);
        QFETCH(bool, inBackground);
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        DesktopLyricState s;
        s.isPlaying = isPlaying;
        s.inBackground = inBackground;
        // Set in every row, so the paused rows also prove that the status text takes the place of
        // a line that is present.
        s.firstLine = QStringLiteral("line");
        QCOMPARE(desktopLyricStatusText(s, chinese), text);
    }

    void frames()
    {
        DesktopLyricReducer w;
        QVERIFY(!desktopLyricFrame(w, {1000, 800}, false).visible); // no settings yet
        // The lines "a" and "b" are stored although the option is off. The next message names no
        // lines and has no useLastLyric, so it keeps them, and they show once the option is on.
        w.applyLine(R"({"isPlaying":true,"firstLine":"a","secondLine":"b","playerSettings":{"enableDesktopLyric":false}})");
        QVERIFY(!desktopLyricFrame(w, {1000, 800}, false).visible);
        w.applyLine(R"({"isPlaying":true,"playerSettings":{"enableDesktopLyric":true,"desktopLyricOffset":300,)"
                    R"("desktopLyricTextSize":20,"desktopLyricTextColor":4294901760,"desktopLyricOpacity":0.5}})");
        DesktopLyricFrame f = desktopLyricFrame(w, {1000, 800}, false);
        QVERIFY(f.visible);
        QCOMPARE(f.top, 300.0);
        // A text size of 20 gives a line height of 34. The drawing test below allows 38 for size
        // 24, so both sizes fit size + 14.
        QCOMPARE(f.lineHeight, 34.0);
        QCOMPARE(f.first, QStringLiteral("a"));
        QCOMPARE(f.second, std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(f.colour.red(), 255);
        // Opacity 0.5 of 255 is 127.5, which comes out as 128.
        QCOMPARE(f.colour.alpha(), 128);
        // A screen shorter than the top distance: 2 x size + 4 above the bottom.
        QCOMPARE(desktopLyricFrame(w, {1000, 250}, false).top, 250.0 - 44);
        // Paused: the status text and no second line.
        w.applyLine(R"({"isPlaying":false,"inBackground":true})");
        // The paused message did not erase the stored lines; the status text is drawn in place of
        // the first and the second is left out.
        f = desktopLyricFrame(w, {1000, 800}, false);
        QCOMPARE(f.first, QStringLiteral("Music is paused, desktop lyrics will be hidden soon"));
        QVERIFY(!f.second);
    }

    void drawsOnlyWithTheOptionOn()
    {
        DesktopLyricWindow window(false);
        QImage blank = window.render({600, 200});
        // Walks the image as one run of 600 x 200 pixels, which needs a 32-bit format with no
        // padding between rows. Before any message, each pixel must be fully transparent.
        QVERIFY(std::all_of(reinterpret_cast<const QRgb *>(blank.constBits()),
                            reinterpret_cast<const QRgb *>(blank.constBits()) + 600 * 200,
                            [](QRgb p) { return qAlpha(p) == 0; }));
        QVERIFY(window.applyLine(R"({"isPlaying":true,"firstLine":"Hello","playerSettings":{"enableDesktopLyric":true,)"
                                 R"("desktopLyricOffset":20,"desktopLyricTextSize":24}})"));
        const QImage drawn = window.render({600, 200});
        int inked = 0, inkedOutside = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 600; ++x) {
                if (qAlpha(drawn.pixel(x, y)) == 0)
                    continue;
                ++inked;
                // With offset 20 and size 24 the text may touch rows 20 to 58 and columns 48 to
                // 552. Any pixel that is not fully transparent counts as ink, faint edges
                // included.
                if (y < 20 || y > 20 + 38 || x < 48 || x > 600 - 48)
                    ++inkedOutside;
            }
        }
        // Without this check, a window that drew nothing would pass the one below.
        QVERIFY(inked > 100);
        QCOMPARE(inkedOutside, 0); // inside the line strip, between the insets
    }

    // --- the controller ---

    void twoQuickShowsMakeOneWindow()
    {
        overlay->showTakes = 100ms;
        // Both shows and the close are asked before the clock moves, so the last two meet a show
        // that is still waiting. The tasks are kept because they cannot finish yet.
        auto first = controller->showDesktopLyric();
        auto second = controller->showDesktopLyric();
        auto close = controller->closeDesktopLyric();
        QCOMPARE(overlay->count(QStringLiteral("show")), 1);
        // Ends the held show. The event pass then lets the second show and the deferred close run
        // to their ends.
        clock->advance(100ms);
        QCoreApplication::processEvents();
        QVERIFY(first.isReady());
        QVERIFY(second.isReady());
        QVERIFY(close.isReady());
        QCOMPARE(overlay->count(QStringLiteral("show")), 1);
        QCOMPARE(overlay->messages.size(), 1); // the second show sends nothing
        // The close asked during the show ran after it.
        QCOMPARE(overlay->calls.last(), QStringLiteral("close"));
        QVERIFY(!controller->desktopLyricShown());
    }

    void firstMessage()
    {
        QVERIFY(QCoro::waitFor(controller->showDesktopLyric()));
        // Compares the whole list: permission is asked before the window is shown, and nothing
        // else is called.
        QCOMPARE(overlay->calls, (QStringList{"check", "show:Desktop lyrics are turned on"}));
        // Reading with value(0) gives an empty object if nothing was sent, so the checks below
        // fail cleanly instead of indexing past the end.
        const QJsonObject m = overlay->messages.value(0);
        QCOMPARE(m.value("isPlaying").toBool(), true);
        QCOMPARE(m.value("firstLine").toString(), QStringLiteral("Song - Artist"));
        QCOMPARE(m.value("useLastLyric").toBool(), false);
        QVERIFY(m.value("playerSettings").toObject().value("enableDesktopLyric").toBool());
        // True only for an explicit JSON null. A missing key would be undefined and fail here, so
        // the message has to carry the key.
        QVERIFY(m.value("secondLine").isNull());
    }

    void permissionRefusedOrFailed_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("refused") << std::optional<bool>(false);
        QTest::newRow("failed") << std::optional<bool>();
    }
    void permissionRefusedOrFailed()
    {
        QFETCH(std::optional<bool>, answer);
        overlay->permission = answer;
        // A refusal and a failed check end alike: the show returns false, no window is opened and
        // no data is sent.
        QVERIFY(!QCoro::waitFor(controller->showDesktopLyric()));
        QCOMPARE(overlay->count(QStringLiteral("show")), 0);
        QVERIFY(overlay->messages.isEmpty());
        QVERIFY(!controller->desktopLyricShown());
    }

    void pauseInTheBackgroundClosesThreeSecondsLater()
    {
        goBackground();
        QCoreApplication::processEvents();
        QVERIFY(controller->desktopLyricShown());
        run(controller->onPlayingChangedForDesktopLyric()); // playing: already shown
        playing = false;
        // This must return while the close is still pending, because the clock is only advanced
        // further down.
        run(controller->onPlayingChangedForDesktopLyric());
        const QJsonObject paused = overlay->messages.last();
        QCOMPARE(paused.value("isPlaying").toBool(), false);
        QCOMPARE(paused.value("inBackground").toBool(), true);
        QCOMPARE(paused.value("useLastLyric").toBool(), true);
        // The pause message carries no settings; the window keeps the ones it already has.
        QVERIFY(paused.value("playerSettings").isNull());
        // 2900 ms is just short of the delay, and the 100 ms that follow bring it to exactly 3000,
        // where the close has to happen.
        clock->advance(2900ms);
        QCoreApplication::processEvents();
        QVERIFY(controller->desktopLyricShown());
        clock->advance(100ms);
        QCoreApplication::processEvents();
        QVERIFY(!controller->desktopLyricShown());
        QCOMPARE(overlay->count(QStringLiteral("close")), 1);
    }

    void resumingWithinThreeSecondsKeepsTheWindow()
    {
        goBackground();
        QCoreApplication::processEvents();
        run(controller->onPlayingChangedForDesktopLyric());
        playing = false;
        run(controller->onPlayingChangedForDesktopLyric());
        clock->advance(1000ms);
        playing = true;
        run(controller->onPlayingChangedForDesktopLyric());
        // Brings the time since the pause to 6000 ms, well past the three seconds, so a close that
        // had survived the resume would show up here.
        clock->advance(5000ms);
        QCoreApplication::processEvents();
        QVERIFY(controller->desktopLyricShown());
        QCOMPARE(overlay->count(QStringLiteral("close")), 0);
        // The single show is the one from going to the background. Resuming reuses that window and
        // only sends it a message.
        QCOMPARE(overlay->count(QStringLiteral("show")), 1);
        // The window no longer shows the paused text: playing, the lines kept.
        const QJsonObject resumed = overlay->messages.last();
        QCOMPARE(resumed.value("isPlaying").toBool(), true);
        QCOMPARE(resumed.value("useLastLyric").toBool(), true);
        QVERIFY(resumed.value("firstLine").isNull());
    }

    void settingsPageKeepsTheWindow()
    {
        playing = false;
        // Opening the page shows the window even though nothing is playing. The app is in front,
        // so the status is the waiting text and not the one about hiding soon.
        run(controller->lyricSettingsPageOpened());
        QVERIFY(controller->inLyricSettingsPage());
        QVERIFY(controller->desktopLyricShown());
        QCOMPARE(desktopLyricStatusText(desktopLyricStateFromJson(overlay->messages.first()), false),
                 QStringLiteral("Lyrics will be displayed when the song is playing"));
        run(controller->closeDesktopLyric()); // unforced: refused while the page is open
        QVERIFY(controller->desktopLyricShown());
        // A settings change keeps the lines and carries the new look.
        settings.desktopLyricTextSize = 30;
        // The message is read straight after the call with no event pass, so the change has to be
        // sent before the call returns.
        controller->sendSettingsChange();
        const QJsonObject change = overlay->messages.last();
        QVERIFY(change.value("firstLine").isNull());
        QCOMPARE(change.value("useLastLyric").toBool(), true);
        QCOMPARE(change.value("playerSettings").toObject().value("desktopLyricTextSize").toDouble(), 30.0);
        // Lifts the refusal seen above: with nothing playing, leaving the page closes the window.
        run(controller->lyricSettingsPageClosed());
        QVERIFY(!controller->desktopLyricShown());
    }

    void lyricLines()
    {
        QVERIFY(QCoro::waitFor(controller->showDesktopLyric()));
        CurrentLyricLine line;
        line.index = 2;
        line.text = QStringLiteral("sung");
        line.translation = QStringLiteral("translated");
        controller->pushLyricLineToDesktopLyric(line);
        QCOMPARE(overlay->messages.last().value("firstLine").toString(), QStringLiteral("sung"));
        QVERIFY(overlay->messages.last().value("secondLine").isNull()); // translation option off
        // Takes effect on the next push of the same line without showing the window again, since
        // the settings are read anew for each push.
        settings.showTranslationInDesktopLyric = true;
        controller->pushLyricLineToDesktopLyric(line);
        QCOMPARE(overlay->messages.last().value("secondLine").toString(), QStringLiteral("translated"));
        // No line: the title and artist, only the one that has text when the other is empty.
        song->artist = QString();
        // A default line means none is being sung. The fallback was "Song - Artist" in the
        // first-message test; without the artist it is "Song", with no dash left over.
        controller->pushLyricLineToDesktopLyric(CurrentLyricLine{});
        QCOMPARE(overlay->messages.last().value("firstLine").toString(), QStringLiteral("Song"));
        QVERIFY(overlay->messages.last().value("secondLine").isNull());
    }

    void optionOffNeverOpens()
    {
        settings.enableDesktopLyric = false;
        goBackground();
        run(controller->onPlayingChangedForDesktopLyric());
        controller->pushLyricLineToDesktopLyric(CurrentLyricLine{});
        QCoreApplication::processEvents();
        // Not even "check" is recorded: with the option off, the controller does not get as far as
        // asking for permission.
        QVERIFY(overlay->calls.isEmpty());
        QVERIFY(overlay->messages.isEmpty());
    }

    void deadWindowIsShownAgain()
    {
        QVERIFY(QCoro::waitFor(controller->showDesktopLyric()));
        overlay->die();
        // The signal alone has to clear the shown state. If it stayed set, the show further down
        // would count as already done and no second window would open.
        QVERIFY(!controller->desktopLyricShown());
        controller->pushLyricLineToDesktopLyric(CurrentLyricLine{}); // nowhere to send
        QCOMPARE(overlay->messages.size(), 1);
        QVERIFY(QCoro::waitFor(controller->showDesktopLyric()));
        QCOMPARE(overlay->count(QStringLiteral("show")), 2);
    }

    void lifecycleTable()
    {
        // Paused while not playing: a forced close, even with the settings page open.
        QVERIFY(QCoro::waitFor(controller->showDesktopLyric()));
        run(controller->lyricSettingsPageOpened());
        playing = false;
        goBackground();
        QCoreApplication::processEvents();
        // An unforced close would have been refused here, as in the settings page test, because
        // the page is still open.
        QVERIFY(!controller->desktopLyricShown());
        // Resumed with the settings page open: shown again; inactive changes nothing.
        controller->onLifecycleChanged(QStringLiteral("AppLifecycleState.resumed"));
        QCoreApplication::processEvents();
        QVERIFY(controller->desktopLyricShown());
        QVERIFY(!controller->appInBackground());
        controller->onLifecycleChanged(QStringLiteral("AppLifecycleState.inactive"));
        // Inactive does count as background for this flag, although the window is left alone.
        QVERIFY(controller->appInBackground());
        QVERIFY(controller->desktopLyricShown());
        run(controller->lyricSettingsPageClosed());
        QVERIFY(!controller->desktopLyricShown());
    }

    // --- the real child process ---

    void childAppliesMessagesAndExitsWhenItsInputCloses()
    {
        // The child inherits this environment, so it has to be set before the process starts. It
        // lets the child run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        OverlayProcess process(QStringLiteral(LUMORA_BINARY), {QStringLiteral("--overlay-report")});
        QList<QJsonObject> states;
        int frames = 0;
        // Lines from the child are sorted by key: those with "frame" are only counted, and the
        // rest are taken as reports of its state.
        connect(&process, &OverlayProcess::childLine, this, [&](const QByteArray &line) {
            const QJsonObject o = object(line);
            if (o.contains("frame"))
                ++frames;
            else
                states << o;
        });
        // Attached before the start so that an early exit cannot be missed.
        QSignalSpy gone(&process, &OverlayService::overlayGone);
        QCoro::waitFor(process.showOverlay(QStringLiteral("title")));
        QVERIFY(process.running());
        DesktopLyricState first;
        first.isPlaying = true;
        first.firstLine = QStringLiteral("first line");
        first.playerSettings = settings;
        QCoro::waitFor(process.shareData(desktopLyricMessageLine(first)));
        // Two bad lines in one write: one is not JSON, the other is JSON but not an object.
        // Neither may produce a state report or stop the child.
        QCoro::waitFor(process.shareData("not json\n[1]\n"));
        QCoro::waitFor(process.shareData("{\"firstLine\":\"" + QByteArray(kDesktopLyricMaxLine + 10, 'x') + "\"}\n"));
        // Sent without a newline of its own, yet the child has to report it while its input is
        // still open.
        QCoro::waitFor(process.shareData(R"({"isPlaying":false,"inBackground":true})"));
        // Five lines went in and two states come out, the first and the pause. The macro keeps the
        // event loop running while it waits, which the child's output needs in order to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, 5000);
        QCOMPARE(states[0].value("firstLine").toString(), QStringLiteral("first line"));
        // The pause keeps the line (useLastLyric by default) and the settings.
        QCOMPARE(states[1].value("isPlaying").toBool(), false);
        QCOMPARE(states[1].value("firstLine").toString(), QStringLiteral("first line"));
        QVERIFY(states[1].value("playerSettings").toObject().value("enableDesktopLyric").toBool());
        QVERIFY(QCoro::waitFor(process.closeOverlay()));
        QVERIFY(!process.running());
        // A close that was asked for also raises the signal, and exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, 3000);
        // The child has to end by itself when its input closes; a crash or a kill would not count
        // as a normal exit.
        QCOMPARE(process.process()->exitStatus(), QProcess::NormalExit);
        Q_UNUSED(frames);
    }

    void childThatCannotStartIsGone()
    {
        OverlayProcess process(QStringLiteral("/nonexistent/lumora"));
        QSignalSpy gone(&process, &OverlayService::overlayGone);
        // The wait has to end although the program does not exist. The failure is told through the
        // signal and not by the task.
        QCoro::waitFor(process.showOverlay(QStringLiteral("title")));
        QTRY_VERIFY_WITH_TIMEOUT(gone.size() >= 1, 3000);
        QVERIFY(!process.running());
        QCoro::waitFor(process.shareData("{}\n")); // a no-op, no crash
    }
};

// The window and its text drawing need a GUI application, which this macro creates. The moc file
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDesktopLyric)
#include "tst_desktoplyric.moc"
