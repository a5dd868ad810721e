/*
 * Tests the login pages at three levels: the plain validators and text functions, OnboardingState
 * without widgets, and the whole page driven by clicks and keys. Most page tests use the scripted
 * login of PagesFixture, whose outcome is set beforehand; the one-time code tests put RealLogin in
 * its place, so the real flow runs over a fake server. A login finishes in the event loop, so the
 * tests wait for its outcome with QTRY macros after submitting. Expected texts are Chinese unless
 * a test switches the locale.
 */
#include "PagesFixture.h"

#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/Router.h"
#include "app/TextInputDialog.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "pages/home/ReloginPrompt.h"
#include "pages/onboarding/LoginFlowService.h"
#include "pages/onboarding/LoginForm.h"
#include "pages/onboarding/LoginProgressPanel.h"
#include "pages/onboarding/OnboardingPage.h"
#include "pages/onboarding/OnboardingState.h"

#include "support/LoginWiring.h"
#include "support/SettingsFixture.h"
#include "support/SyncFakeServerApi.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// The login the app runs: the server layer's flow behind LoginFlowService,
// over a fake AudioStation that wants a one-time code before it lets in.
struct RealLogin {
    // The order of the members matters. They are destroyed from the last to the first, so the
    // service goes before the flow it refers to, the flow before the connection, and the database,
    // station and bus outlive all three. The database also takes its folder from dir, which must
    // exist first.
    test::TempAppDir dir;
    test::SettingsFixture settings;
    Database db{dir.paths().supportDir};
    std::unique_ptr<LocalLibraryQueries> library;
    test::SyncFakeServerApi station{ServerKind::audioStation};
    EventBus bus;
    std::unique_ptr<ConnectionState> connection;
    std::unique_ptr<LoginFlow> flow;
    std::unique_ptr<LoginFlowService> service;
    QStringList codes; // the codes the station was given

    RealLogin()
    {
        (void)db.open();
        // Built only after the database has been opened.
        library = std::make_unique<LocalLibraryQueries>(db);
        // The callbacks capture this, so the object must stay where it was built. A configuration
        // without a code leaves the list empty, and that is what the login answer below depends
        // on.
        station.onConfigure = [this](const test::SyncFakeServerApi::Configured &c) {
            if (!c.options.oneTimeCode.isEmpty())
                codes << c.options.oneTimeCode;
        };
        // Asks for a code until one has been recorded, then lets the user in. The value of the
        // code does not matter here; the tests check it through codes.
        station.onLogin = [this](QString) -> QCoro::Task<Result<LoginResult>> {
            co_return codes.isEmpty() ? LoginResult::needOTP : LoginResult::success;
        };
        // The connection and the flow are both given the same station, so its counters cover the
        // logins from either of them.
        connection = std::make_unique<ConnectionState>(test::quietConnectionServices(
            Clock::system(), bus, settings.settings(), [this]() -> ServerApi & { return station; }));
        flow = std::make_unique<LoginFlow>(test::loginServicesWithoutCaches(
            settings.settings(), *library, *connection, [this](ServerKind) -> ServerApi & { return station; },
            dir.paths().musicFolder));
        service = std::make_unique<LoginFlowService>(*flow);
    }
};

// Submits an AudioStation login through the page to a server that asks for
// a one-time code.
OnboardingPage *submitAskingForCode(test::PagesFixture &f, RealLogin &login)
{
    // The fixture gets a plain pointer, so login must outlive it. Both callers declare login
    // before the fixture, which is then destroyed first.
    f.realLogin = login.service.get();
    f.make();
    auto *page = f.page<OnboardingPage>();
    page->state().selectKind(ServerKind::audioStation);
    page->state().setAddress(QStringLiteral("nas.local:5000"));
    page->state().setUsername(QStringLiteral("u"));
    page->state().setPassword(QStringLiteral("p"));
    // Only starts the login. The page is returned while the flow is still running, and callers
    // wait for the dialog to appear.
    page->state().submit();
    return page;
}

// The widgets that can take the keyboard focus by Tab.
QList<QWidget *> tabbable(QWidget *root)
{
    QList<QWidget *> out;
    // isVisibleTo() ignores whether the root itself is on screen. The focus policy is tested as a
    // bit because Qt::StrongFocus and Qt::WheelFocus include Qt::TabFocus as well.
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            out << w;
    return out;
}

} // namespace

