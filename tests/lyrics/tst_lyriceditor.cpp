/*
 * Drives the lyric editor state and the switch-lyrics dialog state against a database in a
 * temporary directory, with translation requests answered by a local HTTP server. The editor tests
 * load a song by id, perform actions, then compare the shown text, menu labels, toasts and stored
 * record. The dialog tests replace search and save with lambdas, so no network or database write
 * hides behind those two steps. Asynchronous steps are waited for before the next check, since the
 * checks read state that those steps change. The HTTP server lives for the whole run, while init()
 * rebuilds the rest.
 */
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "lyrics/LocalLibraryLyricStore.h"
#include "lyrics/LyricEditorState.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/LyricTranslator.h"
#include "lyrics/SwitchLyricsState.h"
#include "server/http/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/ServerAwait.h"
#include "support/LyricSongRow.h"
#include "support/TempAppDir.h"

#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Keeps messages in one list per kind, so a test can check the wording and also that nothing else
// of that kind was shown. Progress calls are dropped.
class RecordingToaster : public LyricToaster {
public:
    QStringList infos, successes, errors;
    void showInfo(const QString &text) override { infos << text; }
    void showSuccess(const QString &text) override { successes << text; }
    void showError(const QString &text) override { errors << text; }
    void showProgress(double, const QString &) override {}
    void dismissProgress() override {}
};

// The header row shows that an offset leaves tags without a time alone. The two sung lines are why
// a full translation costs two requests.
const QString kLyric = QStringLiteral("[ti:t]\n[00:01.00]Hallo\n[00:02.50]Welt");

} // namespace

class TestLyricEditor : public QObject {
    Q_OBJECT

    FakeHttpServer server;
    // Counts failed requests too, so a test can tell a kept translation from a new attempt.
    int googleCalls = 0;
    bool googleFails = false;
    // Declared in the order of dependency, so that destruction in reverse also releases users
    // before what they use.
    std::unique_ptr<TempAppDir> dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<LocalLibraryQueries> queries;
    std::unique_ptr<LocalLibraryLyricStore> store;
    std::unique_ptr<HttpClient> http;
    RecordingToaster toaster;
    // Read through a callback at the time of use, so a slot may change it even after the state
    // object has been built.
    CustomApiSettings api;
    int settingsPosts = 0;

