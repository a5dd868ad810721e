// The libmpv engine on the main loop: events, the two-entry playlist,
// gapless hand-over and the cubic volume, heard through mpv's PCM writer.
#include "playback/MpvEngine.h"
#include "ToneFiles.h"
#include "support/EventLoopChecker.h"
#include "support/TempAppDir.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <clocale>

using namespace lumora;
using namespace lumora::test;

class EngineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_dir;

    QUrl tone(const QString &name, double frequency, double seconds, double amplitude = 0.5)
    {
        const QString path = m_dir->filePath(name);
        if (!QFile::exists(path))
            writeTone(path, frequency, seconds, amplitude);
        return QUrl::fromLocalFile(path);
    }
    static MpvEngine::Options fast() { return {{"ao", "null"}, {"ao-null-untimed", "yes"}}; }
    MpvEngine::Options pcm(const QString &name)
    {
        return {{"ao", "pcm"}, {"ao-pcm-file", m_dir->filePath(name).toUtf8()}, {"audio-samplerate", "44100"},
                {"audio-format", "s16"}, {"audio-channels", "stereo"}};
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<TempAppDir>(); }
    void cleanup() { m_dir.reset(); }

    void startsOnTheMainLoop()
    {
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a decimal comma must not stop the engine
        MpvEngine engine(fast());
        QVERIFY2(engine.isValid(), qPrintable(engine.initError()));
        QCOMPARE(QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr)), QStringLiteral("C"));
        const QThread *mainThread = QThread::currentThread();
        const QThread *seen = nullptr;
        connect(&engine, &MpvEngine::playbackRestarted, this, [&] { seen = QThread::currentThread(); });
        QSignalSpy restarted(&engine, &MpvEngine::playbackRestarted);
        QSignalSpy ended(&engine, &MpvEngine::endOfPlaylist);
        QSignalSpy playing(&engine, &MpvEngine::playingChanged);
        engine.load({tone("a.wav", 440, 0.5)});
        engine.play();
        QVERIFY(restarted.wait(5000));
        QCOMPARE(seen, mainThread);
        QVERIFY(ended.wait(5000) || !ended.isEmpty());
        QVERIFY(!playing.isEmpty());
        QCOMPARE(playing.first().at(0).toBool(), true);
        QCOMPARE(engine.isPlaying(), false);
        QCOMPARE(engine.processingState(), PlayerProcessingState::idle);
    }

    // mpv reports the idle state it starts in; when that report is read
    // after the first load it must not end the playlist before it plays.
    void startingIdleIsNoEndOfPlaylist()
    {
        // Played in real time and long: an untimed output plays a file out
        // in moments, and on a loaded machine its real end of playlist could
        // come before this test looks.
        MpvEngine engine(MpvEngine::Options{{"ao", "null"}});
        QThread::msleep(200); // mpv settles into idle; its report waits for the loop
        QSignalSpy ended(&engine, &MpvEngine::endOfPlaylist);
        QSignalSpy restarted(&engine, &MpvEngine::playbackRestarted);
        engine.load({tone("long.wav", 440, 20.0)});
        engine.play();
        QVERIFY(restarted.wait(5000));
        QVERIFY(ended.isEmpty());
        QVERIFY(engine.isPlaying());
        QCOMPARE(engine.currentIndex(), 0);
    }

    void durationAndPosition()
    {
        MpvEngine engine(fast());
        QSignalSpy duration(&engine, &MpvEngine::durationChanged);
        QSignalSpy position(&engine, &MpvEngine::positionChanged);
        engine.load({tone("a.wav", 440, 1.0)});
        QVERIFY(QTest::qWaitFor([&] { return engine.durationMs().has_value(); }, 5000));
        QVERIFY(std::abs(*engine.durationMs() - 1000) <= 5);
        QVERIFY(QTest::qWaitFor([&] { return engine.processingState() == PlayerProcessingState::ready; }, 5000));
        QVERIFY(!engine.isPlaying()); // loaded paused
        engine.seek(500);
        QVERIFY(QTest::qWaitFor([&] { return std::abs(engine.positionMs() - 500) <= 30; }, 5000));
    }

    // The engine runs into the second entry: exactly one index change to 1;
    // removing the finished first entry then is no second hand-over.
    void handOverToTheSecondEntry()
    {
        MpvEngine engine(MpvEngine::Options{{"ao", "null"}}); // timed: the second entry must still play when we look
        QSignalSpy index(&engine, &MpvEngine::currentIndexChanged);
        const QUrl a = tone("a.wav", 440, 0.2), b = tone("b.wav", 660, 3.0);
        engine.load({a, b});
        engine.play();
        QVERIFY(QTest::qWaitFor([&] { return engine.currentIndex() == 1; }, 5000));
        engine.removeAt(0);
        QCOMPARE(engine.currentIndex(), 0);
        QTest::qWait(100);
        QCOMPARE(engine.currentIndex(), 0);
        QList<int> seen;
        for (const auto &args : index)
            seen << args.at(0).toInt();
        QCOMPARE(seen, QList<int>({0, 1}));
        QVERIFY(engine.isPlaying());
        QCOMPARE(engine.entries(), QList<QUrl>({b}));
    }

    void errorsAreReported()
    {
        MpvEngine engine(fast());
        QSignalSpy errors(&engine, &MpvEngine::errorOccurred);
        engine.load({QUrl::fromLocalFile(m_dir->filePath("missing.flac"))});
        engine.play();
        QVERIFY(errors.wait(5000));
        QVERIFY(!errors.first().at(0).toString().isEmpty());
    }

    void loopOneRepeats()
    {
        MpvEngine engine(fast());
        QSignalSpy restarted(&engine, &MpvEngine::playbackRestarted);
        QSignalSpy ended(&engine, &MpvEngine::endOfPlaylist);
        engine.setLoopOne(true);
        engine.load({tone("a.wav", 440, 0.1)});
        engine.play();
        QVERIFY(QTest::qWaitFor([&] { return restarted.size() >= 3; }, 5000));
        QVERIFY(ended.isEmpty());
        engine.setLoopOne(false);
        QVERIFY(ended.wait(5000) || !ended.isEmpty());
    }

    // Two tones back to back in the engine's playlist come out as one
    // stream: no silence at the seam and no sample lost or added.
    void gaplessSeamHasNoSilence()
    {
        EventLoopChecker loop;
        const QUrl a = tone("a.wav", 441, 0.5), b = tone("b.wav", 882, 0.5);
        {
            MpvEngine engine(pcm("out.wav"));
            QVERIFY(engine.isValid());
            QSignalSpy ended(&engine, &MpvEngine::endOfPlaylist);
            engine.load({a, b});
            engine.play();
            QVERIFY(ended.wait(10000) || !ended.isEmpty());
        }
        const QList<qint16> out = readPcmLeft(m_dir->filePath("out.wav"));
        QVERIFY2(std::abs(out.size() - 44100) <= 64, qPrintable(QString::number(out.size())));
        // Leading and trailing samples aside, the signal never rests.
        QVERIFY2(longestQuietRun(out, 100, out.size() - 100) < 10,
                 qPrintable(QString::number(longestQuietRun(out, 100, out.size() - 100))));
        QVERIFY(loop.responsive());
    }

    void volumeIsCubic_data()
    {
        QTest::addColumn<double>("linear");
        QTest::addColumn<double>("mpv");
        QTest::newRow("full") << 1.0 << 100.0;
        QTest::newRow("eighth") << 0.125 << 50.0;
        QTest::newRow("silent") << 0.0 << 0.0;
        QTest::newRow("clamped") << 2.0 << 100.0;
    }
    void volumeIsCubic()
    {
        QFETCH(double, linear);
        QFETCH(double, mpv);
        QVERIFY(qFuzzyCompare(MpvEngine::mpvVolumeFor(linear) + 1, mpv + 1));
    }

    // Half the linear volume gives half the amplitude in the output.
    void volumeScalesTheAmplitudeLinearly()
    {
        {
            MpvEngine engine(pcm("half.wav"));
            QSignalSpy ended(&engine, &MpvEngine::endOfPlaylist);
            engine.setVolume(0.5);
            engine.load({tone("loud.wav", 441, 0.3, 0.8)});
            engine.play();
            QVERIFY(ended.wait(10000) || !ended.isEmpty());
        }
        const QList<qint16> out = readPcmLeft(m_dir->filePath("half.wav"));
        QVERIFY(out.size() > 1000);
        int peak = 0;
        for (qint16 s : out)
            peak = std::max(peak, std::abs(int(s)));
        const double ratio = peak / (0.8 * 32767);
        QVERIFY2(std::abs(ratio - 0.5) < 0.03, qPrintable(QString::number(ratio)));
    }
};

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
