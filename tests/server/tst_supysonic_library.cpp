// A synchronisation against a real Subsonic server (supysonic) with a
// generated library of a few thousand tracks: every song and album links to
// an artist row with the right album count, and a track without a year
// is stored without one. LUMORA_SUPYSONIC_TRACKS sets the library's size.
#include "core/db/Statement.h"
#include "support/SupysonicServer.h"
#include "support/SyncRig.h"

#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;

namespace {

// Artists with two albums of five tracks each; every seventh track has a
// guest as its track artist (a tag artist without albums of its own), every
// eleventh has no year, every fifth album names no album artist.
QList<SupysonicTrack> generatedLibrary(int trackCount, int *withoutYear)
{
    QList<SupysonicTrack> tracks;
    *withoutYear = 0;
    const char *suffixes[] = {"mp3", "flac", "ogg"};
    for (int i = 0; i < trackCount; ++i) {
        const int album = i / 5;
        const int artist = album / 2;
        SupysonicTrack t;
        const QString artistName = QStringLiteral("Artist %1 艺人").arg(artist, 4, 10, QLatin1Char('0'));
        const QString albumName = QStringLiteral("Album %1").arg(album, 4, 10, QLatin1Char('0'));
        t.path = QStringLiteral("%1/%2/%3.%4").arg(artistName, albumName).arg(i % 5 + 1).arg(QLatin1String(suffixes[i % 3]));
        t.title = QStringLiteral("Song %1").arg(i);
        t.album = albumName;
        t.artist = i % 7 == 3 ? QStringLiteral("Guest %1").arg(i % 13) : artistName;
        t.albumArtist = album % 5 == 4 ? QString() : artistName;
        t.track = i % 5 + 1;
        t.disc = 1;
        t.year = i % 11 == 5 ? 0 : 1980 + album % 40;
        if (t.year == 0)
            ++*withoutYear;
        t.seconds = 0.2;
        t.frequency = 440;
        tracks << t;
    }
    return tracks;
}

} // namespace

class TestSupysonicLibrary : public QObject {
    Q_OBJECT

    std::unique_ptr<SupysonicServer> m_server;
    std::unique_ptr<SyncRig> m_rig;
    int m_tracks = 0;
    int m_withoutYear = 0;

    qint64 number(const QString &sql) const
    {
        Statement st = m_rig->db.prepare(sql);
        return st.next() ? st.integer(0) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = SupysonicServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        m_tracks = qEnvironmentVariableIntValue("LUMORA_SUPYSONIC_TRACKS");
        if (m_tracks <= 0)
            m_tracks = 2000;
        m_server = std::make_unique<SupysonicServer>();
        m_server->setTracks(generatedLibrary(m_tracks, &m_withoutYear));
        QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
        m_rig = std::make_unique<SyncRig>();
        m_rig->connect(m_server->url(), m_server->userName(), m_server->password());
        m_rig->syncAll(true);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
    }
    void cleanupTestCase()
    {
        m_rig.reset();
        m_server.reset();
    }

    void everyTrackArrived() { QCOMPARE(number("select count(*) from song"), qint64(m_tracks)); }

    void songsAndAlbumsLinkToTheirArtists()
    {
        QVERIFY(number("select count(*) from artist") > 0);
        QCOMPARE(number("select count(*) from song where artist_id = ''"), 0);
        QCOMPARE(number("select count(*) from song s where not exists "
                        "(select 1 from artist a where a._id = s.artist_id)"),
                 0);
        QCOMPARE(number("select count(*) from album where artist_id = ''"), 0);
        QCOMPARE(number("select count(*) from album al where not exists "
                        "(select 1 from artist a where a._id = al.artist_id)"),
                 0);
        // Each artist counts the albums that name it.
        QCOMPARE(number("select count(*) from artist a where a.album_count != "
                        "(select count(*) from album al where al.artist_id = a._id)"),
                 0);
        QCOMPARE(number("select sum(album_count) from artist"), number("select count(*) from album"));
    }

    void unknownYearsStayUnknown()
    {
        QCOMPARE(number("select count(*) from song where year is null"), qint64(m_withoutYear));
        QCOMPARE(number("select count(*) from song where year = 1970 or year = 0"), 0);
        QCOMPARE(number("select count(*) from album where year = 1970 or year = 0"), 0);
    }
};

QTEST_GUILESS_MAIN(TestSupysonicLibrary)
#include "tst_supysonic_library.moc"
