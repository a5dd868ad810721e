// The discover tab offscreen over a real store: what it shows by data and
// width, where its tiles lead, and what they play on the real player
// controller (mpv without audio output); the pull and F5 draw a new day's list.
#include "HomeFixture.h"
#include "PagesFixture.h"

#include "app/QueueSource.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "pages/home/HomeDataNotifier.h"
#include "pages/home/HomePage.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace lumora;
using namespace lumora::test;

namespace {
// Members are destroyed in reverse order: the page goes first, then the notifier it refers to,
// then the fixtures that both of them use. Moving a member would break that.
struct PageRig {
    HomeRig home;
    PagesFixture pages;
    std::unique_ptr<HomeDataNotifier> data;
    std::unique_ptr<HomePage> page;

    // The order matters: the library and its plays must exist before the notifier loads in its
    // constructor, and the player must be started before the page is handed the actions. A QVERIFY
    // that fails in here returns from this helper only; the calling test carries on.
    void build(int songs, int played, QSize size = {1000, 800})
    {
        home.play(home.addLibrary(songs, songs ? 3 : 0), played);
        home.startPlayer();
        pages.settings.mainHostValue = QStringLiteral("http://h/");
        pages.make();
        data = std::make_unique<HomeDataNotifier>(
            HomeDataNotifier::Services{home.library(), home.settings(), home.clock, home.bus});
        page = std::make_unique<HomePage>(pages.context(),
                                          HomePageServices{*data, home.settings(), *home.actions, nullptr, {}});
        page->resize(size);
        page->show();
        // Clicks, visibility checks and sizes depend on a window that has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    QList<QWidget *> strips() const { return page->findChildren<QWidget *>(QStringLiteral("homeStrip")); }
    // Looks a strip up by its translated title, so the caller has to pass the text of the current
    // locale. Gives nullptr when the section is not shown.
    QWidget *strip(const QString &title) const
    {
        for (QWidget *s : strips())
            if (s->property("sectionTitle").toString() == title)
                return s;
        return nullptr;
    }
    // The tiles of a strip, left to right.
    static QList<QWidget *> tiles(QWidget *strip)
    {
        QList<QWidget *> out;
        auto *scroll = strip->findChild<QScrollArea *>(QStringLiteral("homeStripScroll"));
        // Tiles are recognised by their exact size of 120 by 170, which skips other children of
        // the strip. If the tile size changes, this finds nothing until it is changed too. The
        // order is that of the child list.
        for (QObject *o : scroll->widget()->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && w->size() == QSize(120, 170))
                out << w;
        return out;
    }
    QList<QWidget *> cells() const { return page->findChildren<QWidget *>(QStringLiteral("homeSuggestionCell")); }
};

// Starting a queue takes some turns of the event loop, so this polls for up to five seconds while
// events keep running. It returns false on a timeout, and the null check covers the time before a
// first queue exists.
bool waitForQueue(PlayerController &player, const QString &id)
{
    return QTest::qWaitFor([&] { return player.queue() && player.queue()->id == id; }, 5000);
}
} // namespace

class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // anAlbumTileOpensItsSongs switches the locale, while the other tests look strips and toasts
    // up by their English texts.
    void init() { setAppLocale(AppLocale::En); }

    void anEmptyLibrary()
    {
        PageRig rig;
        rig.build(0, 0);
        QWidget *search = rig.page->findChild<QWidget *>(QStringLiteral("homeSearchButton"));
        QVERIFY(search && search->isVisible());
        auto *noData = rig.page->findChild<QLabel *>(QStringLiteral("homeNoData"));
        QVERIFY(noData && noData->isVisible());
        QCOMPARE(noData->text(), QStringLiteral("No Data"));
        QCOMPARE(noData->height(), 221);
        QVERIFY(rig.page->findChild<QWidget *>(QStringLiteral("homeListEnd")));
        QVERIFY(rig.strips().isEmpty());
        QVERIFY(rig.cells().isEmpty());

        // The click goes through the real widget to the fixture's router, so this covers the
        // button's wiring as well as the route.
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(rig.pages.context().router.currentPath(), QStringLiteral("/search"));
    }

    // Three columns of three songs at 950 and more; one of three below 300.
    void theSuggestionsFollowTheWidth()
    {
        PageRig rig;
        rig.build(80, 0, {1000, 800});
        QCOMPARE(rig.page->suggestionColumns(), 3);
        QCOMPARE(rig.cells().size(), 9);
        rig.page->resize(320, 800);
        // The columns follow the resize with a delay, so they are waited for. The cells are then
        // counted directly: the old ones must be gone by the time the new column count is
        // reported, or findChildren would still count them.
        QTRY_COMPARE(rig.page->suggestionColumns(), 1);
        QCOMPARE(rig.cells().size(), 3);
        rig.page->resize(700, 800);
        QTRY_COMPARE(rig.page->suggestionColumns(), 2);
        // Two columns of three songs.
        QCOMPARE(rig.cells().size(), 6);
    }

