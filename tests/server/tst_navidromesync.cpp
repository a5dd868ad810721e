// A full synchronisation through the Navidrome backend against a server
// that answers as 0.55 does: albums name only their album artist, and the
// store still knows every album's artist.
#include "BackendSyncRig.h"
#include "FakeNavidrome.h"

#include "core/db/Statement.h"
#include "server/navidrome/NavidromeApi.h"
#include "support/LogCapture.h"

#include <QTest>

using namespace lumora;
using namespace lumora::test;

class TestNavidromeSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void albumArtistsOfA055Server()
    {
        LogCapture log;
        FakeHttpServer http;
        QVERIFY(http.listen());
        FakeNavidrome nd;
        nd.install(http);

        SyncRig rig;
        rig.settings.settings().serverConfig().apiType = ServerKind::navidrome;
        const auto api = loggedInBackend<NavidromeApi>(rig, http.baseUrl(), nd.user, nd.password);
        QVERIFY(api);

        rig.syncAll(true);
        QVERIFY2(rig.sync->lastReport().ok, qPrintable(rig.sync->lastReport().failure));
        QCOMPARE(rig.count("album"), int(nd.albums.size()));
        Statement rows = rig.db.prepare(
            QStringLiteral("select _id, artist, artist_id, album_artist from album order by _id"));
        QStringList albums;
        while (rows.next())
            albums << rows.text(0) + '|' + rows.text(1) + '|' + rows.text(2) + '|' + rows.text(3);
        QCOMPARE(albums, (QStringList{"al-First|Art One|ar-Art One|Art One", "al-Third|Band|ar-Band|Band",
                                      "al-叶惠美|周杰伦|ar-周杰伦|周杰伦"}));
        QCOMPARE(rig.count("artist"), 3); // album artists and artists, not the composer
        rig.api = nullptr;
    }
};

QTEST_GUILESS_MAIN(TestNavidromeSync)
#include "tst_navidromesync.moc"
