// Subsonic XML replies read from byte strings.
#include "core/settings/DateTimeText.h"
#include "server/subsonic/SubsonicParser.h"

#include <QTest>

#include <functional>

using namespace lumora;

namespace {
// A fixed clock handed to the parser as "now". Dates that a record leaves out fall back to it, so
// tests can compare createTime and updateTime exactly. It carries no zone, so it is local time.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0));

// Puts the fragment into a complete reply envelope. The fragment goes in unescaped, so callers
// must pass well-formed XML with entities already written out. envelope() compares the type and
// serverVersion given here, so change both places together.
QByteArray wrap(const QByteArray &inner, const QByteArray &status = "ok")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><subsonic-response xmlns=\"http://subsonic.org/restapi\" "
           "status=\"" + status + "\" version=\"1.16.1\" type=\"navidrome\" serverVersion=\"0.53\">" + inner
           + "</subsonic-response>";
}

// Parses a lone element without the envelope, for tests of the record readers. Input that does not
// parse gives a default XmlElement with no name, attributes or children, so a typo in a test's XML
// shows up as a failed check further on.
XmlElement element(const QByteArray &xml)
{
    auto roots = XmlElement::parseDocument(xml);
    return roots ? roots->first() : XmlElement();
}
} // namespace

// Two routes are tested. Whole replies go through parseReply(), whose envelope is then passed to
// list readers such as songs() or albumList(), while single records go from element() straight to
// song() or searchAlbum(). The tests share nothing but the constant clock and the two helpers, so
// each can run alone. A slot ending in _data fills the table for the slot of the same name, which
// runs once per row.
class TestSubsonicParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows with kind -1 must be accepted and must use wrap(), because envelope() then checks the
    // type and serverVersion it writes. In the other rows kind is a FailureKind cast to int, and
    // message is a piece of text the failure has to contain, not the whole message.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind"); // -1: accepted
        QTest::addColumn<QString>("message");
        QTest::newRow("ok with charset") << QByteArray("text/xml; charset=utf-8") << wrap("<ping/>") << -1 << "";
        QTest::newRow("application/xml") << QByteArray("application/xml") << wrap("") << -1 << "";
        QTest::newRow("json content type") << QByteArray("application/json") << wrap("") << int(FailureKind::Malformed)
                                           << "CUU0001";
        // An absent content type is refused like a wrong one, even though the body itself is a
        // valid reply. This row looks for the readable text of the message instead of its code.
        QTest::newRow("no content type") << QByteArray() << wrap("") << int(FailureKind::Malformed) << "返回信息解析失败";
        QTest::newRow("html page") << QByteArray("text/html") << QByteArray("<html></html>")
                                   << int(FailureKind::Malformed) << "CUU0001";
        QTest::newRow("broken xml") << QByteArray("text/xml") << QByteArray("<subsonic-response status=\"ok\"><a>")
                                    << int(FailureKind::Malformed) << "CUU0001";
        QTest::newRow("not xml") << QByteArray("text/xml") << QByteArray("hello") << int(FailureKind::Malformed)
                                 << "CUU0001";
        QTest::newRow("other root") << QByteArray("text/xml") << QByteArray("<other status=\"ok\"/>")
                                    << int(FailureKind::Malformed) << "CUU0001";
        // The shown code is the prefix SUD00 with the server's own code appended: 40 gives
        // SUD0040, and in the next row an error element without a code gives the bare SUD00 with
        // an empty message.
        QTest::newRow("error 40 with message")
            << QByteArray("text/xml") << wrap("<error code=\"40\" message=\"Wrong username or password\"/>", "failed")
            << int(FailureKind::ServerError) << "ErrorInfo{code: SUD0040, message: Wrong username or password}";
        QTest::newRow("error without attributes") << QByteArray("text/xml") << wrap("<error/>", "failed")
                                                  << int(FailureKind::ServerError) << "ErrorInfo{code: SUD00, message: }";
        // It is the error element that turns a reply into a ServerError. A status of "failed" on
        // its own is accepted, and the caller gets the payload as usual.
        QTest::newRow("failed status without error element") << QByteArray("text/xml") << wrap("<ping/>", "failed") << -1
                                                             << "";
        QTest::newRow("neither status nor error")
            << QByteArray("text/xml") << QByteArray("<subsonic-response><ping/></subsonic-response>")
            << int(FailureKind::Malformed) << "CUU0001";
    }
    void envelope()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, message);
        auto r = SubsonicParser::parseReply(contentType, body);
        if (kind < 0) {
            // failure() may only be asked of a failed result, and the message argument can be
            // built even when the check passes, hence the conditional inside it.
            QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.failure().describe()));
            QCOMPARE(r->type, QStringLiteral("navidrome"));
            QCOMPARE(r->serverVersion, QStringLiteral("0.53"));
            return;
        }
        QVERIFY(!r.ok());
        // The kind is compared before the text, since two kinds of failure could share wording but
        // callers tell them apart by kind.
        QCOMPARE(int(r.failure().kind), kind);
        QVERIFY2(r.failure().message.contains(message), qPrintable(r.failure().message));
    }

    // The code is kept as the plain integer 30 beside the formatted message, so callers can branch
    // on it without taking the text apart.
    void errorCodeKeptAsNumber()
    {
        auto r = SubsonicParser::parseReply("text/xml", wrap("<error code=\"30\" message=\"old\"/>", "failed"));
        QCOMPARE(r.failure().code, 30);
    }

    // Only the first element inside the envelope becomes the payload; later siblings such as extra
    // are left out. An envelope with nothing inside is still a success, with an empty optional, so
    // callers must test payload before using it.
    void payloadIsTheFirstChild()
    {
        auto r = SubsonicParser::parseReply("text/xml", wrap("<song id=\"1\"/><extra/>"));
        QVERIFY(r.ok());
        QVERIFY(r->payload.has_value());
        QCOMPARE(r->payload->name(), QStringLiteral("song"));
        auto empty = SubsonicParser::parseReply("text/xml", wrap(""));
        QVERIFY(empty.ok());
        QVERIFY(!empty->payload.has_value());
    }

    // Two attribute names can carry the cover, and coverArt takes precedence over coverArtId. An
    // empty expected string stands for a song without any cover.
    void songCover_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("cover");
        QTest::newRow("coverArt as real servers send it") << QByteArray("<song id=\"1\" coverArt=\"al-1\"/>") << "al-1";
        QTest::newRow("coverArtId as fallback") << QByteArray("<song id=\"1\" coverArtId=\"c-1\"/>") << "c-1";
        QTest::newRow("coverArt wins") << QByteArray("<song id=\"1\" coverArt=\"a\" coverArtId=\"b\"/>") << "a";
        QTest::newRow("none") << QByteArray("<song id=\"1\"/>") << QString();
    }
    void songCover()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, cover);
        auto s = SubsonicParser::song(element(xml), kNow);
        QVERIFY(s.ok());
        QCOMPARE(s->coverArtId.value_or(QString()), cover);
        // value_or() above makes a missing cover and an empty one look alike. This second check
        // requires that a song without a cover has no value at all instead of an empty string.
        QCOMPARE(s->coverArtId.has_value(), !cover.isEmpty());
    }

    // Reads one song with most attributes set, then one with almost none, to pin both the
    // conversions and the defaults.
    void songFields()
    {
        auto s = SubsonicParser::song(
            element("<song id=\"7\" title=\"第2集\" album=\"A\" albumId=\"al\" artist=\"周杰伦\" artistId=\"ar\" size=\"12345678901\" "
                    "duration=\"245\" bitRate=\"320\" suffix=\"mp3\" contentType=\"audio/mpeg\" path=\"a/b.mp3\" playCount=\"4\" "
                    "starred=\"2024-03-05T14:07:09Z\" created=\"2024-01-01T00:00:00\" type=\"music\"/>"),
            kNow);
        QVERIFY(s.ok());
        QCOMPARE(s->id, QStringLiteral("7"));
        QVERIFY(!s->year); // none sent: unknown
        // Neither track nor discNumber was sent. Both default to 1, unlike rating, which defaults
        // to 0, and year, which stays without a value.
        QCOMPARE(s->track, 1);
        QCOMPARE(s->discNumber, 1);
        // 12345678901 is above 4294967295, the largest unsigned 32-bit number, so this fails if
        // size is ever narrowed to 32 bits.
        QCOMPARE(s->size, 12345678901LL);
        QCOMPARE(s->duration, 245);
        QCOMPARE(s->bitRate, 320);
        QCOMPARE(s->playCount, 4);
        // The trailing Z marks this time as UTC, so it is compared in UTC to give the same result
        // in every time zone. The created value below has no zone and is read as local time.
        QCOMPARE(s->starred->toUTC(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
        QCOMPARE(s->createTime, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        // The sort key takes the initials of the Chinese characters, d and j, and pads the number
        // between them with zeros. With padding, episode 2 sorts before episode 10 when the keys
        // are compared as text.
        QCOMPARE(s->titleAlpha, QStringLiteral("d0000000002j"));
        QCOMPARE(s->artistAlpha, QStringLiteral("zjl"));
        QCOMPARE(s->rating, 0);
        QVERIFY(!s->albumArtist.has_value());

        auto bare = SubsonicParser::song(element("<song id=\"8\" starred=\"not a date\"/>"), kNow);
        QVERIFY(bare.ok());
        // A date that cannot be read is dropped and the song is still accepted. Numbers are
        // treated more strictly: malformedNumbers() shows that a bad one fails the record.
        QVERIFY(!bare->starred.has_value());
        QCOMPARE(bare->createTime, kNow);
        QCOMPARE(bare->title, QString());
    }

    // A year the server does not know is unknown, on songs and albums alike.
    void years_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<int>("year"); // 0 for unknown
        // The attribute text is glued on right after id="1", so each row that is not empty has to
        // begin with a space.
        QTest::newRow("absent") << QByteArray("") << 0;
        QTest::newRow("zero") << QByteArray(" year=\"0\"") << 0;
        QTest::newRow("known") << QByteArray(" year=\"2003\"") << 2003;
    }
    void years()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(int, year);
        // Turns the table's 0 into an empty optional, the form the records use for an unknown
        // year. Comparing whole optionals also catches a stored 0, which would otherwise pass for
        // a known year.
        const std::optional<int> expected = year ? std::optional<int>(year) : std::nullopt;
        auto s = SubsonicParser::song(element("<song id=\"1\"" + attributes + "/>"), kNow);
        QVERIFY(s.ok());
        QCOMPARE(s->year, expected);
        auto a = SubsonicParser::searchAlbum(element("<album id=\"1\"" + attributes + "/>"), kNow);
        QVERIFY(a.ok());
        QCOMPARE(a->year, expected);
    }

    // An attribute that is present but is not a whole number fails the entire song, whereas one
    // that is left out takes its default.
    void malformedNumbers_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("track") << QByteArray("<song id=\"1\" track=\"one\"/>");
        QTest::newRow("duration with a fraction") << QByteArray("<song id=\"1\" duration=\"12.5\"/>");
        // Present but empty counts as malformed, not as absent.
        QTest::newRow("size") << QByteArray("<song id=\"1\" size=\"\"/>");
        QTest::newRow("year") << QByteArray("<song id=\"1\" year=\"19x0\"/>");
    }
    void malformedNumbers()
    {
        QFETCH(QByteArray, xml);
        auto s = SubsonicParser::song(element(xml), kNow);
        QVERIFY(!s.ok());
        QCOMPARE(s.failure().kind, FailureKind::Malformed);
        QVERIFY(s.failure().message.contains(QStringLiteral("CUU0001")));
    }

    // Whole numbers too big for the record keep their defaults instead of
    // wrapping (4294967541 would read as 245).
    void numbersBeyondTheRecord()
    {
        auto s = SubsonicParser::song(element("<song id=\"1\" duration=\"4294967541\" track=\"-4294967295\" "
                                              "size=\"4294967541\" year=\"99999999999\"/>"),
                                      kNow);
        QVERIFY(s.ok());
        // 4294967541 is 2^32 + 245, so cutting it to 32 bits would give a believable 245. The
        // range is checked first and the default 0 is kept. The same number is fine for size
        // below, which has 64 bits.
        QCOMPARE(s->duration, 0);
        QCOMPARE(s->track, 1);
        QVERIFY(!s->year); // no year a date can carry: unknown
        QCOMPARE(s->size, 4294967541LL);
        // Digits beyond 64 bits: the default, not a failed song.
        auto huge = SubsonicParser::song(element("<song id=\"1\" size=\"99999999999999999999\" bitRate=\"-99999999999999999999\"/>"), kNow);
        QVERIFY(huge.ok());
        QCOMPARE(huge->size, 0LL);
        QCOMPARE(huge->bitRate, 0);
        // The text is judged before its range. A run of digits that is too long is still a whole
        // number and yields the default, while 12ab is no number and fails the song.
        QVERIFY(!SubsonicParser::song(element("<song id=\"1\" size=\"12ab\"/>"), kNow).ok());
    }

    // One unreadable record fails the list: no half-read answer.
    void oneBadSongFailsTheList()
    {
        auto env = SubsonicParser::parseReply(
            "text/xml", wrap("<playlist><entry id=\"1\"/><entry id=\"2\" track=\"x\"/><entry id=\"3\"/></playlist>"));
        // The envelope is accepted because parseReply() does not look into the records. The bad
        // track of entry 2 only comes to light when songs() converts the entries.
        QVERIFY(env.ok());
        auto songs = SubsonicParser::songs(env.value(), QStringLiteral("entry"), kNow);
        QVERIFY(!songs.ok());
        auto good = SubsonicParser::parseReply("text/xml", wrap("<playlist><entry id=\"1\"/><other/><entry id=\"3\"/></playlist>"));
        auto list = SubsonicParser::songs(good.value(), QStringLiteral("entry"), kNow);
        QVERIFY(list.ok());
        // Children with another name than the one asked for are skipped without an error, so other
        // is not counted and entries 1 and 3 remain.
        QCOMPARE(list->size(), 2);
    }

    // Artists normally take the letter of the index element around them. Under "#", a name in
    // Chinese characters gets the letter of its reading instead, so 周杰伦 moves to Z, while 2Pac and
    // the empty name stay at "#". The loose child beside the indexes is not an artist and is not
    // counted, which leaves four.
    void artistIndexLetters()
    {
        auto env = SubsonicParser::parseReply(
            "text/xml", wrap("<indexes><index name=\"A\"><artist id=\"1\" name=\"abba\" albumCount=\"3\"/></index>"
                             "<index name=\"#\"><artist id=\"2\" name=\"2Pac\"/><artist id=\"3\" name=\"\"/>"
                             "<artist id=\"4\" name=\"周杰伦\" artistImageUrl=\"http://i\"/></index>"
                             "<child id=\"loose\" title=\"song at the top\"/></indexes>"));
        QVERIFY(env.ok());
        auto artists = SubsonicParser::indexes(env.value());
        QVERIFY(artists.ok());
        QCOMPARE(artists->size(), 4);
        QCOMPARE(artists->at(0).indexType, QStringLiteral("A"));
        QCOMPARE(artists->at(0).albumCount, 3);
        QCOMPARE(artists->at(1).indexType, QStringLiteral("#"));
        QCOMPARE(artists->at(2).indexType, QStringLiteral("#"));
        QCOMPARE(artists->at(3).indexType, QStringLiteral("Z"));
        QCOMPARE(artists->at(3).artistImageUrl, QStringLiteral("http://i"));
    }

    // Albums and playlists sent with few attributes, to pin which values stand in for the missing
    // ones. value() is called directly on the parsed reply, so the XML here must be a valid
    // envelope.
    void albumsAndPlaylists()
    {
        auto albums = SubsonicParser::albumList(
            SubsonicParser::parseReply("text/xml", wrap("<albumList2><album id=\"a1\" name=\"Named\" artist=\"X\" "
                                                         "songCount=\"3\" duration=\"100\" created=\"2024-01-02T03:04:05\"/>"
                                                         "<album id=\"a2\" title=\"Titled\" name=\"ignored\"/></albumList2>"))
                .value(),
            kNow);
        QVERIFY(albums.ok());
        QCOMPARE(albums->at(0).title, QStringLiteral("Named"));
        // No coverArt was sent, so the album's own id serves as its cover id.
        QCOMPARE(albums->at(0).coverArtId, QStringLiteral("a1"));
        QVERIFY(!albums->at(0).year);
        QCOMPARE(albums->at(0).songCount, 3);
        // title wins over name when both are present. The first album has only name, which is then
        // used as its title.
        QCOMPARE(albums->at(1).title, QStringLiteral("Titled"));
        QCOMPARE(albums->at(1).createTime, kNow);

        auto lists = SubsonicParser::playlists(
            SubsonicParser::parseReply("text/xml", wrap("<playlists><playlist id=\"p\" name=\"Mix\" owner=\"me\" public=\"true\" "
                                                         "songCount=\"2\" duration=\"30\" created=\"2024-01-01T00:00:00Z\"/>"
                                                         "</playlists>"))
                .value(),
            kNow);
        QVERIFY(lists.ok());
        QCOMPARE(lists->first().name, QStringLiteral("Mix"));
        QVERIFY(lists->first().isPublic);
        // The playlist carries no time of change, so the clock passed in is used, not the created
        // time.
        QCOMPARE(lists->first().updateTime, kNow);
    }

    // The result has two levels: whether the reply could be read, and whether it held any artist
    // information. A reply without payload is a success holding an empty optional.
    void artistInfo()
    {
        auto info = SubsonicParser::artistInfo(
            SubsonicParser::parseReply("text/xml", wrap("<artistInfo><biography>Bio &amp; more</biography>"
                                                         "<similarArtist id=\"s\" name=\"Sim\" albumCount=\"2\"/>"
                                                         "<musicBrainzId>x</musicBrainzId></artistInfo>"))
                .value());
        QVERIFY(info.ok());
        QVERIFY(info->has_value());
        QCOMPARE(info->value().artist.biography, QStringLiteral("Bio & more"));
        // The reply does not name the artist it describes. The field stays empty and must not pick
        // up the name of the similar artist nested beside the biography.
        QCOMPARE(info->value().artist.name, QString());
        QCOMPARE(info->value().similarArtists.size(), 1);
        QCOMPARE(info->value().similarArtists.first().name, QStringLiteral("Sim"));
        auto none = SubsonicParser::artistInfo(SubsonicParser::parseReply("text/xml", wrap("")).value());
        QVERIFY(none.ok());
        QVERIFY(!none->has_value());
    }

    void elementsHoldOnlyTheirOwnText()
    {
        // Deep nesting with the text split by comments: each piece belongs
        // to the innermost element alone (once copied into every ancestor,
        // a 4 MB reply took 2 GB).
        QByteArray xml;
        for (int i = 0; i < 255; ++i)
            xml += "<e>";
        xml += "a<!---->b&amp;<!---->c";
        for (int i = 0; i < 255; ++i)
            xml += "</e>";
        auto roots = XmlElement::parseDocument(xml);
        QVERIFY(roots.ok());
        XmlElement e = roots->first();
        // The walk starts at the root as depth 1 and goes down one level per pass. After 254
        // passes e is the innermost of the 255 elements, the only one allowed to hold text.
        for (int depth = 1; depth < 255; ++depth) {
            QVERIFY2(e.text().isEmpty(), qPrintable(QString::number(depth)));
            QCOMPARE(e.children().size(), 1);
            e = e.children().first();
        }
        // The two comments cut the text into the pieces a, b& and c. They are joined without any
        // separator and the entity is decoded.
        QCOMPARE(e.text(), QStringLiteral("ab&c"));

        // Text on both sides of a child stays with the parent, the child's
        // with the child.
        const XmlElement mixed = element("<lyrics>one <b>two</b> three</lyrics>");
        // Two spaces remain because "one " and " three" are joined exactly as written, with
        // neither trimming nor collapsing.
        QCOMPARE(mixed.text(), QStringLiteral("one  three"));
        QCOMPARE(mixed.children().first().text(), QStringLiteral("two"));
    }

    // The tree read back: each element's children in order, its own
    // attributes only (not a neighbour's, also for the last element and
    // for elements without any), names and values byte-exact.
    void treeReadBack_data()
    {
        // A shape is written as name[attributes]{text}(children), leaving out the parts that are
        // empty. The notation makes a misplaced attribute or child visible as a difference in one
        // string.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("shape");
        QTest::newRow("siblings") << QByteArray("<r><a x=\"1\"/><b/><c y=\"2\" z=\"3\"/></r>")
                                  << QStringLiteral("r(a[x=1] b c[y=2,z=3])");
        QTest::newRow("nested") << QByteArray("<r k=\"v\"><a><b q=\"晴天\">t</b></a><a/></r>")
                                << QStringLiteral("r[k=v](a(b[q=晴天]{t}) a)");
        QTest::newRow("last has attributes") << QByteArray("<r><a/><a n=\"&lt;&amp;&quot;\"/></r>")
                                             << QStringLiteral("r(a a[n=<&\"])");
        QTest::newRow("empty value") << QByteArray("<r v=\"\"><x>🎵</x></r>") << QStringLiteral("r[v=](x{🎵})");
        // Prefixes are removed from element and attribute names alike, so s:a is found as a and
        // s:id as id.
        QTest::newRow("namespaces dropped")
            << QByteArray("<s:r xmlns:s=\"urn:x\"><s:a s:id=\"7\"/></s:r>") << QStringLiteral("r(a[id=7])");
    }
    void treeReadBack()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, shape);
        // Attribute keys are looked up by the names this table knows.
        static const QStringList keys = {"x", "y", "z", "k", "q", "n", "v", "id"};
        // A std::function, because the lambda calls itself: it captures the variable write by
        // reference, which a plain auto lambda cannot do while it is being initialized.
        std::function<QString(const XmlElement &)> write = [&](const XmlElement &e) {
            QString out = e.name();
            QStringList attributes;
            for (const QString &key : keys)
                if (const auto value = e.attribute(key))
                    attributes << key + "=" + *value;
            if (!attributes.isEmpty())
                out += "[" + attributes.join(",") + "]";
            if (!e.text().isEmpty())
                out += "{" + e.text() + "}";
            QStringList children;
            for (const XmlElement &c : e.children())
                children << write(c);
            if (!children.isEmpty())
                out += "(" + children.join(" ") + ")";
            return out;
        };
        const XmlElement root = element(xml);
        QCOMPARE(write(root), shape);
    }

    // Lookups see direct children only. The song with id "in" sits inside the album, so it is
    // missing from the ids collected from the root.
    void childLookups()
    {
        const XmlElement root = element("<r><song id=\"1\"/><album id=\"a\"><song id=\"in\"/></album><song id=\"2\"/></r>");
        QStringList ids;
        for (const XmlElement &s : root.childrenNamed("song"))
            ids << s.attributeOr("id", "?");
        QCOMPARE(ids, (QStringList{"1", "2"}));
        QCOMPARE(root.firstChild("album")->attributeOr("id", "?"), QString("a"));
        QVERIFY(!root.firstChild("playlist").has_value());
        QCOMPARE(root.children().size(), 3);
        // An element outlives the document it came from.
        XmlElement kept;
        {
            auto roots = XmlElement::parseDocument("<r><a id=\"x\">text</a></r>");
            QVERIFY(roots.ok());
            // The list of roots goes out of scope at the closing brace. The element has to keep
            // whatever data it needs alive by itself, which element() also relies on when it
            // returns a root.
            kept = roots->first().children().first();
        }
        QCOMPARE(kept.attribute("id"), std::optional<QString>("x"));
        QCOMPARE(kept.text(), QString("text"));
        // A default element answers every query with nothing instead of crashing, which is what
        // lets element() return one for input it cannot parse.
        const XmlElement none;
        QCOMPARE(none.name(), QString());
        QVERIFY(none.children().isEmpty());
        QVERIFY(!none.attribute("id").has_value());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSubsonicParser)
#include "tst_subsonicparser.moc"
