// The search page: the debounced step and its guard on a fake clock, the
// history of the server configuration, and the page in an offscreen window.
#include "app/AppState.h"
#include "app/NoticeState.h"
#include "core/settings/SettingsStore.h"
#include "pages/search/HomeSearchButton.h"
#include "pages/search/SearchPage.h"
#include "pages/search/SearchPageState.h"
#include "pages/search/SearchSections.h"
#include "pages/songlist/SongListView.h"

#include "ArtistPagesFixture.h"
#include "support/LogCapture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "core/Texts.h"
#include <QLabel>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

// The tests run on the fake clock in f->store, so no debounce waits in real time: a search starts
// only when a test advances the clock or clicks a chip. The first group drives SearchPageState
// directly, the second opens SearchPage through the router and works with its widgets. Expected
// results rest on the songs and artists from fillStore.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<ArtistPagesFixture> f;

    // The texts are chosen for the searches below: "abc" finds songs 2 and 4 in different letter
    // case plus the artist "Abcba", "rock" finds song 1, "jazz" song 3 and "zzz" nothing. Adding a
    // song with one of these words changes the expected lists.
    void fillStore()
    {
        QList<Song> songs{listSong("1", "Rock Song", "Band", "Stones", 1), listSong("2", "Abc One", "Band", "Stones", 2),
                          listSong("3", "Jazz Hands", "Trio", "Blue", 3), listSong("4", "abc two", "Trio", "Blue", 4)};
        QVERIFY(f->library().saveSongs(songs));
        Artist band(QStringLiteral("Band"));
        band.id = QStringLiteral("ar-Band");
        band.indexType = QStringLiteral("B");
        Artist abba(QStringLiteral("Abcba"));
        abba.id = QStringLiteral("ar-Abcba");
        abba.indexType = QStringLiteral("A");
        QVERIFY(f->library().saveArtists({band, abba}));
    }

    // A search whose answer takes `delays[text]` of the fake clock.
    SearchPageState::Search delayedSearch(QHash<QString, int> delays, QStringList *asked)
    {
        // The lambda is a coroutine, and its captures live in the closure, not in the coroutine
        // frame. After the sleep it still reads `library` from there, so the closure must outlive
        // a pending search. The text is a parameter taken by value and is kept in the frame.
        FakeClock *clock = &f->store.clock;
        LocalLibraryQueries *library = f->store.library.get();
        return [clock, library, delays, asked](QString text) -> QCoro::Task<SearchResult> {
            // Noted before the sleep, so `asked` lists searches in the order they start, including
            // one whose answer is later dropped.
            asked->append(text);
            co_await clock->sleep(std::chrono::milliseconds(delays.value(text, 0)));
            co_return searchLibrary(*library, text);
        };
    }

    // Sends each prefix as a separate change, 100 ms apart: "a", "ab", "abc". The clock also moves
    // after the last letter, so 100 ms of the final wait have already passed on return.
    void type(SearchPageState &s, const QString &text)
    {
        for (int i = 1; i <= text.size(); ++i) {
            s.textChanged(text.left(i));
            f->store.clock.advance(100ms);
        }
    }

