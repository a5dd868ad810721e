/*
 * Builds the widgets behind the settings tab, the server status card and the settings routes.
 * registerSettingsPages stores one maker per route; opening a page runs its maker with the app
 * context, the services and a fresh SettingsDeps from depsFor. Most makers create a logic object
 * and hand it to pageOf, whose view draws the logic's model and redraws after its changed signal.
 * The lyric-style page and the log page put their own widgets together instead. The closures copy
 * the services struct, but its references and the pointers taken from the context own nothing, so
 * those objects must outlive the builders and pages.
 */
#include "pages/settings/SettingsPagesRegistration.h"

#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/Location.h"
#include "app/MainShell.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/PageHeader.h"
#include "app/PageRegistry.h"
#include "app/Router.h"
#include "app/UiHelpers.h"
#include "app/ScreenLayoutNotifier.h"
#include "core/Clock.h"
#include "core/settings/SettingsStore.h"
#include "nowplaying/PlainLyricView.h"
#include "pages/settings/AboutPages.h"
#include "pages/settings/CustomApiPages.h"
#include "pages/settings/CustomContent.h"
#include "pages/settings/LibraryPages.h"
#include "pages/settings/LookPages.h"
#include "pages/settings/Logout.h"
#include "pages/settings/MakerAddresses.h"
#include "pages/settings/ServerStatusCard.h"
#include "pages/settings/SettingsHub.h"
#include "pages/settings/SettingsPageView.h"
#include "pages/settings/UpdateCheck.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lumora {

