// Renders the onboarding page and the home shell to PNG files for looking at
// them: lumora_shots OUTDIR. Also `lumora_shots --run` shows the window.
#include "app/AppRoot.h"
#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "app/MainShell.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "app/ShellSettings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginProgressPanel.h"
#include "pages/onboarding/OnboardingPage.h"
#include "pages/onboarding/OnboardingState.h"
#include "support/ShotSupport.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

using namespace lumora;

namespace {

// Draws the onboarding page and the home shell in several themes, sizes and both languages, or
// opens the same shell as a live window with --run. main builds a flat list of scenes, and shoot
// assembles a complete AppRoot for each one, lets it settle, applies the scene's own changes and
// saves the shell as an image. Settings are kept in memory, and whether they name a host decides
// between onboarding and home. Logging in is replaced by a service that stays pending for an hour,
// so no server is contacted.
class NeverLogin : public LoginService {
public:
    QCoro::Task<LoginOutcome> submitLogin(LoginForm, OtpAsker) override
    {
        // Keeps a submitted login waiting, so the progress display is not replaced by an outcome
        // while someone looks at it. After the hour it ends as a failure.
        co_await Clock::system().sleep(std::chrono::hours(1));
        co_return LoginOutcome::failed(LoginFailureCause::other);
    }
};

// Runs a nested event loop for the given time. A plain sleep would block the thread, and layout,
// painting, timers and animations would stand still until the grab.
void settle(int ms = 450)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Scenes are filled by position in braces, so the order of these fields matters. Theme and size
// belong to the scene itself, which lets some scenes exist in one size only.
struct Scene {
    QString name;
    ThemeType theme;
    QSize size;
    bool loggedIn;
    std::function<void(AppRoot &)> prepare;
};

void shoot(const QString &dir, const Scene &scene, AppLocale locale)
{
    // Set before any widget is created, so texts looked up during construction are already in the
    // right language.
    setAppLocale(locale);
    EventBus bus;
    MemoryShellSettings settings;
    settings.themeTypeValue = scene.theme;
    // These two values are all that separates a home scene from an onboarding one. Without them
    // the shell starts on the onboarding page, which fillForm relies on.
    if (scene.loggedIn) {
        settings.mainHostValue = QStringLiteral("https://music.example.org/");
        settings.serverKindValue = ServerKind::navidrome;
    }
    NeverLogin login;
    StartupReactions startup;
    PageRegistry pages;
    registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, {}});
    // Declared last and therefore destroyed first, so the bus, settings, page registry and login
    // service outlive the root that was given them.
    AppRoot root(AppRoot::Services{bus, Clock::system(), settings, pages, {}});
    root.showForTest(scene.size);
    settle(150);
    // Calling an empty std::function throws, and scenes such as home and onboarding-choice have
    // none.
    if (scene.prepare)
        scene.prepare(root);
    settle();
    // Theme and size are already part of the scene name, so only the locale is added here.
    const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, scene.name, appLocaleCode());
    root.shell().grab().save(file);
    qInfo("%s", qPrintable(file));
}

// Returns null when the current page is of another type, as in the home scenes, so callers have to
// check.
OnboardingPage *onboarding(AppRoot &root)
{
    return qobject_cast<OnboardingPage *>(root.shell().routerView()->currentPage());
}