private slots:
    void initTestCase() { setAppLocale(AppLocale::En); }
    void init()
    {
        // Each test, and each row of a data table, gets a new fixture, so history and songs cannot
        // leak from one to the next.
        f = std::make_unique<ArtistPagesFixture>();
        QVERIFY(f->open());
        fillStore();
    }
    // Runs after the test function has returned, so a SearchPageState on its stack is gone before
    // the settings and clock it refers to.
    void cleanup() { f.reset(); }

    void typingFastSearchesOnceAfterTheLastKey()
    {
        QStringList asked;
        SearchPageState s(f->settings(), f->store.clock, delayedSearch({}, &asked));
        type(s, QStringLiteral("abc")); // 100 ms after the "c"
        QVERIFY(asked.isEmpty());
        // 100 + 399 = 499 ms after the last key, still short of the 500 ms wait; the next
        // millisecond completes it. Had an earlier letter not restarted the wait, a search would
        // have run by now.
        f->store.clock.advance(399ms);
        QVERIFY(asked.isEmpty());
        f->store.clock.advance(1ms);
        QCoreApplication::processEvents();
        QCOMPARE(asked, QStringList{"abc"});
        QVERIFY(s.result());
        QCOMPARE(idsOf(s.result()->songs), (QStringList{"4", "2"})); // newest first
        // "Band" does not contain the text, so one artist is left, and it gets one cover entry.
        QCOMPARE(s.result()->artists.size(), 1);
        QCOMPARE(s.artistCovers().size(), 1);
        QCOMPARE(s.songs().pageKey(), QStringLiteral("search=abc"));
    }

    void theSameTextDoesNotSearchAgain()
    {
        QStringList asked;
        SearchPageState s(f->settings(), f->store.clock, delayedSearch({}, &asked));
        s.textChanged("rock");
        f->store.clock.advance(500ms);
        QCOMPARE(asked.size(), 1);
        // Cleared and typed again: the held result stays, no new search.
        s.textChanged("");
        f->store.clock.advance(500ms);
        // The two values differ on purpose: searched() follows the present text, while result()
        // keeps the last answer so that typing "rock" again can reuse it.
        QVERIFY(!s.searched());
        QVERIFY(s.result());
        s.textChanged("rock");
        f->store.clock.advance(500ms);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(idsOf(s.result()->songs), QStringList{"1"});
    }

    void aStaleResultIsDropped()
    {
        QStringList asked;
        // On the fake clock "rock" starts at 500 ms and would end at 2500 ms, while "jazz" starts
        // at 1000 ms and ends at 1010 ms. The older search therefore answers last, which is the
        // order the guard has to handle.
        SearchPageState s(f->settings(), f->store.clock, delayedSearch({{"rock", 2000}, {"jazz", 10}}, &asked));
        s.textChanged("rock");
        f->store.clock.advance(500ms); // the slow search starts
        QVERIFY(s.loading());
        s.textChanged("jazz");
        f->store.clock.advance(500ms); // the fast one starts and ends
        f->store.clock.advance(10ms);
        QCOMPARE(idsOf(s.result()->songs), QStringList{"3"});
        f->store.clock.advance(2000ms); // the slow one ends: dropped
        QCOMPARE(asked, (QStringList{"rock", "jazz"}));
        QCOMPARE(idsOf(s.result()->songs), QStringList{"3"});
        QCOMPARE(s.songs().pageKey(), QStringLiteral("search=jazz"));
        // The late answer must neither replace the songs nor leave the loading state switched on.
        QVERIFY(!s.loading());
    }

    void nothingFoundShowsNoData()
    {
        SearchPageState s(f->settings(), f->store.clock, localLibrarySearch(f->library()));
        s.textChanged("zzz");
        f->store.clock.advance(500ms);
        QVERIFY(s.searched());
        // No match leaves result() empty instead of holding an empty result, so searched() is
        // needed to tell "nothing found" from "not searched yet".
        QVERIFY(!s.result());
        QVERIFY(s.showsNoData());
        // Without a result the key has no search text in it.
        QCOMPARE(s.songs().pageKey(), QStringLiteral("search"));
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("logged");
        QTest::newRow("moves to the front") << QStringList{"pop", "rock", "jazz"} << "rock"
                                            << QStringList{"rock", "pop", "jazz"} << true;
        QTest::newRow("new first") << QStringList{"pop"} << "jazz" << QStringList{"jazz", "pop"} << true;
        QTest::newRow("empty never") << QStringList{"pop"} << "" << QStringList{"pop"} << false;
        // Entries are compared exactly, without trimming, so the leading blank makes a second
        // entry.
        QTest::newRow("a blank makes it another") << QStringList{"rock"} << " rock" << QStringList{" rock", "rock"}
                                                  << true;
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QString::number(i);
        // "new" goes in front of "0" to "8", and the last entry, "9", falls off to keep the limit
        // of ten.
        QStringList eleventh = QStringList{"new"} + ten.mid(0, 9);
        QTest::newRow("ten at most") << ten << "new" << eleventh << true;
    }
    void history()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QFETCH(bool, logged);
        f->settings().serverConfig().searchHistory = before;
        // The row with the empty text expects its list unchanged after the restart, so the list
        // must already be stored before the state is used.
        f->settings().saveServerConfig();
        SearchPageState s(f->settings(), f->store.clock, localLibrarySearch(f->library()));
        s.textChanged(text);
        // Starts capturing after the text change, so the log check sees only what recording
        // writes.
        LogCapture log;
        // The clock has not moved since the text was set: recording takes the current text and
        // does not wait for the search.
        s.recordSearchHistory();
        QCOMPARE(s.history(), after);
        QCOMPARE(log.text().contains(QStringLiteral("保存搜索记录: ") + text), logged);
        // Saved with the server configuration: the next start reads it back.
        f->settingsFixture.restart();
        QCOMPARE(f->settings().serverConfig().searchHistory, after);
    }

    void historyEditsAndFocusLossLeaveSelectMode()
    {
        f->settings().serverConfig().searchHistory = {"a", "b", "c"};
        SearchPageState s(f->settings(), f->store.clock, localLibrarySearch(f->library()));
        s.removeHistoryEntry("b");
        QCOMPARE(s.history(), (QStringList{"a", "c"}));
        s.songs().toggleSelectMode();
        // No text was ever set here, so there is nothing to record, yet the call still has to end
        // select mode.
        s.recordSearchHistory();
        QVERIFY(!s.songs().selectMode());
        s.clearHistory();
        QVERIFY(s.history().isEmpty());
        f->settingsFixture.restart();
        QVERIFY(f->settings().serverConfig().searchHistory.isEmpty());
    }

    void aChangedSongReplacesItsCopy()
    {
        SearchPageState s(f->settings(), f->store.clock, localLibrarySearch(f->library()));
        s.textChanged("abc");
        f->store.clock.advance(500ms);
        Song changed = listSong("2", "Abc One (remastered)", "Band", "Stones", 2);
        QVERIFY(s.replaceSong(changed));
        // The songs are ordered 4, 2, so the replaced one is last. An id that is not in the result
        // returns false.
        QCOMPARE(s.songs().songs().last().title, changed.title);
        QVERIFY(!s.replaceSong(listSong("99", "elsewhere")));
    }

    // In the window: a chip tap searches at once; a right click removes it.
    void chipClickSearches()
    {
        // Set before the page opens, because the chips checked right afterwards come from this
        // history.
        f->settings().serverConfig().searchHistory = {"jazz", "rock"};
        f->make();
        auto *page = f->open<SearchPage>(Location::parse("/search"));
        QVERIFY(page);
        QVERIFY(page->historySection().isVisible());
        const QList<HistoryChip *> chips = page->findChildren<HistoryChip *>();
        QCOMPARE(chips.size(), 2);
        // The test does not rely on the order of the chips and picks one by its text.
        HistoryChip *rock = chips[0]->text() == "rock" ? chips[0] : chips[1];
        QTest::mouseClick(rock, Qt::LeftButton, {}, rock->rect().center());
        QCoreApplication::processEvents();
        QCOMPARE(page->field().text(), QStringLiteral("rock"));
        // The clock has not advanced, so the click itself ran the search. A count of one with no
        // pending wait also shows that putting "rock" into the field did not schedule a second
        // search.
        QCOMPARE(page->state().searchesRun(), 1);
        QVERIFY(!page->state().debouncePending());
        QVERIFY(!page->historySection().isVisible());
        QVERIFY(page->songsView().isVisible());
        QCOMPARE(page->songsView().songModel().list().visibleCount(), 1);

        page->field().clear();
        QCoreApplication::processEvents();
        QVERIFY(page->historySection().isVisible());
        HistoryChip *jazz = nullptr;
        // Chips are looked up again after the search and the clearing instead of reusing the
        // earlier list, whose pointers may belong to chips that have been replaced.
        for (HistoryChip *c : page->findChildren<HistoryChip *>())
            if (c->text() == "jazz")
                jazz = c;
        QVERIFY(jazz);
        // The event is built by hand and handed straight to the chip, so its handler runs inside
        // sendEvent and no mouse press is needed.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, jazz->rect().center(), jazz->mapToGlobal(jazz->rect().center()));
        QCoreApplication::sendEvent(jazz, &menu);
        QCoreApplication::processEvents();
        QCOMPARE(page->state().history(), QStringList{"rock"});
        QCOMPARE(f->context().notices.text(), QStringLiteral("Delete Success"));
    }

    void typedTextSearchesAndSelectModeShowsTheBar()
    {
        f->make();
        auto *page = f->open<SearchPage>(Location::parse("/search"));
        QTest::keyClicks(&page->field(), "abc");
        // Key clicks take no time on the fake clock, so the full 500 ms are still to pass.
        f->store.clock.advance(500ms);
        QCoreApplication::processEvents();
        QVERIFY(page->artistStrip().isVisible());
        QCOMPARE(page->artistStrip().count(), 1);
        QCOMPARE(page->songsView().songModel().list().visibleCount(), 2);
        QTest::mouseClick(&page->selectButton(), Qt::LeftButton);
        QVERIFY(page->state().songs().selectMode());
        QVERIFY(f->context().state.bottomActionBar());
        QCOMPARE(page->selectButton().text(), QStringLiteral("Finished"));
        // Leaving the page takes its bar away.
        f->context().router.back();
        QCoreApplication::processEvents();
        // processEvents does not carry out a pending deleteLater here, so the deferred deletes are
        // sent explicitly; without this the page could still exist when the bar is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f->context().state.bottomActionBar());
    }

    // Leaving the page while its debounce waits: the search never runs.
    void leavingCancelsThePendingSearch()
    {
        f->make();
        auto *page = f->open<SearchPage>(Location::parse("/search"));
        QTest::keyClicks(&page->field(), "rock");
        // Makes sure there is a wait to cancel; otherwise the test could pass without covering
        // anything.
        QVERIFY(page->state().debouncePending());
        f->context().router.back();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f->page<SearchPage>());
        // The debounce went with the page: nothing fires into it (ASan would tell).
        f->store.clock.advance(1000ms);
        QCoreApplication::processEvents();
        QCOMPARE(f->context().router.currentPath(), QStringLiteral("/"));
    }

    void noDataInTheWindow()
    {
        f->make();
        auto *page = f->open<SearchPage>(Location::parse("/search"));
        // A search without a match has to show the label and hide both result views, not display
        // them empty.
        QTest::keyClicks(&page->field(), "zzz");
        f->store.clock.advance(500ms);
        QCoreApplication::processEvents();
        QVERIFY(page->statusLabel().isVisible());
        QCOMPARE(page->statusLabel().text(), QStringLiteral("No Data"));
        QVERIFY(!page->songsView().isVisible());
        QVERIFY(!page->artistStrip().isVisible());
    }

    void homeButtonOpensSearch()
    {
        f->make();
        HomeSearchButton button(f->context());
        // The button is in no layout, so it gets a size by hand; the click without a position goes
        // to its centre.
        button.resize(240, 38);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(f->context().router.currentPath(), QStringLiteral("/search"));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