namespace {

// The result is copied into logic objects and closures that outlive this call. The route closure
// therefore holds a plain Router pointer, which stays good only as long as the context's router
// does.
SettingsDeps depsFor(AppContext &context, SettingsStore &settings, const SettingsPagesServices &services)
{
    SettingsDeps deps{settings, context.bus, context.clock, context.dialogs, context.notices};
    Router *router = &context.router;
    deps.pushRoute = [router](const QString &location) { router->push(location); };
    deps.openLink = services.openLink;
    return deps;
}

// The offset is read at the time of the call and cut to whole pixels. A view takes the number in
// its constructor, so a page already open keeps the space it was built with.
int bottomSpaceFor(SettingsStore &settings)
{
    return int(bottomBarSpace(0, settings.themeSettings().musicControllerOffset));
}

// A page of one logic object: the view rebuilds whenever the logic changes.
template <typename Logic> SettingsPageView *pageOf(AppContext &context, SettingsStore &settings, Logic *logic)
{
    auto *view = new SettingsPageView(&context, [logic] { return logic->model(); }, bottomSpaceFor(settings));
    // The logic comes in without a parent and from here on dies with the view. The build closure
    // above holds it as a raw pointer, so nothing else may delete it while the view lives.
    logic->setParent(view);
    QObject::connect(logic, &Logic::changed, view, &SettingsPageView::scheduleRebuild);
    return view;
}

// Reads the theme at each call, so a closure around it gives the colour of the moment and not the
// one from when the page opened.
quint32 themePrimary(AppContext &context)
{
    return context.theme.value().primaryColor;
}

// The sample the lyric-style preview draws: six lines with translations, a second apart.
QList<PlainLyricView::Line> sampleLyric()
{
    const char *lines[6][2] = {
        {"风吹过山岗", "The wind blows over the hill"}, {"河水向东方", "The river flows to the east"},
        {"你在远方唱", "You sing from far away"},       {"我在灯下想", "I think beneath the lamp"},
        {"夜色温柔长", "The night is soft and long"},   {"明天会晴朗", "Tomorrow will be bright"},
    };
    // Line i starts at i * 1000 ms, so the starts run from 0 to 5000. The page sets the position
    // to 3000, which is the start of the fourth line (i = 3) and leaves lines above and below it
    // to show the other style.
    QList<PlainLyricView::Line> out;
    for (int i = 0; i < 6; ++i)
        out.append({i * 1000LL, QString::fromUtf8(lines[i][0]), QString::fromUtf8(lines[i][1])});
    return out;
}

// The lyric-style page: the preview beside the list in landscape, above it in portrait.
// The preview's panel: the app's default background, rounded by 20, under
// the dim layer and the sample lyric.
class BackdropPanel : public QFrame {
public:
    // The image is fetched once here and kept at its own size; each paint scales it to the panel's
    // current size, so a resize needs no further handling.
    BackdropPanel() : m_image(defaultBackdrop()) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 20, 20);
        // The clip must be set before the image is drawn, as the target rectangle below usually
        // reaches past the panel and has square corners.
        p.setClipPath(clip);
        // Cover the panel, cropping the image's overflow evenly.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        // For a 400x300 panel and a 1000x500 image, the fitted size is 600x300 and the left edge
        // is (400 - 600) / 2 = -100, so 100 pixels are cut off on each side and none at the top or
        // bottom.
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// Keeps one preview and one list for its whole life. relayout moves them between the two
// arrangements, and restyle pushes the settings and the theme into the preview. pageOf isn't used,
// since a change of the logic has to reach the preview as well as the list.
class LyricStylePageWidget : public QWidget {
public:
    LyricStylePageWidget(AppContext &context, SettingsStore &settings, const SettingsPagesServices &services)
        : m_context(context), m_settings(settings)
    {
        setProperty("surface", QStringLiteral("page"));
        // A plain QWidget subclass doesn't paint a style sheet background by itself; this
        // attribute makes it do so.
        setAttribute(Qt::WA_StyledBackground);
        m_logic = new LyricStyleSettingsPage(depsFor(context, settings, services), [&context] { return themePrimary(context); },
                                             this);
        // Made without a parent, like the list below. The relayout call at the end of the
        // constructor gives both their places.
        m_preview = new BackdropPanel;
        m_preview->setObjectName(QStringLiteral("lyricPreview"));
        auto *col = new QVBoxLayout(m_preview);
        col->setContentsMargins(0, 0, 0, 0);
        // The dim layer over the background, the lyric inside it clear of the corners.
        m_shade = new QWidget(m_preview);
        m_shade->setObjectName(QStringLiteral("lyricShade"));
        m_shade->setAttribute(Qt::WA_StyledBackground);
        auto *inner = new QVBoxLayout(m_shade);
        inner->setContentsMargins(0, 20, 0, 20);
        m_lyric = new PlainLyricView(m_shade);
        m_lyric->setLines(sampleLyric());
        m_lyric->setPosition(3000);
        inner->addWidget(m_lyric);
        col->addWidget(m_shade);
        m_list = new SettingsPageView(&context, [this] { return m_logic->model(); }, bottomSpaceFor(settings));
        // The list waits for the next turn of the loop, but the preview is restyled at once, which
        // deletes no widgets.
        connect(m_logic, &LyricStyleSettingsPage::changed, this, [this] {
            m_list->scheduleRebuild();
            restyle();
        });
        connect(&context.layout, &ScreenLayoutNotifier::changed, this, [this] { relayout(); });
        connect(&context.theme, &AppThemeNotifier::themeChanged, this, [this] { restyle(); });
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 0, 0, 0);
        // relayout has to come after the logic, preview, list and row exist, because it uses the
        // last three and the restyle after it reads the logic.
        relayout();
        restyle();
    }

    // Does nothing when the orientation is unchanged, so layout signals that only report a new
    // size don't move widgets about.
    void relayout()
    {
        const bool landscape = m_context.layout.isLandscape();
        // m_landscape starts as false, so without m_placed a first call in portrait would look
        // unchanged and return with neither the preview nor the list placed.
        if (landscape == m_landscape && m_placed)
            return;
        m_landscape = landscape;
        m_placed = true;
        // The list is taken out and added again last, so that in landscape it ends up to the right
        // of the new holder. On the first call it isn't in the row yet and the removal has no
        // effect.
        m_row->removeWidget(m_list);
        if (landscape) {
            auto *left = new QWidget(this);
            auto *lc = new QVBoxLayout(left);
            lc->setContentsMargins(16, 56, 8, bottomSpaceFor(m_settings));
            // The preview moves into the new holder before the list is told to drop its leading
            // widget below.
            m_preview->setParent(left);
            lc->addWidget(m_preview);
            lc->addStretch();
            delete m_leftHolder;
            m_leftHolder = left;
            m_row->addWidget(left, 1);
            m_list->setLeading(nullptr);
        } else {
            // The preview must leave the holder before the delete below, because deleting a widget
            // deletes its children too and the preview is used again.
            m_list->setLeading(m_preview);
            delete m_leftHolder;
            m_leftHolder = nullptr;
        }
        m_row->addWidget(m_list, 1);
    }

