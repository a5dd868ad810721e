// Renders the search, artists list and artist pages to PNG files for
// looking at them: lumora_artist_shots OUTDIR [--zh]. A real store in a
// temporary folder; the artist page talks to a fake Navidrome.
#include "app/DialogHost.h"
#include "core/Texts.h"
#include "core/library/SortKeys.h"
#include "core/settings/SettingsStore.h"
#include "lyrics/DescriptionTranslation.h"
#include "lyrics/LyricTranslator.h"
#include "pages/artists/ArtistIndexBar.h"
#include "pages/artists/ArtistInfoPage.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistTabs.h"
#include "pages/artists/ArtistsListPage.h"
#include "pages/search/SearchPage.h"
#include "pages/search/SearchPageState.h"
#include "server/navidrome/NavidromeApi.h"

#include "../server/FakeNavidrome.h"
#include "../server/ServerTestSupport.h"
#include "ArtistPagesFixture.h"

#include "pages/artists/ArtistInfoState.h"
#include "pages/songlist/SongListController.h"

#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Runs a local event loop for `ms` milliseconds of real time, so timers, network replies and
// paints go on meanwhile. It does not move the fixture's fake clock.
void settle(int ms = 200)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Gives the same Chinese text for any input and target language, so the translated scene needs no
// translation service.
class ShotTranslator : public LyricTranslator {
public:
    QCoro::Task<Result<TranslationResult>> translate(QString, TargetLanguage) override
    {
        co_return TranslationResult{QStringLiteral(
            "Art One 是一支来自北方海岸的独立乐队，以温暖的合成器和缓慢的鼓点闻名。乐队成立于 2009 年，"
            "至今发行了四张录音室专辑。")};
    }
};

// Saves the artists, songs and albums the scenes show. The id "ar-Art One" is repeated in the
// routes, the biography and the cover lookup in main(), so it can only be changed in all of them
// together.
void fill(LocalLibraryQueries &library, const QString &coverFolder)
{
    QList<Artist> artists;
    // Latin letters, Chinese characters and a digit start these names, which gives the index bar
    // varied entries. "Fleet Foxes" is the one behind the F that the bubble scene presses.
    const QStringList names{"Art One", "Abba Tribute", "Bright Eyes", "Carla Bruni", "Daft Punk", "Enya",
                            "Fleet Foxes", "Glass Animals", "周杰伦", "林俊杰", "Massive Attack", "Nick Drake",
                            "Portishead", "Radiohead", "Sigur Rós", "The National", "Yann Tiersen", "9 Lives"};
    for (const QString &n : names) {
        Artist a(n);
        a.id = n == "Art One" ? QStringLiteral("ar-Art One") : QStringLiteral("ar-") + n;
        a.indexType = artistIndexLetter(n);
        // Just a varied number to show: Enya gets 4. It has no link to the songs saved below.
        a.songCount = int(n.size());
        artists << a;
    }
    library.saveArtists(artists);
    QList<Song> songs;
    const QStringList titles{"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Abc Song",
                             "晴天", "七里香", "Take On Me"};
    for (int i = 0; i < titles.size(); ++i) {
        // Songs 0 to 8 are by Art One and 9 to 11 by 周杰伦; 0 to 4 are on First, the others on
        // Second. The index is also the creation offset, so each song is a second newer than the
        // last.
        Song s = listSong(QString::number(i), titles[i], i < 9 ? "Art One" : "周杰伦", i < 5 ? "First" : "Second", i);
        s.artistId = i < 9 ? QStringLiteral("ar-Art One") : QStringLiteral("ar-周杰伦");
        s.albumId = QStringLiteral("al-") + s.album;
        songs << s;
    }
    library.saveSongs(songs);
    QList<Album> albums;
    for (const QString &t : {QStringLiteral("First"), QStringLiteral("Second")}) {
        Album a;
        // Matches the albumId given to the songs above, which ties them to these rows.
        a.id = QStringLiteral("al-") + t;
        a.title = t;
        a.artist = QStringLiteral("Art One");
        a.artistId = QStringLiteral("ar-Art One");
        a.coverArtId = a.id;
        a.year = 2019;
        a.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        albums << a;
    }
    library.saveAlbums(albums);
    Q_UNUSED(coverFolder);
}