    // The callbacks capture this and the translator uses *http, so the editor must be gone before
    // cleanup(). Keeping it in a local variable of the slot ensures that.
    std::unique_ptr<LyricEditorState> editor()
    {
        return std::make_unique<LyricEditorState>(LyricEditorState::Dependencies{
            .store = *store,
            .toaster = toaster,
            .customApi = [this] { return api; },
            .makeTranslator =
                [this](const CustomApiSettings &s) {
                    // Sends translation requests to the local server. The second host is left
                    // empty, as these tests select only the google type or none.
                    return createLyricTranslator(s, *http, TranslationServiceHosts{server.baseUrl().toString(), {}});
                },
            .ignoreEmptyLine = [] { return true; },
            .postSettingsChanged = [this] { ++settingsPosts; },
        });
    }
    // Writes kLyric as the song's own lyric, and adds a local info record only when an offset or a
    // saved lyric is given. QVERIFY returns from this helper alone: a failure marks the test as
    // failed, but the calling slot goes on.
    void storeSong(const QString &id, std::optional<qint64> offset, std::optional<QString> saved = {})
    {
        QVERIFY(queries->saveSong(test::lyricSongRow(id, kLyric)) >= 0);
        if (offset || saved) {
            LocalSongInfo info(id);
            info.lyricOffset = offset;
            info.savedLyrics = saved;
            info.cachedFilePath = QStringLiteral("cached/") + id + QStringLiteral(".mp3");
            QVERIFY(test::await(store->saveLocalSongInfo(info)).ok());
        }
    }
    // Reads back through the store and not from the editor, so the checks see what was written. A
    // failed load, an unknown song and a song without local info all give nullopt.
    std::optional<LocalSongInfo> stored(const QString &id)
    {
        const auto song = test::await(store->loadSongById(id));
        return song && song.value() ? song.value()->localInfo : std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setAppLocale(AppLocale::En);
        QVERIFY(server.listen());
        server.route(QStringLiteral("/translate_a/single"), [this](const FakeRequest &r) {
            // Counted before the failure check, so a request answered with 500 is included.
            ++googleCalls;
            if (googleFails)
                return FakeResponse::text(500, "error");
            const QString q = r.queryValue(QStringLiteral("q"));
            const QString out = q == QLatin1String("Hallo") ? QStringLiteral("Hello") : QStringLiteral("World");
            // One arg() call fills both places in a single pass, so a percent sign in q is not
            // taken for a placeholder. For Hallo the body is
            // [[["Hello","Hallo",null,null,1]],null,"de"].
            return FakeResponse::json(QStringLiteral("[[[\"%1\",\"%2\",null,null,1]],null,\"de\"]").arg(out, q).toUtf8());
        });
    }
    void init()
    {
        dir = std::make_unique<TempAppDir>();
        db = std::make_unique<Database>(dir->paths().supportDir);
        // The queries and the store are built on the open database; if this check fails, Qt Test
        // does not run the slot.
        QVERIFY(db->open().ok());
        queries = std::make_unique<LocalLibraryQueries>(*db);
        store = std::make_unique<LocalLibraryLyricStore>(*queries);
        http = std::make_unique<HttpClient>();
        http->setTimeout(1000ms);
        toaster = RecordingToaster{};
        api = CustomApiSettings{};
        api.translationType = TranslationType::google;
        googleCalls = 0;
        googleFails = false;
        settingsPosts = 0;
    }
    void cleanup()
    {
        // Reverse of init(): the directory goes last, after the database that lives in it has been
        // released.
        http.reset();
        store.reset();
        queries.reset();
        db.reset();
        dir.reset();
    }

    void offsetBakedThenClearedOnSave()
    {
        storeSong(QStringLiteral("s1"), 500);
        auto e = editor();
        QCoro::waitFor(e->load(QStringLiteral("s1")));
        // +500 shows every tag half a second earlier; the header stays.
        QCOMPARE(e->shownText(), QStringLiteral("[ti:t]\n[00:00.50]Hallo\n[00:02.00]Welt"));
        // The entry names the action possible now, so a song loaded with its offset applied offers
        // to cancel it.
        QCOMPARE(e->menuEntries().first().label, QStringLiteral("Cancel Apply Lyrics Offset"));
        QCoro::waitFor(e->perform(LyricEditorState::Action::cancelLyricsOffset));
        QCOMPARE(e->shownText(), kLyric);
        QCOMPARE(e->menuEntries().first().label, QStringLiteral("Apply Lyrics Offset"));
        QCoro::waitFor(e->perform(LyricEditorState::Action::applyLyricsOffset));
        QCoro::waitFor(e->perform(LyricEditorState::Action::saveChanges));
        auto info = stored(QStringLiteral("s1"));
        QVERIFY(info);
        QCOMPARE(info->savedLyrics, std::optional<QString>(QStringLiteral("[ti:t]\n[00:00.50]Hallo\n[00:02.00]Welt")));
        // The shift is now part of the tags, so the stored offset has to go. If it stayed, the
        // next load would shift again and turn 00:00.50 into 00:00.00.
        QVERIFY(!info->lyricOffset);
        QCOMPARE(info->cachedFilePath, std::optional<QString>(QStringLiteral("cached/s1.mp3"))); // untouched
        QCOMPARE(toaster.successes, QStringList{QStringLiteral("Save Success")});
        QCOMPARE(settingsPosts, 1);
        // Saving again stores the same text: the page keeps the state it loaded.
        QCoro::waitFor(e->save());
        QCOMPARE(stored(QStringLiteral("s1"))->savedLyrics, info->savedLyrics);
    }