    // Runs after a change of the logic or of the theme and sets the whole style anew, so no
    // earlier state has to be undone.
    void restyle()
    {
        const ThemeSettings &t = m_settings.themeSettings();
        PlainLyricView::Style style;
        // The current line is always 4 larger than the others: a text size of 20 gives 22 for it
        // and 18 for the rest.
        style.currentSize = t.playingLyricTextSize + 2;
        style.otherSize = t.playingLyricTextSize - 2;
        // fromRgba keeps the alpha part of the number; building a QColor straight from it would
        // make the colour opaque.
        style.currentColour = QColor::fromRgba(m_logic->currentLineColour());
        style.otherColour = Qt::white;
        m_lyric->setStyle(style);
        const bool dark = m_context.theme.current().isDark();
        m_preview->setFixedHeight(300);
        // The id selector keeps the background off the lyric view inside the shade. A plain %1 is
        // filled in without the user's locale, so the alpha has a decimal point in every language,
        // as the style sheet needs.
        m_shade->setStyleSheet(QStringLiteral("#lyricShade { border-radius: 20px; background: rgba(0,0,0,%1); }")
                                   .arg(dark ? 0.6 : 0.3));
    }

private:
    AppContext &m_context;
    SettingsStore &m_settings;
    LyricStyleSettingsPage *m_logic;
    BackdropPanel *m_preview;
    QWidget *m_shade;
    PlainLyricView *m_lyric;
    SettingsPageView *m_list;
    QHBoxLayout *m_row;
    // Exists only in landscape, where it holds the preview in the left half; null in portrait.
    QWidget *m_leftHolder = nullptr;
    bool m_landscape = false;
    bool m_placed = false;
};

// The latest log's tail as selectable text, scrolled to its end.
class LatestLogPage : public QWidget {
public:
    // `back`: the header's back button (the page sits over the feedback page).
    LatestLogPage(AppContext &context, SettingsStore &settings, const QString &folder, std::function<void()> back)
    {
        setObjectName(QStringLiteral("latestLogPage"));
        setProperty("surface", QStringLiteral("page"));
        setAttribute(Qt::WA_StyledBackground);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        auto *header = new QHBoxLayout;
        header->setContentsMargins(8, 8, 16, 8);
        auto *backButton = new QPushButton(iconText(icon::arrowBack), this);
        backButton->setObjectName(QStringLiteral("latestLogBack"));
        backButton->setFont(iconFont(22));
        backButton->setFlat(true);
        backButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px; }"));
        backButton->setCursor(Qt::PointingHandCursor);
        // The page doesn't close itself: it calls back, which may be empty, and leaves the removal
        // to whoever placed it.
        connect(backButton, &QPushButton::clicked, this, [back] {
            if (back)
                back();
        });
        header->addWidget(backButton);
        auto *title = new QLabel(pickText("最新日志", "Latest Log"), this);
        QFont tf = title->font();
        tf.setPixelSize(20);
        tf.setBold(true);
        title->setFont(tf);
        header->addWidget(title, 1);
        col->addLayout(header);
        m_text = new QPlainTextEdit(this);
        m_text->setObjectName(QStringLiteral("latestLogText"));
        m_text->setReadOnly(true);
        m_text->setFrameShape(QFrame::NoFrame);
        m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QFont f = m_text->font();
        f.setPixelSize(16);
        m_text->setFont(f);
        m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        auto *body = new QVBoxLayout;
        body->setContentsMargins(16, 0, 16, bottomSpaceFor(settings));
        body->addWidget(m_text);
        col->addLayout(body, 1);
        // The log is read once, while the page is built. Lines written later show up only when the
        // page is opened anew.
        const LatestLogText log = loadLatestLogLines(folder);
        // Without a log the page still opens, with its header and an empty text field, and the
        // notice tells why.
        if (!log.found) {
            context.notices.showInfo(pickText("没有日志文件", "No log file"));
            return;
        }
        m_text->setPlainText(log.text);
        // The text wraps at the widget's width, so the scroll range isn't final until the layout
        // has given the field its size. The zero timer waits for the next turn of the loop, and
        // with m_text as its context it is dropped if the page goes first.
        QTimer::singleShot(0, m_text, [t = m_text] { t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum()); });
    }