// Paints a gradient with a disc on it and saves it as cover.jpg in `folder`, which must already
// exist. Returns the full path.
QString makeCover(const QString &folder)
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1000, 1000);
    g.setColorAt(0, QColor(32, 58, 96));
    g.setColorAt(1, QColor(196, 120, 80));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(230, 200, 150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(500, 420), 220, 220);
    // Painting has to end before the image is read for saving.
    p.end();
    const QString file = folder + QStringLiteral("/cover.jpg");
    image.save(file);
    return file;
}

} // namespace

// Sets up one fake server and one logged-in client, then takes each of the 9 scenes in 2 themes
// and 2 sizes, 36 pictures in a full run. Returns 1 if the server cannot listen or a store does
// not open.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is taken as the folder whatever it says, so --zh has to come after it.
    const QString out = args.size() > 1 ? args.at(1) : QDir::temp().filePath(QStringLiteral("lumora-artist-shots"));
    QDir().mkpath(out);
    setAppLocale(args.contains(QStringLiteral("--zh")) ? AppLocale::Zh : AppLocale::En);

    ServerTestEnvironment env;
    FakeHttpServer http;
    if (!http.listen())
        return 1;
    FakeNavidrome nd;
    nd.install(http);
    nd.biographies.insert(
        "ar-Art One",
        "Art One is an independent band from the northern coast, known for warm synthesizers and slow drums. "
        "Formed in 2009, they have released four studio albums. <a href=\"https://last.fm/music/Art+One\">Read more on "
        "Last.fm</a>");
    ServerApiContext c = env.context();
    FakeClock clock;
    // The client outlives every fixture, so it gets a clock of its own instead of one from a
    // fixture's store.
    c.clock = &clock;
    NavidromeApi api(c);
    api.configure(http.baseUrl().toString(), nd.password, nd.user);
    QEventLoop wait;
    bool loggedIn = false;
    // The lambda object is a temporary that is gone after this statement, while its coroutine may
    // still be suspended. Its state therefore comes in as parameters that refer to locals of
    // main(); captures would dangle.
    [](NavidromeApi &a, bool &done, QEventLoop &loop) -> QCoro::Task<> {
        co_await a.login();
        done = true;
        loop.quit();
    }(api, loggedIn, wait);
    // If login() finished without suspending, quit() has already been called and exec() would not
    // notice it, so the loop is entered only while the login is still under way.
    if (!loggedIn)
        wait.exec();

    // `run` is called once the window is up and brings it into the state to be photographed.
    struct Scene {
        QString name;
        std::function<void(ArtistPagesFixture &)> run;
    };
    auto searchPage = [](ArtistPagesFixture &f) { return f.open<SearchPage>(Location::parse("/search")); };
    auto typeQuery = [](ArtistPagesFixture &f, SearchPage *p, const QString &q) {
        p->field().setText(q);
        // The window runs on this fake clock, so time measured by it passes only here; settle()
        // then lets the resulting events run in real time.
        f.store.clock.advance(500ms);
        settle();
    };
    // The lambdas refer to `searchPage` and `typeQuery` in main(), so the list must not outlive
    // them.
    const QList<Scene> scenes{
        {"search-history", [&](ArtistPagesFixture &f) { searchPage(f); }},
        {"search-results", [&](ArtistPagesFixture &f) { typeQuery(f, searchPage(f), "a"); }},
        {"search-select",
         [&](ArtistPagesFixture &f) {
             SearchPage *p = searchPage(f);
             typeQuery(f, p, "a");
             p->selectButton().click();
             // Rows 0 and 2 are picked, which leaves an unselected row between them in the
             // picture.
             p->state().songs().toggleSelected(0);
             p->state().songs().toggleSelected(2);
         }},
        {"search-nodata", [&](ArtistPagesFixture &f) { typeQuery(f, searchPage(f), "zzzz"); }},
        {"artists-bubble",
         [&](ArtistPagesFixture &f) {
             auto *p = f.open<ArtistsListPage>(Location::parse("/artists"));
             settle();
             ArtistIndexBar &bar = p->indexBar();
             // indexOf gives -1 if there is no F; the std::max below turns that into the first
             // letter.
             const int i = int(bar.letters().indexOf("F"));
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(bar.letterRect(std::max(0, i)).center()),
                               bar.mapToGlobal(QPointF(bar.letterRect(std::max(0, i)).center())), Qt::LeftButton,
                               Qt::LeftButton, {});
             // No release follows, so the bar is still held down when the picture is taken.
             QCoreApplication::sendEvent(&bar, &press);
         }},
        {"artist-expanded",
         [&](ArtistPagesFixture &f) { f.open<ArtistInfoPage>(Location::parse("/artist_info?_id=ar-Art%20One&name=Art%20One")); }},
        {"artist-collapsed",
         [&](ArtistPagesFixture &f) {
             auto *p = f.open<ArtistInfoPage>(Location::parse("/artist_info?_id=ar-Art%20One&name=Art%20One"));
             // Lets the page load before the tab is changed.
             settle();
             p->tabBar().setCurrentIndex(2);
             p->state().followTabScroll(300);
         }},
        {"artist-similar",
         [&](ArtistPagesFixture &f) {
             auto *p = f.open<ArtistInfoPage>(Location::parse("/artist_info?_id=ar-Art%20One&name=Art%20One"));
             settle();
             p->tabBar().setCurrentIndex(3);
         }},
        {"artist-translated",
         [&](ArtistPagesFixture &f) {
             auto *p = f.open<ArtistInfoPage>(Location::parse("/artist_info?_id=ar-Art%20One&name=Art%20One"));
             // The button is clicked straight after this, so the page gets time to load its
             // description first.
             settle(300);
             p->descriptionTab()->translateButton().click();
         }},
    };
    for (auto [tname, theme] : {std::pair{QStringLiteral("light"), ThemeType::lightTheme},
                                std::pair{QStringLiteral("dark"), ThemeType::darkTheme}}) {
        for (auto [sname, size] : {std::pair{QStringLiteral("wide"), QSize(1280, 800)},
                                   std::pair{QStringLiteral("narrow"), QSize(480, 800)}}) {
            for (const Scene &scene : scenes) {
                // Each picture gets its own store, player and window, so no selection, query or
                // scroll position carries over from the scene before. Only the client and its
                // server are shared.
                ArtistPagesFixture f;
                if (!f.open())
                    return 1;
                // The folder is deleted at the end of the pass, so the cover can be read only
                // until then.
                QTemporaryDir covers;
                const QString cover = makeCover(covers.path());
                fill(f.library(), covers.path());
                f.settings().serverConfig().apiType = ServerKind::navidrome;
                f.settings().serverConfig().searchHistory = {"Art One", "晴天", "ambient night drive", "jazz", "rock"};
                f.online = true;
                f.api = &api;
                // Only the artist "ar-Art One" gets a picture; other requests get a default
                // result. The capture lives in the lambda and not in the coroutine, so `cover`
                // should be read before any co_await added here.
                f.fetchCoverArt = [cover](CoverArtRequest request, bool) -> QCoro::Task<CoverArtResult> {
                    if (request.type == ItemType::artist && request.id == QStringLiteral("ar-Art One"))
                        co_return CoverArtResult{QStringLiteral("file"), cover};
                    co_return CoverArtResult{};
                };
                f.makeTranslator = [] { return std::make_shared<ShotTranslator>(); };
                // Comes after the assignments above because the cover and translator functions are
                // copied in this call.
                f.make(size, theme);
                settle(100);
                scene.run(f);
                // Gives whatever the scene started time to finish and be painted before the grab.
                settle(300);
                // For example, search-history-light-wide- followed by the locale code. Passing all
                // five values to one arg() call fills them in a single pass, so a percent sign in
                // the folder name is not taken for a placeholder.
                const QString file = QStringLiteral("%1/%2-%3-%4-%5.png").arg(out, scene.name, tname, sname, appLocaleCode());
                f.root->shell().grab().save(file);
                qInfo("%s", qPrintable(file));
            }
        }
    }
    return 0;
}
