#include "PagesFixture.h"

#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/Router.h"
#include "app/TextInputDialog.h"
#include "core/Texts.h"
#include "pages/onboarding/LoginForm.h"
#include "pages/onboarding/LoginProgressPanel.h"
#include "pages/onboarding/OnboardingPage.h"
#include "pages/onboarding/OnboardingState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Submits an AudioStation login to a server that asks for a one-time code.
OnboardingPage *submitAskingForCode(test::PagesFixture &f)
{
    f.make();
    f.login.askForOtp = true;
    auto *page = f.page<OnboardingPage>();
    page->state().selectKind(ServerKind::audioStation);
    page->state().setAddress(QStringLiteral("mynas"));
    page->state().setUsername(QStringLiteral("u"));
    page->state().setPassword(QStringLiteral("p"));
    page->state().submit();
    return page;
}

} // namespace

class TestOnboarding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { setAppLocale(AppLocale::Zh); }

    void validators_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("addressError");
        QTest::newRow("all filled") << 0 << "h" << "u" << "p" << "";
        QTest::newRow("empty host") << 0 << "" << "u" << "p" << "主机地址不能为空";
        QTest::newRow("blank host passes") << 1 << "   " << "u" << "p" << "";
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
        QCOMPARE(e.address.value_or(QString()), addressError);
        QCOMPARE(e.username.has_value(), user.isEmpty());
        QCOMPARE(e.password.has_value(), password.isEmpty());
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
        QTest::newRow("nas address") << 4 << "nas.local:5000" << int(AddressScheme::http) << "http://nas.local:5000/";
        QTest::newRow("nothing typed") << 0 << "" << int(AddressScheme::none) << "";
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
        QVERIFY(!isQuickConnectId(QStringLiteral("10.0.0.2")));
        QVERIFY(!isQuickConnectId(QStringLiteral("nas:5000")));
    }

    void stateFlow()
    {
        MemoryShellSettings settings;
        test::ScriptedLogin login(settings);
        OnboardingState s(login, {});
        QCOMPARE(s.pageIndex(), 0);
        QCOMPARE(s.formKind(), ServerKind::subsonic);
        s.selectKind(ServerKind::jellyfin);
        QCOMPARE(s.pageIndex(), 1);
        // Invalid: errors, no login, still idle.
        s.submit();
        QCoreApplication::processEvents();
        QVERIFY(s.errors().address && s.errors().username && s.errors().password);
        QVERIFY(login.forms.isEmpty());
        QCOMPARE(s.progress(), LoginProgressState::idle);
        // A failing login shows fail; Relogin hides the panel and keeps the texts.
        login.outcome = LoginProgressState::fail;
        QList<LoginProgressState> seen;
        connect(&s, &OnboardingState::progressChanged, this, [&](LoginProgressState p) { seen << p; });
        s.setAddress(QStringLiteral("jf.local"));
        s.setUsername(QStringLiteral("bob"));
        s.setPassword(QStringLiteral("pw"));
        s.submit();
        QTRY_COMPARE(s.progress(), LoginProgressState::fail);
        QCOMPARE(seen, (QList<LoginProgressState>{LoginProgressState::loading, LoginProgressState::fail}));
        QCOMPARE(login.forms.last().kind, ServerKind::jellyfin);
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
        QVERIFY(loginProgressTexts(LoginProgressState::loading).button.isEmpty());
        QCOMPARE(loginProgressTexts(LoginProgressState::success).button, QStringLiteral("进入首页"));
        QCOMPARE(loginProgressTexts(LoginProgressState::fail).button, QStringLiteral("重新登录"));
        setAppLocale(AppLocale::En);
        QCOMPARE(loginProgressTexts(LoginProgressState::fail).title, QStringLiteral("Login Failed"));
    }

    void pageChoosesKindAndValidates()
    {
        test::PagesFixture f;
        f.make();
        auto *page = f.page<OnboardingPage>();
        QVERIFY(page);
        QTRY_VERIFY(f.context().state.loginMode());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("连接至"));
        page->findChild<QPushButton *>(QStringLiteral("kindRow_audioStation"))->click();
        QCOMPARE(page->pager()->currentIndex(), 1);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("serverLabel"))->text(), QStringLiteral("Audio Station"));
        auto *address = page->findChild<QLineEdit *>(QStringLiteral("addressField"));
        QCOMPARE(address->placeholderText(), QStringLiteral("地址或 QuickConnect ID"));
        QTest::keyClicks(address, QStringLiteral("   "));
        page->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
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
        QVERIFY(page->findChild<QLabel *>(QStringLiteral("schemeNotice"))->text().contains(QStringLiteral("http://127.0.0.1:4533/")));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("usernameField")), QStringLiteral("admin"));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("passwordField")), QStringLiteral("pw"));
        page->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
        QTRY_COMPARE(page->progressPanel()->state(), LoginProgressState::success);
        QCOMPARE(f.login.forms.size(), 1);
        QCOMPARE(f.login.forms.first().address, QStringLiteral("127.0.0.1:4533"));
        auto *enter = page->progressPanel()->findChild<QPushButton *>(QStringLiteral("progressButton"));
        QCOMPARE(enter->text(), QStringLiteral("进入首页"));
        enter->click();
        QCOMPARE(f.context().router.currentPath(), QStringLiteral("/"));
        QVERIFY(!f.context().state.loginMode());
    }

    void oneTimeCodeAsked()
    {
        test::PagesFixture f;
        auto *page = submitAskingForCode(f);
        QTRY_VERIFY(f.context().dialogs.present());
        auto *dialog = qobject_cast<TextInputDialog *>(f.context().dialogs.content());
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("textInputField"));
        QTest::keyClicks(field, QStringLiteral("12ab34")); // digits only
        QCOMPARE(field->text(), QStringLiteral("1234"));
        dialog->findChild<QPushButton *>(QStringLiteral("textInputConfirm"))->click();
        QTRY_COMPARE(f.login.otp, std::optional<QString>(QStringLiteral("1234")));
        QTRY_COMPARE(page->state().progress(), LoginProgressState::success);
    }

    void cancelledCodeFails()
    {
        test::PagesFixture f;
        auto *page = submitAskingForCode(f);
        QTRY_VERIFY(f.context().dialogs.present());
        f.context().dialogs.content()->findChild<QPushButton *>(QStringLiteral("textInputCancel"))->click();
        QTRY_COMPARE(page->state().progress(), LoginProgressState::fail);
    }

    void englishTexts()
    {
        setAppLocale(AppLocale::En);
        test::PagesFixture f;
        f.make();
        auto *page = f.page<OnboardingPage>();
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("Connect to"));
        const QList<QLabel *> labels = page->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == QLatin1String("Synology official music suite"); }));
    }
};

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