private:
    QPlainTextEdit *m_text;
};

} // namespace

// Gives code outside this file the page without its class. The widget comes back without a parent,
// so the caller has to place or delete it.
QWidget *makeLatestLogPage(AppContext &context, SettingsStore &settings, const QString &logFolder,
                           std::function<void()> back)
{
    return new LatestLogPage(context, settings, logFolder, std::move(back));
}

HomeShell::TabBuilder settingsTabBuilder(SettingsPagesServices services)
{
    // Each run of the builder makes its own hub, hooks and logout flow, while the settings behind
    // the copied services are shared.
    return [services](AppContext &context) -> QWidget * {
        SettingsStore &settings = services.settings;
        SettingsDeps deps = depsFor(context, settings, services);
        SettingsHub::Hooks hooks;
        hooks.checkConnection = services.checkConnection;
        hooks.syncLibrary = services.syncLibrary;
        hooks.isLibrarySyncRunning = services.isLibrarySyncRunning;
        hooks.currentServerHost = services.currentServerHost;
        hooks.sleepTimerRemaining = services.sleepTimerRemaining;
        hooks.confirmCancelSleepTimer = services.confirmCancelSleepTimer;
        hooks.changePassword = services.changePassword;
        LogoutFlow::Hooks logoutHooks;
        AppState *state = &context.state;
        Router *router = &context.router;
        logoutHooks.setLoginMode = [state](bool on) { state->setLoginMode(on); };
        logoutHooks.pauseLocalPlayer = services.pauseLocalPlayer;
        logoutHooks.cancelCheckTimer = services.cancelCheckTimer;
        logoutHooks.goToRoute = [router](const QString &location) { router->go(location); };
        // Owned by the hub's hook, so it lives as long as the tab.
        auto logout = std::make_shared<LogoutFlow>(settings, context.dialogs, logoutHooks);
        // std::function needs a closure that can be copied, so the flow is held by a shared
        // pointer: copies of the hooks share one flow, and the last copy to go frees it.
        hooks.showLogoutConfirm = [logout] { logout->showLogoutConfirm(); };
        // The hub takes the hooks as they are now, so they must all be filled in before this line.
        // pageOf then makes the view the hub's owner.
        auto *hub = new SettingsHub(deps, hooks);
        auto *view = pageOf(context, settings, hub);
        view->setObjectName(QStringLiteral("settingsHub"));
        return view;
    };
}

HomeShell::TabBuilder serverStatusCardBuilder(SettingsPagesServices services)
{
    return [services](AppContext &context) -> QWidget * {
        SettingsStore *settings = &services.settings;
        Clock *clock = &context.clock;
        // The return type of the config closure is spelled out because a lambda without it would
        // return a copy by value, and the reference made from that would dangle.
        ServerStatusCard::Services card{context.bus, context.dialogs,
                                        [settings]() -> const ServerConfig & { return settings->serverConfig(); },
                                        services.isOffline, services.usesBackupLine, [clock] { return clock->now(); }};
        auto *widget = new ServerStatusCard(std::move(card));
        // The watcher is optional. The closure holds the card as a raw pointer, so the card is
        // also passed as the context object to which the watcher must tie the call's lifetime.
        if (services.watchConnection)
            services.watchConnection(widget, [widget] { widget->refresh(); });
        return widget;
    };
}

