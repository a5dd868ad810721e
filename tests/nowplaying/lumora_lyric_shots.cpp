// Renders the lyric views into PNG files: lumora_lyric_shots OUTDIR. The
// panel runs over the real controller with a backend that only records; the
// dialog, the style parts and the desktop lyric are drawn as the app draws them.
#include "NowPlayingFixture.h"

#include "core/Texts.h"
#include "lyrics/LocalLibraryLyricStore.h"
#include "lyrics/LyricOffsetPanel.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/SwitchLyricsState.h"
#include "lyrics/desktop/DesktopLyricMessage.h"
#include "lyrics/desktop/DesktopLyricWindow.h"
#include "nowplaying/LyricStyle.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingLyricPane.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/ScreenWake.h"
#include "nowplaying/SwitchLyricsDialog.h"
#include "support/ServerAwait.h"
#include "support/ShotSupport.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

using namespace lumora;
using namespace lumora::test;

namespace {

// Set in main before the first picture is drawn. save() and desktopLyric() put a slash and the
// file name after it, so it needs no trailing one; left empty, it would send the files to the root
// folder.
QString dir;

void save(QWidget &w, const QString &name)
{
    // Showing the widget and running the pending events once lets the layout settle before the
    // grab. Later calls on the same widget use that pass to take in a new size or new content.
    w.show();
    QCoreApplication::processEvents();
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A stand-in for the now-playing page's blurred backdrop.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x3a, 0x2a, 0x5e));
        g.setColorAt(1, QColor(0x10, 0x30, 0x48));
        p.fillRect(rect(), g);
        // Black at alpha 90 leaves 165/255 of the gradient, about 65%: the red of the first
        // corner, 0x3a or 58, comes out near 38.
        p.fillRect(rect(), QColor(0, 0, 0, 90));
    }
};

// Nine lines, four seconds apart. The one at 16 seconds is much longer than the rest, to show how
// a long line is laid out.
QString sampleLrc()
{
    return QStringLiteral("[00:00.00]Morning light across the water\n[00:04.00]Carries every word I sought\n"
                          "[00:08.00]Silver threads of quiet thunder\n[00:12.00]Everything the river brought\n"
                          "[00:16.00]Hold the line and hold it longer, till the night has turned to day\n"
                          "[00:20.00]Every step a little stronger\n[00:24.00]Every song a way away\n"
                          "[00:28.00]Morning light\n[00:32.00]Across the water");
}

// Carries the same nine time stamps as sampleLrc(), so each line has its partner; change the two
// together.
QString sampleTranslation()
{
    return QStringLiteral("[00:00.00]晨光洒在水面上\n[00:04.00]带来我寻觅的每一句话\n[00:08.00]银色的丝线是安静的雷声\n"
                          "[00:12.00]河流带来的一切\n[00:16.00]坚持下去，直到黑夜变成白天\n[00:20.00]每一步都更坚强一点\n"
                          "[00:24.00]每一首歌都是一条远方的路\n[00:28.00]晨光\n[00:32.00]水面上");
}

void panels()
{
    LyricPaneRig r;
    NowPlayingPageState &page = *r.page;
    r.rig.settings().themeSettings().playingLyricColor = std::nullopt;
    // Declared after the rig, so it goes first and takes the panel, its child, along while the
    // controller and the host are still there.
    Backdrop back;
    back.resize(460, 640);
    auto *col = new QVBoxLayout(&back);
    col->setContentsMargins(0, 0, 0, 0);
    auto *pane = new NowPlayingLyricPane(r.parts(), &back);
    col->addWidget(pane);
    // save() runs the events only once, so a moving view would be caught on its way instead of at
    // its final place.
    pane->lyricView()->setAnimated(false);
    pane->setLyric(std::pair{sampleLrc(), sampleTranslation()});
    // 13 seconds lies between the stamps at 12 and 16, which makes the fourth line, "Everything
    // the river brought", the current one.
    pane->setPosition(13000);
    save(back, QStringLiteral("panel-timed"));
    pane->lyricView()->dragBy(-150);
    save(back, QStringLiteral("panel-selection"));
    // Has to follow dragBy(), which makes the selection that is played here; the shot of the
    // selection is already saved.
    pane->lyricView()->playSelected();
    // The strip is switched through the page state that parts() gave the panel, and switched off
    // the same way below, so that it stays out of the last two shots.
    page.setOffsetPanelVisible(true);
    pane->offsetPanel().setOffset(1500);
    save(back, QStringLiteral("panel-offset-strip"));
    page.setOffsetPanelVisible(false);
    // No time stamps and an empty translation: the untimed case. The nullopt below is a different
    // one, no lyric at all.
    pane->setLyric(std::pair{QStringLiteral("Line one of a lyric with no times\nLine two\nLine three"), QString()});
    save(back, QStringLiteral("panel-plain"));
    pane->setLyric(std::nullopt);
    save(back, QStringLiteral("panel-none"));
}

struct NullToaster : LyricToaster {
    void showInfo(const QString &) override {}
    void showSuccess(const QString &) override {}
    void showError(const QString &) override {}
    void showProgress(double, const QString &) override {}
    void dismissProgress() override {}
};