    void savedLyricWinsAndWithoutOffsetKeepsIt()
    {
        storeSong(QStringLiteral("s2"), 1000, QStringLiteral("[00:03.00]mine"));
        auto e = editor();
        QCoro::waitFor(e->load(QStringLiteral("s2")));
        // The saved lyric takes the place of the song's own kLyric as base text.
        QCOMPARE(e->baseText(), QStringLiteral("[00:03.00]mine"));
        QCoro::waitFor(e->perform(LyricEditorState::Action::cancelLyricsOffset));
        QCoro::waitFor(e->save());
        // The text was saved unshifted, so the 1000 ms must stay stored for later loads to apply.
        QCOMPARE(stored(QStringLiteral("s2"))->lyricOffset, std::optional<qint64>(1000));
    }

    void aSongMissingFromTheStoreSavesNothing()
    {
        auto e = editor();
        // Loading an unknown id completes with empty text. The save after it must not report
        // success, post a change or create a row.
        QCoro::waitFor(e->load(QStringLiteral("gone")));
        QVERIFY(e->shownText().isEmpty());
        QCoro::waitFor(e->save());
        QVERIFY(toaster.successes.isEmpty());
        QCOMPARE(settingsPosts, 0);
        QVERIFY(!test::await(store->loadSongById(QStringLiteral("gone"))).value());
    }

    void translateAsksOncePerPage()
    {
        storeSong(QStringLiteral("s3"), std::nullopt);
        auto e = editor();
        QCoro::waitFor(e->load(QStringLiteral("s3")));
        QCoro::waitFor(e->perform(LyricEditorState::Action::translateLyrics));
        // The [ti:t] header is not sent: of the three rows in kLyric, two have text to translate.
        QCOMPARE(googleCalls, 2); // one per line
        QVERIFY(e->showTranslation());
        QVERIFY(e->shownText().contains(QStringLiteral("Hello")));
        QCOMPARE(e->menuEntries().at(2).label, QStringLiteral("Cancel Translate Lyrics"));
        QCoro::waitFor(e->perform(LyricEditorState::Action::cancelTranslateLyrics));
        QVERIFY(!e->shownText().contains(QStringLiteral("Hello")));
        QCoro::waitFor(e->perform(LyricEditorState::Action::translateLyrics));
        QCOMPARE(googleCalls, 2); // no second request
        // No line of the saved text is an empty translation.
        QCoro::waitFor(e->save());
        const QString saved = stored(QStringLiteral("s3"))->savedLyrics.value_or(QString());
        // The pattern matches a row that is only a time tag. [00:01.00] would fail, while [ti:t]
        // passes because of its letters and [00:01.00]Hallo because of the text after the bracket.
        for (const QString &line : saved.split(QLatin1Char('\n')))
            QVERIFY2(!QRegularExpression(QStringLiteral("^\\[[0-9:.]+\\]\\s*$")).match(line).hasMatch(), qPrintable(line));
    }

    void failedTranslationIsAskedAgain()
    {
        storeSong(QStringLiteral("s4"), std::nullopt);
        auto e = editor();
        QCoro::waitFor(e->load(QStringLiteral("s4")));
        googleFails = true;
        QCoro::waitFor(e->translate());
        QCOMPARE(googleCalls, 2);
        // A failed attempt leaves no translation behind, which is what lets the next translate()
        // ask again: 2 failed requests plus 2 new ones make 4.
        QVERIFY(!e->translatedText());
        QCOMPARE(e->shownText(), kLyric);
        googleFails = false;
        QCoro::waitFor(e->translate());
        QCOMPARE(googleCalls, 4);
        QVERIFY(e->translatedText());
    }