    void anAlbumTileOpensItsSongs_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("zh") << true << QStringLiteral("年代: 2001");
        QTest::newRow("en") << false << QStringLiteral("year: 2001");
    }
    void anAlbumTileOpensItsSongs()
    {
        QFETCH(bool, zh);
        QFETCH(QString, subtitle);
        setAppLocale(zh ? AppLocale::Zh : AppLocale::En);
        PageRig rig;
        rig.build(80, 0);
        // The strip is found by the same translated title the page shows, so the lookup works in
        // both rows.
        QWidget *added = rig.strip(pickText("最新专辑", "Recently Added"));
        QVERIFY(added);
        const QList<QWidget *> tiles = PageRig::tiles(added);
        QCOMPARE(tiles.size(), 3);
        QTest::mouseClick(tiles.last(), Qt::LeftButton, {}, QPoint(60, 60)); // the oldest: Album 0 of 2001
        // The route carries all that the songs page is given: the type, the id and both titles as
        // parameters. The subtitle is already translated when it goes in, which is why it differs
        // by row.
        const Location at = rig.pages.context().router.current();
        QCOMPARE(at.path, QStringLiteral("/songs"));
        QCOMPARE(at.param("type"), std::optional<QString>("album"));
        QCOMPARE(at.param("id"), std::optional<QString>("al0"));
        QCOMPARE(at.param("pageTitle"), std::optional<QString>("Album 0"));
        QCOMPARE(at.param("pageSubTitle"), std::optional<QString>(subtitle));
    }

    // A song tile plays its section's list from the tapped song; a suggestion
    // plays the day's list, which reopens until a pull replaces it.
    void tilesPlayOnTheRealPlayer()
    {
        PageRig rig;
        rig.build(80, 6);
        QWidget *recent = rig.strip(QStringLiteral("Recently Played"));
        QVERIFY(recent);
        const QList<QWidget *> tiles = PageRig::tiles(recent);
        QCOMPARE(tiles.size(), 6);
        // The second tile rather than the first, so that a queue which simply starts at its
        // beginning would fail the check of the current track.
        QTest::mouseClick(tiles[1], Qt::LeftButton, {}, QPoint(60, 60));
        PlayerController &player = *rig.home.player;
        QVERIFY(waitForQueue(player, QStringLiteral("recentlyPlayed")));
        // The whole section is queued, not only the tapped song.
        QCOMPARE(player.queue()->size(), 6);
        QTRY_COMPARE(player.currentTrack()->id, rig.data->recentlyPlayedSongs->at(1).id);

        // Without the pause the next click would fall inside the throttle and start no queue. The
        // extra 100 ms keep the wait clear of the limit.
        QTest::qWait(int(PlayActions::newQueueThrottle.count()) + 100); // a new queue at most every half second
        QTest::mouseClick(rig.cells()[2], Qt::LeftButton, {}, QPoint(30, 30));
        // Kept before F5 so that the new id can be compared with the one this queue was started
        // under.
        const QString listId = rig.data->suggestionListId.value();
        // The queue id holds the day's list id, so a list drawn later gives a different queue.
        QVERIFY(waitForQueue(player, QStringLiteral("suggest=") + listId));
        QTRY_COMPARE(player.currentTrack()->id, rig.data->dailySongs->at(2).id);
        QCOMPARE(player.queue()->pageInfo->type, QStringLiteral("suggest"));
        QVERIFY(queueSourceTarget(player.queue()->pageInfo, rig.data->suggestionListId).page);

        // F5 is the pull of the desktop: a new list, and the old queue no longer reopens.
        rig.page->setFocus();
        QTest::keyClick(rig.page.get(), Qt::Key_F5);
        QTRY_VERIFY(rig.data->suggestionListId != listId);
        // The player still holds the queue with the old id. It plays on, but its source no longer
        // matches the current list, so the reopen rule answers with the toast.
        QCOMPARE(queueSourceTarget(player.queue()->pageInfo, rig.data->suggestionListId).toast,
                 QStringLiteral("Daily Recommend Playlist Data Updated, Not Support Jump"));
    }

    // Wheel steps up at the top add up to a pull; scrolling down in between starts again.
    void aPullPastTheTop()
    {
        PageRig rig;
        // The window is kept low so that the content is taller than the view and the step down has
        // something to scroll.
        rig.build(80, 6, {1000, 500});
        QWidget *viewport = rig.page->scrollArea()->viewport();
        const QString before = rig.data->suggestionListId.value();
        // Sends one wheel step straight to the viewport, where a scroll area receives its wheel
        // events. A positive value turns the wheel up, and 120 is one notch of a common mouse
        // wheel.
        auto wheel = [viewport](int dy) {
            QWheelEvent e(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &e);
        };
        wheel(120);
        wheel(-120); // down: the list moves, the pull starts over
        // Returns to the top without a wheel event, so nothing is added to the pull.
        rig.page->scrollArea()->verticalScrollBar()->setValue(0);
        wheel(120);
        QCoreApplication::processEvents();
        // Two steps up have been sent by now, but the step down between them cleared the first.
        // The count stands at one, and the list must be unchanged.
        QCOMPARE(rig.data->suggestionListId.value(), before);
        // The second step up in a row completes the pull, and the page reports the reload at once.
        wheel(120);
        QVERIFY(rig.page->reloading());
        QTRY_VERIFY(!rig.page->reloading());
        QVERIFY(rig.data->suggestionListId.value() != before);
    }
};

// The page needs widgets, so this runs under a full QApplication, unlike the data tests.
QTEST_MAIN(TestHomePage)
#include "tst_homepage.moc"