class TestOnboarding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so a test that switched to English does
    // not affect the next one.
    void init() { setAppLocale(AppLocale::Zh); }

    void validators_data()
    {
        // The kind is the number of a ServerKind. Only the address error is a column; validators()
        // works out the expected user name and password errors from the inputs.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("addressError");
        QTest::newRow("all filled") << 0 << "h" << "u" << "p" << "";
        QTest::newRow("empty host") << 0 << "" << "u" << "p" << "主机地址不能为空";
        // One blank check for the form and the login: blanks are no address.
        QTest::newRow("blank host fails") << 1 << "   " << "u" << "p" << "主机地址不能为空";
        // No address error is expected, but the user name must be refused, since validators()
        // trims it before asking whether it is empty.
        QTest::newRow("blank user fails") << 0 << "h" << "  " << "p" << "";
        QTest::newRow("port zero") << 0 << "h:0" << "u" << "p" << "端口必须是 1 到 65535 之间的数字";
        // One above the highest port, 65535. The port must be found even between a scheme and a
        // trailing slash.
        QTest::newRow("port too high") << 2 << "http://h:65536/" << "u" << "p" << "端口必须是 1 到 65535 之间的数字";
        QTest::newRow("port not a number") << 3 << "h:80a" << "u" << "p" << "端口必须是 1 到 65535 之间的数字";
        QTest::newRow("highest port") << 0 << "h:65535" << "u" << "p" << "";
        // Kind 4 has its own message for a blank address, but shares the port check and its text.
        QTest::newRow("audiostation port") << 4 << "nas:99999" << "u" << "p" << "端口必须是 1 到 65535 之间的数字";
        // A scheme and a valid port do not make up for the missing host, which has a message of
        // its own.
        QTest::newRow("no host") << 0 << "http://:4040" << "u" << "p" << "地址无效，请输入主机名或 IP 地址，例如 192.168.1.2:4533";
        QTest::newRow("blank audiostation fails") << 4 << "   " << "u" << "p" << "地址或 QuickConnect ID 不能为空";
        QTest::newRow("empty user and password") << 2 << "h" << "" << "" << "";
    }
    void validators()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, addressError);
        const LoginFormErrors e = validateLoginForm({ServerKind(kind), address, user, password});
        // A missing error becomes an empty QString, so that one column can express both "no error"
        // and an exact text.
        QCOMPARE(e.address.value_or(QString()), addressError);
        // The user name counts as missing when it is only blanks. The password is compared
        // untrimmed, as blanks may belong to it.
        QCOMPARE(e.username.has_value(), user.trimmed().isEmpty());
        QCOMPARE(e.password.has_value(), password.isEmpty());
        // The code check does not depend on the row and gives the same result each time: blanks
        // are refused, digits pass.
        QCOMPARE(validateVerificationCode(QStringLiteral("  ")), std::optional<QString>(QStringLiteral("验证码不能为空")));
        QVERIFY(!validateVerificationCode(QStringLiteral("123456")));
    }

    void schemeShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("shownAddress");
        QTest::newRow("bare host gets http") << 0 << "192.168.1.2:4533" << int(AddressScheme::http) << "http://192.168.1.2:4533/";
        QTest::newRow("https kept") << 1 << "https://music.example.org" << int(AddressScheme::https) << "https://music.example.org/";
        QTest::newRow("explicit http") << 2 << "http://h/" << int(AddressScheme::http) << "http://h/";
        QTest::newRow("quickconnect id") << 4 << "mynas" << int(AddressScheme::quickConnect) << "";
        // Same kind as the row above, but the dot and the port make this a host address and not an
        // ID.
        QTest::newRow("nas address") << 4 << "nas.local:5000" << int(AddressScheme::http) << "http://nas.local:5000/";
        QTest::newRow("nothing typed") << 0 << "" << int(AddressScheme::none) << "";
        // The text starts with "http" but has no "://", so it is a host name and still needs a
        // scheme put in front.
        QTest::newRow("host named http") << 0 << "httpserver:4040" << int(AddressScheme::http) << "http://httpserver:4040/";
        // Blanks are removed around the address and also between the scheme and the host.
        QTest::newRow("blanks after the scheme") << 0 << " http://  music.local " << int(AddressScheme::http) << "http://music.local/";
        // The scheme is recognised in any case and shown in lower case. Taken for a bare host, it
        // would get the unencrypted warning.
        QTest::newRow("upper-case https") << 1 << "HTTPS://music.local" << int(AddressScheme::https) << "https://music.local/";
    }
    void schemeShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(int, scheme);
        QFETCH(QString, shownAddress);
        QCOMPARE(int(schemeFor(ServerKind(kind), address)), scheme);
        const QString notice = schemeNotice(ServerKind(kind), address);
        QVERIFY(notice.contains(shownAddress));
        // Only a plain HTTP address warns that the password travels unencrypted.
        QCOMPARE(notice.contains(QStringLiteral("明文")), scheme == int(AddressScheme::http));
    }

    void quickConnectIds()
    {
        QVERIFY(isQuickConnectId(QStringLiteral("mynas")));
        // A dot is enough to rule out an ID, and so is a colon, as the next line shows.
        QVERIFY(!isQuickConnectId(QStringLiteral("10.0.0.2")));
        QVERIFY(!isQuickConnectId(QStringLiteral("nas:5000")));
    }

    void stateFlow()
    {
        MemoryShellSettings settings;
        test::ScriptedLogin login(settings);
        // The state runs here without a page, over a login that answers with the outcome set on
        // it.
        OnboardingState s(login, {});
        QCOMPARE(s.pageIndex(), 0);
        // Before a choice is made, the form falls back to subsonic, while selectedKind() stays
        // empty, as the end of the test shows after reselect().
        QCOMPARE(s.formKind(), ServerKind::subsonic);
        s.selectKind(ServerKind::jellyfin);
        QCOMPARE(s.pageIndex(), 1);
        // Invalid: errors, no login, still idle.
        s.submit();
        // Gives a login started by mistake the chance to run, so that an empty list of forms
        // really means none was submitted.
        QCoreApplication::processEvents();
        QVERIFY(s.errors().address && s.errors().username && s.errors().password);
        QVERIFY(login.forms.isEmpty());
        QCOMPARE(s.progress(), LoginProgressState::idle);
        // A failing login shows fail; Relogin hides the panel and keeps the texts.
        login.outcome = LoginProgressState::fail;
        QList<LoginProgressState> seen;
        // Connected after the refused submit, so the list holds the changes of the second one
        // only: loading, then fail, with nothing between or repeated.
        connect(&s, &OnboardingState::progressChanged, this, [&](LoginProgressState p) { seen << p; });
        s.setAddress(QStringLiteral("jf.local"));
        s.setUsername(QStringLiteral("bob"));
        s.setPassword(QStringLiteral("pw"));
        s.submit();
        // The result arrives through the event loop; QTRY_COMPARE keeps it running until then.
        QTRY_COMPARE(s.progress(), LoginProgressState::fail);
        QCOMPARE(seen, (QList<LoginProgressState>{LoginProgressState::loading, LoginProgressState::fail}));
        QCOMPARE(login.forms.last().kind, ServerKind::jellyfin);
        // What the button does depends on the state. After a failure it returns to idle without
        // leaving the form or starting a new login.
        s.onPanelButton();
        QCOMPARE(s.progress(), LoginProgressState::idle);
        QCOMPARE(s.form().address, QStringLiteral("jf.local"));
        QCOMPARE(s.form().userName, QStringLiteral("bob"));
        // Reselect: back to the choice with no kind.
        s.reselect();
        QCOMPARE(s.pageIndex(), 0);
        QVERIFY(!s.selectedKind());
    }

    void progressTexts()
    {
        QCOMPARE(loginProgressTexts(LoginProgressState::loading).title, QStringLiteral("登录中..."));
        // A running login offers no button text, since there is nothing to confirm yet.
        QVERIFY(loginProgressTexts(LoginProgressState::loading).button.isEmpty());
        QCOMPARE(loginProgressTexts(LoginProgressState::success).button, QStringLiteral("进入首页"));
        QCOMPARE(loginProgressTexts(LoginProgressState::fail).button, QStringLiteral("重新登录"));
        // The texts are looked up at each call, so the switch takes effect at once.
        setAppLocale(AppLocale::En);
        QCOMPARE(loginProgressTexts(LoginProgressState::fail).title, QStringLiteral("Login Failed"));
    }

    void pageChoosesKindAndValidates()
    {
        test::PagesFixture f;
        f.make();
        auto *page = f.page<OnboardingPage>();
        QVERIFY(page);
        // The app enters login mode through the event loop, not necessarily by the time make()
        // returns.
        QTRY_VERIFY(f.context().state.loginMode());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("连接至"));
        // Choosing a kind moves the pager from the choice at index 0 to the form at index 1 and
        // adapts its label and placeholder.
        page->findChild<QPushButton *>(QStringLiteral("kindRow_audioStation"))->click();
        QCOMPARE(page->pager()->currentIndex(), 1);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("serverLabel"))->text(), QStringLiteral("Audio Station"));
        auto *address = page->findChild<QLineEdit *>(QStringLiteral("addressField"));
        QCOMPARE(address->placeholderText(), QStringLiteral("地址或 QuickConnect ID"));
        // Blanks typed into the field must be refused just like an empty one, with the message for
        // this kind of server.
        QTest::keyClicks(address, QStringLiteral("   "));
        page->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
        // Lets any wrongly started login run before the check that no form arrived.
        QCoreApplication::processEvents();
        auto *addressError = page->findChild<QLabel *>(QStringLiteral("addressError"));
        QVERIFY(addressError->isVisible());
        QCOMPARE(addressError->text(), QStringLiteral("地址或 QuickConnect ID 不能为空"));
        QVERIFY(f.login.forms.isEmpty());
        page->findChild<QPushButton *>(QStringLiteral("reselectButton"))->click();
        QCOMPARE(page->pager()->currentIndex(), 0);
        page->findChild<QPushButton *>(QStringLiteral("kindRow_subsonic"))->click();
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("addressField"))->placeholderText(), QStringLiteral("http://"));
    }

    void loginReachesHome()
    {
        test::PagesFixture f;
        f.make();
        auto *page = f.page<OnboardingPage>();
        page->findChild<QPushButton *>(QStringLiteral("kindRow_navidrome"))->click();
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("addressField")), QStringLiteral("127.0.0.1:4533"));
        // The notice completes the address for display only. The login receives it as typed,
        // without scheme or slash, as checked below.
        QVERIFY(page->findChild<QLabel *>(QStringLiteral("schemeNotice"))->text().contains(QStringLiteral("http://127.0.0.1:4533/")));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("usernameField")), QStringLiteral("admin"));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("passwordField")), QStringLiteral("pw"));
        page->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
        // Success alone does not leave the page: the panel stays until the user presses its
        // button.
        QTRY_COMPARE(page->progressPanel()->state(), LoginProgressState::success);
        QCOMPARE(f.login.forms.size(), 1);
        QCOMPARE(f.login.forms.first().address, QStringLiteral("127.0.0.1:4533"));
        auto *enter = page->progressPanel()->findChild<QPushButton *>(QStringLiteral("progressButton"));
        QCOMPARE(enter->text(), QStringLiteral("进入首页"));
        enter->click();
        // Checked without waiting, so the click itself must change the route and end login mode
        // before it returns.
        QCOMPARE(f.context().router.currentPath(), QStringLiteral("/"));
        QVERIFY(!f.context().state.loginMode());
    }

    void oneTimeCodeAsked()
    {
        RealLogin login;
        test::PagesFixture f;
        auto *page = submitAskingForCode(f, login);
        // The first login was answered with a request for a code, which opens the dialog while the
        // flow is suspended.
        QTRY_VERIFY(f.context().dialogs.present());
        auto *dialog = qobject_cast<TextInputDialog *>(f.context().dialogs.content());
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("textInputField"));
        QTest::keyClicks(field, QStringLiteral("12ab34")); // digits only
        // Letters are dropped one by one as they are typed, so "12ab34" leaves "1234", and this is
        // what the station must receive.
        QCOMPARE(field->text(), QStringLiteral("1234"));
        dialog->findChild<QPushButton *>(QStringLiteral("textInputConfirm"))->click();
        QTRY_COMPARE(page->state().progress(), LoginProgressState::success);
        QCOMPARE(login.codes, QStringList{QStringLiteral("1234")});
        // One login without a code, answered with the request, and a second one with it.
        QCOMPARE(login.station.logins.size(), 2);
        // A completed login also stores the server settings, including the chosen kind.
        QCOMPARE(login.settings.settings().serverConfig().apiType, ServerKind::audioStation);
    }

    void cancelledCodeFails()
    {
        RealLogin login;
        test::PagesFixture f;
        auto *page = submitAskingForCode(f, login);
        QTRY_VERIFY(f.context().dialogs.present());
        // Cancelling has to end the waiting flow as a failure. Otherwise the page would stay in
        // the loading state.
        f.context().dialogs.content()->findChild<QPushButton *>(QStringLiteral("textInputCancel"))->click();
        QTRY_COMPARE(page->state().progress(), LoginProgressState::fail);
        QCOMPARE(page->progressPanel()->findChild<QLabel *>(QStringLiteral("progressLine"))->text(),
                 QStringLiteral("服务器需要验证码才能登录"));
        QVERIFY(login.codes.isEmpty());
        // Without a code there is no second attempt: only the login that asked for it reached the
        // station.
        QCOMPARE(login.station.logins.size(), 1);
    }

    // Every cause has its own line, in both languages.
    void failureCauses()
    {
        const QList<LoginFailureCause> causes{LoginFailureCause::invalidAddress, LoginFailureCause::unreachable,
                                              LoginFailureCause::timedOut, LoginFailureCause::credentialsRefused,
                                              LoginFailureCause::notMusicServer, LoginFailureCause::codeMissing,
                                              LoginFailureCause::oldFilesKept};
        for (AppLocale locale : {AppLocale::Zh, AppLocale::En}) {
            setAppLocale(locale);
            QSet<QString> lines;
            for (LoginFailureCause cause : causes)
                lines.insert(loginProgressTexts(LoginProgressState::fail, cause).line);
            // The line for a failure without a known cause must differ from the others too. Seven
            // causes and this one make 8 distinct lines; two equal texts would collapse in the set
            // and make it smaller.
            lines.insert(loginProgressTexts(LoginProgressState::fail).line);
            QCOMPARE(lines.size(), causes.size() + 1);
        }
        setAppLocale(AppLocale::En);
        QCOMPARE(loginFailureText(LoginFailureCause::credentialsRefused),
                 QStringLiteral("The server refused the user name or password"));
    }

    // The panel shows the cause of a failure, and after a login without a
    // keyring that the password lasts only for this run.
    void panelNamesTheOutcome_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("cause");
        QTest::addColumn<bool>("runOnly");
        QTest::addColumn<QString>("line");
        // The line is a fragment that the shown text must contain, so the wording around it can
        // change without breaking the row.
        QTest::newRow("refused") << false << int(LoginFailureCause::credentialsRefused) << false << "服务器拒绝了用户名或密码";
        QTest::newRow("nothing answers") << false << int(LoginFailureCause::unreachable) << false << "没有服务应答";
        QTest::newRow("no answer in time") << false << int(LoginFailureCause::timedOut) << false << "没有及时应答";
        QTest::newRow("not a music server") << false << int(LoginFailureCause::notMusicServer) << false << "不是所选类型的音乐服务器";
        // The cause is just a filler here, because this login succeeds. The row tests the note
        // about the password.
        QTest::newRow("no keyring") << true << 0 << true << "密码只保存到 Lumora 退出为止";
    }
    void panelNamesTheOutcome()
    {
        QFETCH(bool, succeeds);
        QFETCH(int, cause);
        QFETCH(bool, runOnly);
        QFETCH(QString, line);
        test::PagesFixture f;
        // The scripted outcome has to be in place before submit() starts the login.
        f.login.outcome = succeeds ? LoginProgressState::success : LoginProgressState::fail;
        f.login.cause = LoginFailureCause(cause);
        f.login.passwordKeptForRunOnly = runOnly;
        f.make();
        auto *page = f.page<OnboardingPage>();
        page->state().selectKind(ServerKind::subsonic);
        page->state().setAddress(QStringLiteral("127.0.0.1:4040"));
        page->state().setUsername(QStringLiteral("u"));
        page->state().setPassword(QStringLiteral("p"));
        page->state().submit();
        // The line is read only once the panel has reached its final state; before that it could
        // still hold the text for loading.
        QTRY_COMPARE(page->progressPanel()->state(), succeeds ? LoginProgressState::success : LoginProgressState::fail);
        const QString shown = page->progressPanel()->findChild<QLabel *>(QStringLiteral("progressLine"))->text();
        QVERIFY2(shown.contains(line), qPrintable(shown));
    }

    // While the panel covers the form, Tab reaches nothing under it: a Tab
    // and a Space must not press the hidden "重新选择".
    void panelTakesTheFocus()
    {
        test::PagesFixture f;
        f.login.outcome = LoginProgressState::fail;
        f.make();
        auto *page = f.page<OnboardingPage>();
        page->findChild<QPushButton *>(QStringLiteral("kindRow_subsonic"))->click();
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("addressField")), QStringLiteral("h:4040"));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("usernameField")), QStringLiteral("u"));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("passwordField")), QStringLiteral("p"));
        page->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
        QTRY_COMPARE(page->progressPanel()->state(), LoginProgressState::fail);
        // No field or button of the form may still be visible, enabled and open to Tab at the same
        // time.
        QVERIFY(tabbable(page->pager()).isEmpty());
        // Tab is pressed eight times to follow the focus chain around. The focused widget is read
        // anew each time, as every press may move it; having none at all fails as well.
        for (int i = 0; i < 8; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(!page->pager()->isAncestorOf(focus), qPrintable(focus->objectName()));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Space presses a focused button. Had "重新选择" been reached, the pager would be back at 0
        // and the kind cleared.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(page->pager()->currentIndex(), 1);
        QCOMPARE(page->state().selectedKind(), std::optional<ServerKind>(ServerKind::subsonic));
        // "重新登录" gives the form back, focus and all.
        page->progressPanel()->findChild<QPushButton *>(QStringLiteral("progressButton"))->click();
        QTRY_COMPARE(page->progressPanel()->state(), LoginProgressState::idle);
        // The block on the form must be lifted again, or it could no longer be used by keyboard
        // after a failure.
        QVERIFY(!tabbable(page->pager()).isEmpty());
    }

    // A stored login that needs the user opens the form prefilled, saying why.
    void reloginPrefillsTheForm_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("notice");
        // The flag alone selects the reason shown: a refused password here, no keyring in the next
        // row.
        QTest::newRow("password refused") << true << "服务器拒绝了保存的密码";
        QTest::newRow("no keyring") << false << "没有可用的钥匙串";
    }
    void reloginPrefillsTheForm()
    {
        QFETCH(bool, refused);
        QFETCH(QString, notice);
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://nd.local:4533/"); // starts at home
        f.make();
        // The kind, address, user name and reason travel in the location, so the page can fill its
        // form without the user choosing a server first.
        f.context().router.go(reloginLocation({ServerKind::navidrome, QStringLiteral("http://nd.local:4533/"),
                                               QStringLiteral("ann"), refused}));
        QCoreApplication::processEvents();
        auto *page = f.page<OnboardingPage>();
        QVERIFY(page);
        // The choice of server is skipped, since the location already names the kind.
        QCOMPARE(page->pager()->currentIndex(), 1);
        QCOMPARE(page->state().selectedKind(), std::optional<ServerKind>(ServerKind::navidrome));
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("addressField"))->text(), QStringLiteral("http://nd.local:4533/"));
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("usernameField"))->text(), QStringLiteral("ann"));
        // The location carries no password, so this field is left for the user to fill in.
        QVERIFY(page->findChild<QLineEdit *>(QStringLiteral("passwordField"))->text().isEmpty());
        auto *shown = page->findChild<QLabel *>(QStringLiteral("reloginNotice"));
        QVERIFY(shown->isVisibleTo(page));
        QVERIFY2(shown->text().contains(notice), qPrintable(shown->text()));
    }

    void englishTexts()
    {
        // Set before the page is built, because init() has already chosen Chinese.
        setAppLocale(AppLocale::En);
        test::PagesFixture f;
        f.make();
        auto *page = f.page<OnboardingPage>();
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("Connect to"));
        // The description of a server kind is looked for among all labels by its text, wherever it
        // sits on the page.
        const QList<QLabel *> labels = page->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == QLatin1String("Synology official music suite"); }));
    }
};

// These tests create widgets and need a QApplication, which the guiless variant would not provide.
QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