void switchDialogs()
{
    PlaybackWorld world;
    // The same id as the track below, so the store has a row for the song the dialog is about.
    world.addSongs({makeSong(QStringLiteral("s1"))});
    LocalLibraryLyricStore store(*world.library);
    NullToaster toaster;
    PlayableTrack track;
    track.id = QStringLiteral("s1");
    track.title = QStringLiteral("Morning Light");
    track.artist = QStringLiteral("The Rivers");
    for (const QSize screen : {QSize(480, 900), QSize(1000, 560)}) {
        // Built anew for each screen, so the second dialog does not start with the answer of the
        // first.
        SwitchLyricsState state(
            track, SwitchLyricsState::Dependencies{
                       .store = store,
                       .toaster = toaster,
                       .fetch = [](Song, std::optional<QString>, std::optional<QString>, std::optional<ApiSource>,
                                   int) -> QCoro::Task<LyricSearchAnswer> {
                           // The search terms are ignored and the same three results come back
                           // each time, two with timed lyrics and one with plain text. Nothing is
                           // captured and nothing suspends, so the answer is ready at once.
                           QList<LyricResult> found;
                           found << LyricResult{QStringLiteral("Morning Light"), QStringLiteral("The Rivers"),
                                                QStringLiteral("1"), sampleLrc()};
                           found << LyricResult{QStringLiteral("Morning Light (Live)"), QStringLiteral("The Rivers"),
                                                QStringLiteral("2"), sampleLrc()};
                           found << LyricResult{QStringLiteral("Morning"), QStringLiteral("Someone"),
                                                QStringLiteral("3"), QStringLiteral("plain text lyric")};
                           co_return LyricSearchAnswer{ApiSource::server, found};
                       },
                       .save = [](PlayableTrack, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
                           // Choosing a lyric changes nothing in the store, so both passes see the
                           // same data.
                           co_return;
                       },
                       .customApi = [] {
                           CustomApiSettings api;
                           api.lyricUrl = QStringLiteral("https://lyrics.example.org/api");
                           return api;
                       },
                       .currentTrackId = [] { return std::optional<QString>(); },
                       .positionMs = [] { return qint64(0); },
                       .ignoreEmptyLine = [] { return true; },
                       .closeDialog = [] {},
                   });
        // The screen size is passed in, so the result does not depend on the display the program
        // runs on.
        SwitchLyricsDialog dialog(state, initLyricViewStyle(16, std::nullopt, QColor::fromRgba(0xFF90CAF9)), screen);
        dialog.resize(dialog.sizeHint());
        // Opened once the dialog is attached to the state, and waited for, so the search has been
        // answered before the picture is taken. The dialog keeps the size it was given before the
        // results came.
        QCoro::waitFor(state.open());
        // The height decides: 480x900 gives switch-tall, 1000x560 gives switch-short.
        save(dialog, screen.height() > 600 ? QStringLiteral("switch-tall") : QStringLiteral("switch-short"));
    }
}

void styleParts()
{
    QWidget page;
    page.resize(420, 560);
    page.setStyleSheet(QStringLiteral("background: #1e1e1e;"));
    auto *col = new QVBoxLayout(&page);
    col->setContentsMargins(0, 0, 0, 0);
    auto *preview = new LyricStylePreview(0, &page);
    // Red and cyan are far enough apart to tell in the picture which of the two a piece of text
    // uses.
    preview->setLyricStyle(initLyricViewStyle(18, 0xFFF44336, Qt::cyan));
    col->addWidget(preview);
    auto *strip = new ColourPickerStrip(QColor::fromRgba(0xFF3897F1), desktopLyricColourPages(),
                                        QColor::fromRgba(0xFF90CAF9), nullptr, &page);
    col->addWidget(strip);
    // Takes up the spare height, so the preview and the strip stay together at the top.
    col->addStretch();
    save(page, QStringLiteral("style-preview-picker"));
    // The same widgets again at 1000 instead of 420 pixels; save() runs the events that lay them
    // out anew.
    page.resize(1000, 560);
    save(page, QStringLiteral("style-preview-picker-wide"));
}

void desktopLyric()
{
    // This window is not shown. render() returns its picture, which the loop lays over a light and
    // a dark desktop.
    DesktopLyricWindow window(false);
    const QSize screen(1280, 200);
    window.resize(screen);
    DesktopLyricState s;
    s.isPlaying = true;
    s.firstLine = QStringLiteral("Hold the line and hold it longer, till the night has turned to day");
    s.secondLine = QStringLiteral("坚持下去，直到黑夜变成白天");
    PlayerSettings settings;
    settings.enableDesktopLyric = true;
    settings.desktopLyricTextSize = 28;
    settings.desktopLyricOffset = 40;
    s.playerSettings = settings;
    // The state goes in as a message line, so the shot covers both the writing and the reading of
    // that message.
    window.applyLine(desktopLyricMessageLine(s));
    for (const auto &[name, top, bottom] :
         {std::tuple{"desktop-light", QColor(0xf4, 0xf1, 0xea), QColor(0xd8, 0xe4, 0xf0)},
          std::tuple{"desktop-dark", QColor(0x12, 0x16, 0x22), QColor(0x2a, 0x1c, 0x30)}}) {
        // A QImage made from a size starts with undefined pixels, so the gradient must cover all
        // of it before the lyric is drawn on top.
        QImage desk(screen, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&desk);
        QLinearGradient g(0, 0, screen.width(), screen.height());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(desk.rect(), g);
        p.drawImage(0, 0, window.render(screen));
        // The painter has to let go of the image before it is saved; its own destructor would run
        // only after that.
        p.end();
        desk.save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before any view is built, so the texts are English whatever the language of the system.
    setAppLocale(AppLocale::En);
    dir = shotFolder(app.arguments(), QStringLiteral("lyric-shots"));
    panels();
    switchDialogs();
    styleParts();
    desktopLyric();
    return 0;
}