    void translateWithoutAServiceOnlyTells()
    {
        // Replaces the google type set by init(). The editor then shows one info toast and sends
        // no request.
        api.translationType = TranslationType::none;
        storeSong(QStringLiteral("s5"), std::nullopt);
        auto e = editor();
        QCoro::waitFor(e->load(QStringLiteral("s5")));
        QCoro::waitFor(e->translate());
        QCOMPARE(toaster.infos, QStringList{translationNotConfiguredText()});
        QVERIFY(!e->showTranslation());
        QCOMPARE(googleCalls, 0);
    }

    void separationToggle()
    {
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s6"), QStringLiteral("[00:01.00]Hello 你好\n[00:02.00]World 世界"))) >= 0);
        auto e = editor();
        QCoro::waitFor(e->load(QStringLiteral("s6")));
        const QString before = e->shownText();
        QCoro::waitFor(e->perform(LyricEditorState::Action::separateTranslation));
        QCOMPARE(e->menuEntries().at(1).label, QStringLiteral("Cancel Separate Translation"));
        // The expected text comes from separateLrcTranslation itself, so this ties the editor to
        // that function and does not pin the exact split.
        QCOMPARE(e->shownText(), separateLrcTranslation(before, true));
        QCoro::waitFor(e->perform(LyricEditorState::Action::cancelSeparateTranslation));
        QCOMPARE(e->shownText(), before);
    }

    // --- the switch-lyrics dialog's state, against fakes ---

    void switchDialogSearchesAndSaves()
    {
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s7"))) >= 0);
        PlayableTrack track;
        track.id = QStringLiteral("s7");
        track.title = QStringLiteral("Track title");
        track.artist = QStringLiteral("Track artist");
        QList<std::tuple<QString, QString, std::optional<ApiSource>, int>> asked;
        // Captured by reference below, so editing the list changes what the next search returns.
        QList<LyricResult> answer;
        for (int i = 0; i < 5; ++i)
            answer << LyricResult{QStringLiteral("t%1").arg(i), QStringLiteral("a"), QStringLiteral("id%1").arg(i),
                                  QStringLiteral("[00:01.00]line %1\n[00:04.00]next").arg(i)};
        answer[3].lyric = QStringLiteral("  ");
        QList<std::pair<std::optional<QString>, std::optional<QString>>> saves;
        std::optional<QString> current = QStringLiteral("s7");
        qint64 position = 4500;
        int closes = 0;
        SwitchLyricsState state(
            track, SwitchLyricsState::Dependencies{
                       .store = *store,
                       .toaster = toaster,
                       .fetch = [&](Song, std::optional<QString> title, std::optional<QString> artist,
                                    std::optional<ApiSource> source, int count) -> QCoro::Task<LyricSearchAnswer> {
                           // QCoro tasks start when called and nothing here suspends, so the entry
                           // is recorded before the call returns.
                           asked << std::tuple{title.value_or(QString()), artist.value_or(QString()), source, count};
                           co_return LyricSearchAnswer{ApiSource::server, answer};
                       },
                       .save = [&](PlayableTrack, std::optional<QString> lyric,
                                   std::optional<QString> id) -> QCoro::Task<> {
                           saves << std::pair{lyric, id};
                           co_return;
                       },
                       .customApi = [this] { return api; },
                       .currentTrackId = [&] { return current; },
                       .positionMs = [&] { return position; },
                       .ignoreEmptyLine = [] { return true; },
                       .closeDialog = [&] { ++closes; },
                   });
        QCoro::waitFor(state.open());
        QCOMPARE(asked.size(), 1);
        // The first search takes title and artist from the track and names no source; source() is
        // then set from the answer.
        QCOMPARE(asked[0], (std::tuple{QStringLiteral("Track title"), QStringLiteral("Track artist"),
                                       std::optional<ApiSource>(), 10}));
        QCOMPARE(state.candidates().size(), 5);
        QCOMPARE(state.source(), std::optional<ApiSource>(ApiSource::server));
        // The preview follows the position while the track plays, else stands at 3 s.
        QCOMPARE(state.previewProgress(), qint64(4500));
        QCOMPARE(state.candidateModel(0).lineAt(state.previewProgress()), 1);
        current = QStringLiteral("other");
        QCOMPARE(state.previewProgress(), qint64(3000));
        // A blank candidate is not saved.
        state.setSelectedIndex(3);
        QCoro::waitFor(state.saveSelected());
        QVERIFY(saves.isEmpty());
        QCOMPARE(toaster.infos, QStringList{QStringLiteral("No lyrics found")});
        state.setSelectedIndex(4);
        QCoro::waitFor(state.saveSelected());
        QCOMPARE(saves.last(), (std::pair{std::optional<QString>(answer[4].lyric), std::optional<QString>("id4")}));
        // A shorter answer brings the page back into the list; an emptied title is filled again.
        answer.resize(2);
        state.setTitleField(QString());
        QCoro::waitFor(state.search());
        // Index 4 does not exist among two candidates, so the selection drops to the last valid
        // index, 1.
        QCOMPARE(state.selectedIndex(), 1);
        // The refilled title is not the "Track title" that the first search used.
        QCOMPARE(std::get<0>(asked.last()), QStringLiteral("Title s7"));
        // Disable stores "no lyrics" through the save; Cancel closes.
        QCoro::waitFor(state.disableLyrics());
        // Two empty optionals ask for "no lyrics" to be stored, unlike the blank candidate above,
        // which never reached the save.
        QCOMPARE(saves.last(), (std::pair{std::optional<QString>(), std::optional<QString>()}));
        state.cancel();
        // The count runs over the whole test, so neither saving nor disabling has asked the dialog
        // to close.
        QCOMPARE(closes, 1);
        // Without a custom URL there is no source link.
        QVERIFY(!state.sourceLinkShown());
    }