// Selects the server kind first and looks up the fields afterwards, so a form that changes with
// the kind has already changed. A field that cannot be found is skipped. Nothing is submitted.
void fillForm(AppRoot &root, ServerKind kind, const QString &address)
{
    OnboardingPage *page = onboarding(root);
    if (!page)
        return;
    page->state().selectKind(kind);
    if (auto *f = page->findChild<QLineEdit *>(QStringLiteral("addressField")))
        f->setText(address);
    if (auto *f = page->findChild<QLineEdit *>(QStringLiteral("usernameField")))
        f->setText(QStringLiteral("alice"));
    if (auto *f = page->findChild<QLineEdit *>(QStringLiteral("passwordField")))
        f->setText(QStringLiteral("secret"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Live mode returns from inside this block, so no pictures are drawn. The objects stay in
    // scope until exec returns, and with no host set the window starts at onboarding.
    if (args.contains(QStringLiteral("--run"))) {
        setAppLocale(systemAppLocale());
        EventBus bus;
        MemoryShellSettings settings;
        settings.themeTypeValue = ThemeType::lightTheme;
        NeverLogin login;
        StartupReactions startup;
        PageRegistry pages;
        registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, {}});
        AppRoot root(AppRoot::Services{bus, Clock::system(), settings, pages, {}});
        root.show();
        return app.exec();
    }
    const QString dir = test::shotFolder(args, QDir::temp().filePath(QStringLiteral("lumora-shots")));
    const QSize wide(1280, 800), narrow(480, 800);
    QList<Scene> scenes;
    // Each theme adds eight scenes over the two sizes, three progress scenes and two home
    // overlays, 13 in all. Three themes make 39 scenes, and two languages make 78 pictures.
    for (auto [tname, theme] : {std::pair{QStringLiteral("light"), ThemeType::lightTheme},
                                std::pair{QStringLiteral("dark"), ThemeType::darkTheme},
                                std::pair{QStringLiteral("default"), ThemeType::defaultTheme}}) {
        for (auto [sname, size] : {std::pair{QStringLiteral("wide"), wide}, std::pair{QStringLiteral("narrow"), narrow}}) {
            // For example "dark-narrow", which gives names such as home-dark-narrow.
            const QString suffix = tname + QLatin1Char('-') + sname;
            scenes.append({QStringLiteral("onboarding-choice-") + suffix, theme, size, false, {}});
            scenes.append({QStringLiteral("onboarding-subsonic-") + suffix, theme, size, false, [](AppRoot &r) {
                               fillForm(r, ServerKind::subsonic, QStringLiteral("192.168.1.20:4533"));
                           }});
            scenes.append({QStringLiteral("onboarding-audiostation-") + suffix, theme, size, false, [](AppRoot &r) {
                               fillForm(r, ServerKind::audioStation, QStringLiteral("mynas"));
                           }});
            scenes.append({QStringLiteral("home-") + suffix, theme, size, true, {}});
        }
        for (auto [pname, state] : {std::pair{QStringLiteral("loading"), LoginProgressState::loading},
                                    std::pair{QStringLiteral("success"), LoginProgressState::success},
                                    std::pair{QStringLiteral("fail"), LoginProgressState::fail}}) {
            // The state is captured by value because the scene runs after this loop has ended.
            // These scenes come in the wide size only.
            scenes.append({QStringLiteral("onboarding-progress-%1-%2").arg(pname, tname), theme, wide, false,
                           [state](AppRoot &r) {
                               // The form is filled first so that it looks like one just
                               // submitted. The progress state is then set directly, without
                               // starting a login.
                               fillForm(r, ServerKind::navidrome, QStringLiteral("https://music.example.org"));
                               if (auto *p = onboarding(r))
                                   p->state().setProgress(state);
                           }});
        }
        scenes.append({QStringLiteral("home-dialog-") + tname, theme, wide, true, [](AppRoot &r) {
                           ConfirmDialogContent request;
                           // The text is passed as a literal, so setAppLocale does not change it
                           // and both languages get the same message.
                           request.content = QStringLiteral("确定要删除 3 个本地文件？");
                           request.showCancel = true;
                           r.context().dialogs.show(new ConfirmDialog(request), true);
                       }});
        scenes.append({QStringLiteral("home-options-narrow-") + tname, theme, narrow, true, [](AppRoot &r) {
                           QList<OptionItem> items{{QStringLiteral("下一首播放"), 0xe05f, 0, {}},
                                                   {QStringLiteral("添加到歌单"), 0xe03d, 0, {}},
                                                   {QStringLiteral("下载"), 0xf090, 0, {}}};
                           r.context().dialogs.show(new OptionListDialog(QStringLiteral("歌曲"), items, {}));
                           // Raised right after the dialog so that one picture shows the option
                           // list and a notice together.
                           r.context().notices.showSuccess(QStringLiteral("复制成功"));
                       }});
    }
    // Locale is the inner loop, so the two languages of a scene are written one after the other.
    for (const Scene &s : scenes)
        for (AppLocale locale : {AppLocale::Zh, AppLocale::En})
            shoot(dir, s, locale);
    return 0;
}