void registerSettingsPages(PageRegistry &registry, SettingsPagesServices services)
{
    // Wraps a maker in the form the registry takes and drops the location, which these pages don't
    // use. Each entry keeps its own copy of the services, and depsFor runs at each opening. The
    // registry reference is used only while this function runs.
    auto add = [&registry, services](const char *path, auto make) {
        registry.add(QString::fromLatin1(path), [services, make](const Location &, AppContext &context) -> QWidget * {
            return make(context, services, depsFor(context, services.settings, services));
        });
    };
    using S = const SettingsPagesServices &;
    using D = SettingsDeps;
    add("/settings/host", [](AppContext &c, S s, D d) { return pageOf(c, s.settings, new ServerLinesSettingsPage(d)); });
    add("/settings/long_audio", [](AppContext &c, S s, D d) { return pageOf(c, s.settings, new LongAudioSettingsPage(d)); });
    add("/settings/audio_quality",
        [](AppContext &c, S s, D d) { return pageOf(c, s.settings, new AudioQualitySettingsPage(d)); });
    add("/settings/transform/auto_download", [](AppContext &c, S s, D d) {
        auto *logic = new AutoDownloadSettingsPage(d);
        auto *view = pageOf(c, s.settings, logic);
        // Without a loader the page stays as built. With one, the load waits for the next turn of
        // the loop, so the page is returned first and the playlists reach it through setPlaylists.
        // The timer's context and the guard both stop the load if the page has closed by then.
        if (s.loadAllSongLists) {
            auto load = s.loadAllSongLists;
            QPointer<AutoDownloadSettingsPage> guard(logic);
            QTimer::singleShot(0, logic, [guard, load] {
                if (guard)
                    guard->setPlaylists(load());
            });
        }
        return view;
    });
    add("/settings/custom_api",
        [](AppContext &c, S s, D d) { return pageOf(c, s.settings, new CustomApiSettingsPage(d, s.lastRequest)); });
    add("/http_info", [](AppContext &c, S s, D) -> QWidget * {
        // This check must come before the page below, which binds a reference to the pointed-to
        // request.
        if (!s.lastRequest)
            return makePlaceholderPage(Location{}, c);
        return pageOf(c, s.settings, new LastRequestInfoPage(*s.lastRequest));
    });
    add("/settings/theme", [](AppContext &c, S s, D d) {
        AppThemeNotifier *theme = &c.theme;
        // The colour is a closure, not a value, so that after reloadFromSettings the page reads
        // the new one.
        ThemeSettingsPage::Hooks hooks{[theme] { theme->reloadFromSettings(); }, [theme] { return theme->value().primaryColor; }};
        return pageOf(c, s.settings, new ThemeSettingsPage(d, hooks));
    });
    add("/settings/theme/lyric", [](AppContext &c, S s, D) { return new LyricStylePageWidget(c, s.settings, s); });
    add("/settings/lyrics", [](AppContext &c, S s, D d) {
        AppState *state = &c.state;
        LyricsSettingsPage::Hooks hooks;
        hooks.isPlaying = s.isPlaying;
        hooks.inBackground = [state] { return state->inBackground(); };
        // The hooks go into the logic and the logic into the view, so the view doesn't exist yet
        // when windowHeight is written. The shared holder is filled in afterwards; until then, and
        // after the view is gone, the height is taken as 800.
        auto holder = std::make_shared<QPointer<QWidget>>();
        hooks.windowHeight = [holder] { return *holder && (*holder)->window() ? (*holder)->window()->height() : 800; };
        auto *view = pageOf(c, s.settings, new LyricsSettingsPage(d, s.desktopLyric, hooks));
        *holder = view;
        return view;
    });
    add("/settings/replay_gain", [](AppContext &c, S s, D d) { return pageOf(c, s.settings, new ReplayGainSettingsPage(d)); });
    add("/settings/gesture", [](AppContext &c, S s, D d) {
        // The model's handlers need to redraw a view that is itself built from that model. The
        // holder breaks this circle: it is empty while the view is constructed, a rebuild asked
        // for then is ignored, and it owns nothing, so it doesn't keep the view alive.
        auto holder = std::make_shared<QPointer<SettingsPageView>>();
        auto rebuild = [holder] {
            if (*holder)
                (*holder)->scheduleRebuild();
        };
        auto *view = new SettingsPageView(&c, [d, rebuild] { return gesturePageModel(d, rebuild); }, bottomSpaceFor(s.settings));
        *holder = view;
        return view;
    });
    add("/settings/custom_content", [](AppContext &c, S s, D d) {
        auto *logic = new CustomContentSettingsPage(d, CustomContentSettingsPage::Hooks{s.reloadQuote});
        auto *view = pageOf(c, s.settings, logic);
        DialogHost *dialogs = &c.dialogs;
        QObject::connect(logic, &CustomContentSettingsPage::openCategories, view, [logic, dialogs] {
            auto holder = std::make_shared<QPointer<SettingsPageView>>();
            // The null context leaves out the back button, as this view sits in a dialog and not
            // on a route. For the same reason it uses a fixed bottom space of 16 and not the room
            // for the bottom bar.
            auto *categories = new SettingsPageView(
                nullptr,
                [logic, holder] {
                    return logic->categoryModel([holder] {
                        if (*holder)
                            (*holder)->scheduleRebuild();
                    });
                },
                16);
            *holder = categories;
            QObject::connect(dialogs, &DialogHost::changed, logic, [logic, dialogs] {
                if (!dialogs->visible())
                    Q_EMIT logic->changed();
            });
            (void)dialogs->show(framedDialog(pickText("「一言」接口配置", "Hitokoto Type Selector"), categories, 560), true);
        });
        return view;
    });
    add("/settings/helps", [](AppContext &c, S s, D d) {
        // The help page has no logic object and so no changed signal; its model is made straight
        // from a copy of the deps.
        return new SettingsPageView(&c, [d] { return helpPageModel(d); }, bottomSpaceFor(s.settings));
    });
    add("/settings/about", [](AppContext &c, S s, D d) {
        UpdateInfoNotifier *updates = &s.updates;
        AboutPage::Hooks hooks;
        hooks.checkAgain = s.checkForUpdates;
        hooks.showLatestVersionDialog = [updates, d] {
            // The info is looked up when the dialog is asked for, not when the page opens, so a
            // check that ends in between counts. With no info no dialog opens.
            if (!updates->info())
                return;
            d.dialog(buildLatestVersionDialog(*updates->info(), [d] { d.link(MakerAddresses::versionsArticle()); }), true);
        };
        return pageOf(c, s.settings, new AboutPage(d, s.updates, hooks));
    });
    add("/settings/feedback", [](AppContext &c, S s, D d) {
        FeedbackPage::Hooks hooks;
        hooks.version = s.version;
        hooks.build = s.build;
        hooks.launchMailUri = s.launchMailUri ? s.launchMailUri : [](const QUrl &uri) { return QDesktopServices::openUrl(uri); };
        // The latest log has no route: it is a page over the feedback page, inside it.
        auto *stack = new QStackedWidget;
        stack->setObjectName(QStringLiteral("feedbackStack"));
        // The stack has to exist before the hooks, and the hooks before the feedback page that
        // goes into it. The hook holds the stack through this guard, so a call after the page has
        // closed does nothing.
        QPointer<QStackedWidget> guard(stack);
        // The hook runs long after this maker has returned, so it keeps pointers to the context
        // and settings and a copy of the folder, not the maker's own parameters.
        AppContext *context = &c;
        SettingsStore *settings = &s.settings;
        const QString folder = s.logFolder;
        hooks.openLatestLog = [guard, context, settings, folder] {
            if (!guard)
                return;
            auto *log = new LatestLogPage(*context, *settings, folder, [guard] {
                // Page 0 is the feedback page and page 1 the log, so with fewer than two pages
                // there is no log to close.
                if (!guard || guard->count() < 2)
                    return;
                QWidget *page = guard->widget(1);
                guard->setCurrentIndex(0);
                // This runs from a click on the log page's own back button, so deleting the page
                // at once would destroy the button in the middle of its signal. The stack drops
                // the page when it is deleted.
                page->deleteLater();
            });
            guard->addWidget(log);
            guard->setCurrentWidget(log);
        };
        // Added first, so the feedback page gets index 0, to which the log's back button returns,
        // and is the page shown at the start.
        stack->addWidget(pageOf(c, s.settings, new FeedbackPage(d, hooks)));
        return stack;
    });
}

} // namespace lumora