    void switchDialogSourceLink()
    {
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s8"))) >= 0);
        // A custom URL makes the source link appear. The address is not contacted, because the
        // fetch lambda answers by itself.
        api.lyricUrl = QStringLiteral("http://127.0.0.1:9/lyrics");
        PlayableTrack track;
        track.id = QStringLiteral("s8");
        QList<std::optional<ApiSource>> sources;
        SwitchLyricsState state(
            track, SwitchLyricsState::Dependencies{
                       .store = *store,
                       .toaster = toaster,
                       .fetch = [&](Song, std::optional<QString>, std::optional<QString>,
                                    std::optional<ApiSource> source, int) -> QCoro::Task<LyricSearchAnswer> {
                           sources << source;
                           // An absent source is not equal to custom, so open() is answered as
                           // server and the link first offers the custom source.
                           const ApiSource answered = source == ApiSource::custom ? ApiSource::custom : ApiSource::server;
                           co_return LyricSearchAnswer{answered, {}};
                       },
                       .save = [](PlayableTrack, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
                           co_return;
                       },
                       .customApi = [this] { return api; },
                       .currentTrackId = [] { return std::optional<QString>(); },
                       .positionMs = [] { return qint64(0); },
                       .ignoreEmptyLine = [] { return true; },
                       .closeDialog = [] {},
                   });
        QCoro::waitFor(state.open());
        QVERIFY(state.sourceLinkShown());
        QCOMPARE(state.sourceLinkText(), QStringLiteral("Use custom lyrics source"));
        QCoro::waitFor(state.toggleSource());
        QCOMPARE(sources.last(), std::optional<ApiSource>(ApiSource::custom));
        QCOMPARE(state.sourceLinkText(), QStringLiteral("Use music service's lyrics interface"));
        QCoro::waitFor(state.toggleSource());
        // Toggling back names the server explicitly and does not return to the absent source.
        QCOMPARE(sources.last(), std::optional<ApiSource>(ApiSource::server));
        // Nothing found: Save only tells.
        QCoro::waitFor(state.saveSelected());
        QCOMPARE(toaster.infos.last(), QStringLiteral("No lyrics found"));
    }
};

// Runs the slots with a core application only. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLyricEditor)
#include "tst_lyriceditor.moc"
