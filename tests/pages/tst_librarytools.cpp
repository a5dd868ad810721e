/*
 * Follows the delete command offered for a duplicate file from its text to its effect in a real
 * shell, then checks what is built around it: highlighted differences, badges, reasons and the
 * pages. The shell tests work in temporary directories and judge a command by which files remain.
 * The last test wires a store, a player without a backend and the registered pages together, and
 * moves between the pages through the router. The locale is set once for the whole run, so a test
 * that changes it has to put it back.
 */
#include "app/AppRoot.h"
#include "app/MainShell.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "pages/librarytools/DuplicateTexts.h"
#include "pages/librarytools/LibraryToolPages.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include "PagesFixture.h"
#include "SongListFixture.h"
#include "playback/PlaybackFixture.h"
#include "support/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include "core/Texts.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

namespace {

// Creates the file with one byte in it and reports failure if it cannot be opened or written, so a
// missing file later on can only come from the command.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Runs the command in `dir` the way a user pastes it: `sh -c`, or typed into an interactive bash.
void runInShell(const QString &dir, const QString &command, bool interactiveBash)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // An interactive bash also expands history on an exclamation mark, which sh -c does not. The
    // two options keep the user's own startup files from changing the result.
    if (interactiveBash) {
        p.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-i")});
        QVERIFY(p.waitForStarted());
        // Typed in as a line of its own, followed by exit, so that the shell ends and
        // waitForFinished can return.
        p.write((command + QStringLiteral("\nexit\n")).toUtf8());
        p.closeWriteChannel();
    } else {
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    }
    // The exit code is not looked at; the callers check the files instead. A failure here leaves
    // only this helper, not the calling test.
    QVERIFY(p.waitForFinished(10000));
}

} // namespace

class TestLibraryTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setAppLocale(AppLocale::Zh); }

    void deleteCommandRemovesExactlyThatFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("interactive");
        // Each name holds something a shell treats specially: a quote, a space, a variable, a
        // history mark, backticks or a leading dash. The last one combines several of them.
        const QStringList names{"it's.mp3", "two words.mp3", "$HOME.mp3", "hey!now.mp3", "back`tick`.mp3",
                                "-rf.mp3", "a'b\"c $(x) !! `y`.mp3"};
        for (const QString &n : names) {
            QTest::addRow("sh %s", qPrintable(n)) << n << false;
            QTest::addRow("bash -i %s", qPrintable(n)) << n << true;
        }
    }
    void deleteCommandRemovesExactlyThatFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, interactive);
        QTemporaryDir dir;
        const QString sub = dir.filePath(QStringLiteral("music"));
        QVERIFY(QDir().mkpath(sub));
        const QString target = sub + QLatin1Char('/') + name;
        // Lies next to the target, so a command that reached further than the one file would show.
        const QString bystander = sub + QStringLiteral("/keep.mp3");
        QVERIFY(touch(target));
        QVERIFY(touch(bystander));
        // Files a wrong expansion would hit.
        QVERIFY(touch(dir.filePath(QStringLiteral("x"))));
        QVERIFY(touch(dir.filePath(QStringLiteral("y"))));
        const std::optional<QString> command = deleteCommandFor(target);
        QVERIFY(command);
        // The double dash ends the options, and single quotes keep the shell from expanding what
        // is inside them, history marks included.
        QVERIFY(command->startsWith(QStringLiteral("rm -f -- '")));
        // Runs in the parent folder, where x and y lie, and not in music. A stray word such as the
        // x of $(x) would be resolved there.
        runInShell(dir.path(), *command, interactive);
        QVERIFY2(!QFile::exists(target), qPrintable(*command));
        QVERIFY(QFile::exists(bystander));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("x"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("y"))));
    }

    void folderPathLeavesItsContents_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("sh") << false;
        QTest::newRow("bash -i") << true;
    }
    void folderPathLeavesItsContents()
    {
        QFETCH(bool, interactive);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Album 'One'"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(touch(folder + QStringLiteral("/song.mp3")));
        // rm without a recursive option refuses a directory even with -f, so a path that turns out
        // to be a folder loses nothing. The quotes in the folder's name pass through the same
        // quoting as a file name.
        runInShell(dir.path(), *deleteCommandFor(folder), interactive);
        QVERIFY(QFile::exists(folder + QStringLiteral("/song.mp3")));
    }

    void controlCharactersGetNoCommand_data()
    {
        QTest::addColumn<QString>("path");
        // Pasted into a terminal, the text after the line break would run as a command of its own.
        QTest::newRow("line break") << QStringLiteral("/m/a\nrm -rf ~.mp3");
        QTest::newRow("carriage return") << QStringLiteral("/m/a\r.mp3");
        QTest::newRow("tab") << QStringLiteral("/m/a\t.mp3");
        QTest::newRow("escape") << QStringLiteral("/m/a\x1b[2J.mp3");
        QTest::newRow("empty") << QString();
    }
    void controlCharactersGetNoCommand()
    {
        QFETCH(QString, path);
        // Such a path gets no command at all instead of an escaped one. The detail page then
        // leaves out the copy button, as pagesOverAStore checks.
        QCOMPARE(deleteCommandFor(path), std::nullopt);
    }

    void highlight_data()
    {
        QTest::addColumn<QStringList>("paths"); // "" stands for an entry without a command
        QTest::addColumn<QStringList>("highlighted");
        QTest::newRow("one folder letter") << QStringList{"/music/a/x.mp3", "/music/b/x.mp3"} << QStringList{"a", "b"};
        // Both paths start with /m/a. and end with a.mp3, five characters each. In the longer path
        // of ten these just meet, and in the shorter one of eight they overlap, so both spans come
        // out empty instead of running backwards.
        QTest::newRow("one path inside the other")
            << QStringList{"/m/a.mp3", "/m/a.a.mp3"} << QStringList{"", ""};
        // The shared start runs up to the x, and the shared end is only the closing quote, because
        // mp3 and flac differ in their last letter. All that lies between is highlighted.
        QTest::newRow("three copies") << QStringList{"/m/x (1).mp3", "/m/x (22).mp3", "/m/x.flac"}
                                      << QStringList{" (1).mp3", " (22).mp3", ".flac"};
        // An empty command has no start or end in common with the others, so the whole of the
        // other command counts as different.
        QTest::newRow("no path highlights every command whole")
            << QStringList{"/m/a.mp3", ""} << QStringList{"rm -f -- '/m/a.mp3'", ""};
        QTest::newRow("the same path twice") << QStringList{"/m/a.mp3", "/m/a.mp3"} << QStringList{"", ""};
    }
    void highlight()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, highlighted);
        QList<QString> commands;
        for (const QString &p : paths)
            commands.append(p.isEmpty() ? QString() : *deleteCommandFor(p));
        const QList<HighlightSpan> spans = commandDifferences(commands);
        QCOMPARE(spans.size(), commands.size());
        for (int i = 0; i < commands.size(); ++i) {
            const HighlightSpan s = spans[i];
            // A span is half open, from start up to but not including end. The bounds are checked
            // first because mid would quietly cut a range that runs too far.
            QVERIFY(s.start >= 0 && s.start <= s.end && s.end <= commands[i].size());
            QCOMPARE(commands[i].mid(s.start, s.end - s.start), highlighted[i]);
        }
    }

    void badge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("2") << 2 << "2";
        QTest::newRow("9") << 9 << "9";
        // Nine is the last count shown as it is; from ten on the badge stays at 9+.
        QTest::newRow("10") << 10 << "9+";
        QTest::newRow("12") << 12 << "9+";
    }
    void badge()
    {
        QFETCH(int, count);
        QFETCH(QString, badge);
        QCOMPARE(duplicateBadgeText(count), badge);
    }

    void reasonTexts()
    {
        setAppLocale(AppLocale::En);
        QCOMPARE(keepReasonText(DuplicateReason::inPlaylist, 3), QStringLiteral("Added to 3 playlists"));
        // Puts the locale of initTestCase back, because no init runs between the tests here.
        setAppLocale(AppLocale::Zh);
        QCOMPARE(keepReasonText(DuplicateReason::inPlaylist, 3), QStringLiteral("已加入3个歌单"));
        // The separator appears only when both parts are present.
        QCOMPARE(titleAndAlbum("T", ""), QStringLiteral("T"));
        QCOMPARE(titleAndAlbum("", "A"), QStringLiteral("A"));
        QCOMPARE(titleAndAlbum("T", "A"), QStringLiteral("T - A"));
    }

    // The pages over a real store: groups open their detail with the ids, the
    // detail offers a copy only where a command exists, the unorganized page lists the odd depths.
    void pagesOverAStore()
    {
        StoreFixture store;
        QVERIFY(store.open());
        QList<Song> songs;
        for (int i = 0; i < 12; ++i) {
            Song s = listSong(QString::number(i), QStringLiteral("Other %1").arg(i), "Art", "L", i);
            // Songs 0 to 9 lie directly in the album folder. Songs 10 and 11 lie one folder
            // deeper, and that depth is what the unorganized page must pick out.
            s.path = i < 10 ? QStringLiteral("/m/Art/L/%1.mp3").arg(i) : QStringLiteral("/m/Art/L/deep/%1.mp3").arg(i);
            songs.append(s);
        }
        Song a = listSong("d1", "Song (Live)", "Art", "L", 20);
        a.path = QStringLiteral("/m/Art/L/Song (Live).mp3");
        // Differs from the first copy in case, in its full-width brackets and in its album, and
        // still has to land in the same group.
        Song b = listSong("d2", "song（live）", "Art", "M", 21);
        // The line break leaves this copy without a delete command.
        b.path = QStringLiteral("/m/Art/M/song\nx.mp3");
        // A similar title by another artist, which must stay out of the group for Art.
        Song c = listSong("d3", "Song", "Other", "L", 22);
        songs << a << b << c;
        store.library->saveSongs(songs);

        SettingsFixture settings;
        // The factory returns no backend, so the pages get a player object that plays nothing.
        PlayerController player(playerServices(store.clock, settings.settings(), *store.library, store.dir.paths(),
                                               [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
        PlayActions actions(playActionServices(store.clock, settings.settings(), *store.library, player));
        SongPagesServices services{.library = *store.library, .settings = settings.settings(), .player = player,
                                   .playActions = actions, .paths = store.dir.paths()};
        PagesFixture fx;
        fx.settings.mainHostValue = QStringLiteral("https://music.example.org/");
        // The pages are registered while the fixture is being made. What their services refer to
        // is declared above the fixture, so it is still there when the fixture and its pages are
        // destroyed.
        fx.make(QSize(1280, 800), [&](PageRegistry &pages) { registerLibraryToolPages(pages, services); });

        Artist artist(QStringLiteral("Art"));
        artist.id = QStringLiteral("ar-Art");
        fx.context().router.push(locationWith(QStringLiteral("/duplicate_detection"), artist.toQueryParams()));
        // Lets the router's view build the page before it is looked up.
        QCoreApplication::processEvents();
        auto *detection = fx.page<DuplicateDetectionPage>();
        QVERIFY(detection);
        // The twelve filler songs have a title each, so d1 and d2 form the only group.
        QCOMPARE(detection->groups().size(), 1);
        // Named after the first song met (the store gives the newest first), brackets dropped.
        QCOMPARE(detection->groups().first().title, QStringLiteral("song"));
        detection->openGroup(0);
        QCoreApplication::processEvents();
        QCOMPARE(fx.context().router.current().path, QStringLiteral("/duplicate_detail"));
        auto *detail = fx.page<DuplicateDetailPage>();
        QVERIFY(detail);
        QCOMPARE(detail->entries().size(), 2);
        // Only the copy whose path is safe to quote gets a command to copy.
        QCOMPARE(detail->findChildren<QPushButton *>(QStringLiteral("copyCommand")).size(), 1);
        // Both copies show a command box, also the one that has no command to copy.
        QCOMPARE(detail->findChildren<QLabel *>(QStringLiteral("commandBox")).size(), 2);

        fx.context().router.push(locationWith(QStringLiteral("/unorganized_detail"), artist.toQueryParams()));
        QCoreApplication::processEvents();
        auto *unorganized = fx.page<UnorganizedSongsPage>();
        QVERIFY(unorganized);
        // The duplicates lie at the usual depth under their album folders, so only the two deeper
        // songs are listed.
        QCOMPARE(idsOf(unorganized->songs()), (QStringList{"11", "10"})); // newest first, as the store gives them
        QCOMPARE(unorganized->findChildren<QFrame *>(QStringLiteral("unorganizedSong")).size(), 2);
    }
};

QTEST_MAIN(TestLibraryTools)
#include "tst_librarytools.moc"
