/*
 * Writes three short WAV files and an M3U list naming them, then has libmpv load the list and play
 * it through. The Mpv wrapper owns the player handle and turns its event queue into blocking waits
 * with a time limit. The test depends on the order of those waits: the first entry loaded, then
 * the player idle after the last.
 */
#include "pages/songlist/M3u.h"

#include "SongListFixture.h"

#include <QtTest>

#include <mpv/client.h>

using namespace lumora;
using namespace lumora::test;

namespace {

// One second of silence as 8 kHz mono 16-bit WAV.
QByteArray silentWav()
{
    const quint32 samples = 8000, dataBytes = samples * 2;
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header gives 36, plus 16000 data
    // bytes makes 16036.
    s << quint32(36 + dataBytes);
    s.writeRawData("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, 8000 samples and 16000 bytes a second, 2
    // bytes a sample, 16 bits.
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << dataBytes;
    b.append(QByteArray(int(dataBytes), '\0'));
    return b;
}

struct Mpv {
    mpv_handle *h = mpv_create();
    ~Mpv() { mpv_terminate_destroy(h); }
    // Waits for an event of `id`; false on time-out or an end with an error.
    bool waitFor(mpv_event_id id, double seconds = 10)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < seconds * 1000) {
            // The short wait lets the loop check its deadline again. Events of other kinds are
            // dropped, so callers must wait in the order in which events occur. The event is valid
            // only until the next mpv_wait_event().
            mpv_event *e = mpv_wait_event(h, 0.5);
            if (e->event_id == id)
                return true;
            if (e->event_id == MPV_EVENT_END_FILE) {
                auto *end = static_cast<mpv_event_end_file *>(e->data);
                // Other end reasons are no failure: opening a playlist file itself ends with a
                // redirect to its entries.
                if (end->reason == MPV_END_FILE_REASON_ERROR)
                    return false;
            }
        }
        return false;
    }
    QString property(const char *name)
    {
        char *v = mpv_get_property_string(h, name);
        // A property that is unavailable gives null; the text is copied before mpv frees it.
        const QString out = v ? QString::fromUtf8(v) : QString();
        mpv_free(v);
        return out;
    }
};

} // namespace

// The exported file is one that another player reads: libmpv loads it
// with the same entries and plays them.
class TestM3uPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exportedListPlaysInLibmpv()
    {
        QTemporaryDir dir;
        QList<Song> songs;
        // The third title contains the same " - " that separates artist and title in the list.
        const QStringList titles{"One", "Two", "Drei - Lied"};
        for (int i = 0; i < titles.size(); ++i) {
            Song s = listSong(QString::number(i), titles[i], "Band", "Album");
            s.duration = 1;
            // Relative to the folder of the list, so the player has to resolve it from there.
            s.path = QStringLiteral("music/%1.wav").arg(i);
            QDir(dir.path()).mkpath("music");
            QFile f(dir.filePath(*s.path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(silentWav());
            songs.append(s);
        }
        const QString list = dir.filePath("list.m3u8");
        QVERIFY(writeM3u("Mix", list, songs).ok());

        Mpv mpv;
        QVERIFY(mpv.h);
        // Null outputs let the test run without a sound device or a display. With idle on, the
        // player stays alive after the last entry and reports MPV_EVENT_IDLE, which the final wait
        // needs.
        mpv_set_option_string(mpv.h, "ao", "null");
        mpv_set_option_string(mpv.h, "vo", "null");
        mpv_set_option_string(mpv.h, "idle", "yes");
        QCOMPARE(mpv_initialize(mpv.h), 0);
        const QByteArray path = list.toUtf8();
        const char *cmd[] = {"loadfile", path.constData(), nullptr};
        QCOMPARE(mpv_command(mpv.h, cmd), 0);
        // The playlist file is expanded into its entries, then the first plays.
        QVERIFY(mpv.waitFor(MPV_EVENT_FILE_LOADED));
        QCOMPARE(mpv.property("playlist-count").toInt(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(mpv.property(QStringLiteral("playlist/%1/filename").arg(i).toUtf8().constData())
                        .endsWith(QStringLiteral("music/%1.wav").arg(i)));
        QCOMPARE(mpv.property("playlist-pos").toInt(), 0);
        // The whole list plays to its end.
        QVERIFY(mpv.waitFor(MPV_EVENT_IDLE, 20));
    }
};

QTEST_GUILESS_MAIN(TestM3uPlayer)
#include "tst_m3u_player.moc"
