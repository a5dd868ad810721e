/*
 * Keeps the login page's data and takes a login from idle through loading to success or fail.
 * Setters store what is typed or chosen, submit() validates it and awaits the LoginService, and
 * onPanelButton() leads on from the outcome. Views listen to the signals and read the state back,
 * so members are updated before the signal that announces them.
 */
#include "pages/onboarding/OnboardingState.h"

#include "core/Log.h"
#include "core/Texts.h"

#include <QPointer>

namespace lumora {

// A missing cause is treated as `other`. That and `invalidForm` leave the switch and share the
// general line at the end.
QString loginFailureText(std::optional<LoginFailureCause> cause)
{
    switch (cause.value_or(LoginFailureCause::other)) {
    case LoginFailureCause::invalidAddress:
        return pickText("服务器地址无效，请检查地址的写法", "The server address is not valid; please check how it is written");
    case LoginFailureCause::unreachable:
        return pickText("这个地址上没有服务应答（连接被拒绝或找不到主机），请检查地址和端口",
                        "Nothing answers at this address (connection refused or host not found); "
                        "please check the address and port");
    case LoginFailureCause::timedOut:
        return pickText("服务器没有及时应答，请检查网络和地址",
                        "The server did not answer in time; please check the network and the address");
    case LoginFailureCause::credentialsRefused:
        return pickText("服务器拒绝了用户名或密码", "The server refused the user name or password");
    case LoginFailureCause::notMusicServer:
        return pickText("这个地址上应答的不是所选类型的音乐服务器",
                        "What answers at this address is not a music server of the chosen kind");
    case LoginFailureCause::codeMissing:
        return pickText("服务器需要验证码才能登录", "The server needs a verification code to log in");
    case LoginFailureCause::oldFilesKept:
        return pickText("旧音乐库的文件无法删除，没有做任何更改",
                        "Files of the old library could not be deleted; nothing was changed");
    case LoginFailureCause::invalidForm:
    case LoginFailureCause::other: break;
    }
    return pickText("请检查网络或者账号密码是否正确", "Please check your network or credentials");
}

// The braces fill title, line, sign and button in that order. Idle leaves all four empty and
// loading has just a title. `cause` matters only for fail and `passwordKeptForRunOnly` only for
// success, where it adds a second line of text.
LoginProgressTexts loginProgressTexts(LoginProgressState state, std::optional<LoginFailureCause> cause,
                                      bool passwordKeptForRunOnly)
{
    switch (state) {
    case LoginProgressState::idle: return {};
    case LoginProgressState::loading: return {pickText("登录中...", "Logging in..."), {}, {}, {}};
    case LoginProgressState::success: {
        QString line = pickText("请在音乐的海洋中尽情遨游吧～", "Please enjoy the ocean of music~");
        if (passwordKeptForRunOnly)
            line += QLatin1Char('\n')
                    + pickText("没有可用的钥匙串：密码只保存到 Lumora 退出为止，下次启动时需要重新输入",
                               "No keyring is available: the password is kept only until Lumora quits, "
                               "and the next start asks for it again");
        return {pickText("登录成功", "Login Success"), line, QStringLiteral("🎉"), pickText("进入首页", "Enter Home Page")};
    }
    case LoginProgressState::fail:
        return {pickText("登录失败", "Login Failed"), loginFailureText(cause), QStringLiteral("😩"),
                pickText("重新登录", "Relogin")};
    }
    return {};
}

OnboardingState::OnboardingState(LoginService &login, LoginService::OtpAsker askOtp, QObject *parent)
    : QObject(parent), m_login(login), m_askOtp(std::move(askOtp))
{
}

QString OnboardingState::schemeNotice() const
{
    // The qualifier is needed: inside this class the plain name finds the member without
    // parameters, which hides the free function.
    return lumora::schemeNotice(formKind(), m_form.address);
}

LoginProgressTexts OnboardingState::progressTexts() const
{
    return loginProgressTexts(m_progress, m_cause, m_passwordKeptForRunOnly);
}

// Replaces the whole form at once and drops old errors. Both signals go out after the last field
// is set, `prefilled` first. The notice stays until the next prefill(); selectKind() and
// reselect() do not clear it.
void OnboardingState::prefill(ServerKind kind, const QString &address, const QString &userName, const QString &notice,
                              const QString &password)
{
    m_kind = kind;
    m_form.kind = kind;
    m_form.address = address;
    m_form.userName = userName;
    m_form.password = password;
    m_errors = {};
    m_reloginNotice = notice;
    Q_EMIT prefilled();
    Q_EMIT changed();
}

// Keeps the typed address, user name and password; the errors go, as they were found for the kind
// chosen before.
void OnboardingState::selectKind(ServerKind kind)
{
    m_kind = kind;
    m_form.kind = kind;
    m_errors = {};
    Q_EMIT changed();
}

// Clearing m_kind turns pageIndex() back to 0. The form's kind falls back to the same value as
// formKind(), and the typed texts stay.
void OnboardingState::reselect()
{
    m_kind.reset();
    m_form.kind = ServerKind::subsonic;
    m_errors = {};
    Q_EMIT changed();
}

// Emits `changed` because schemeNotice() is derived from the address. The user name and password
// setters below stay silent, as nothing the state derives depends on them.
void OnboardingState::setAddress(const QString &text)
{
    m_form.address = text;
    Q_EMIT changed();
}

void OnboardingState::setUsername(const QString &text) { m_form.userName = text; }
void OnboardingState::setPassword(const QString &text) { m_form.password = text; }

// Setting the current state again emits nothing. Otherwise `progressChanged` goes out before
// `changed`, so the page's panel is updated before its header.
void OnboardingState::setProgress(LoginProgressState state)
{
    if (m_progress == state)
        return;
    m_progress = state;
    Q_EMIT progressChanged(state);
    Q_EMIT changed();
}

// True means that a login ran to its end, even if it failed; the outcome is in progress(). False
// also comes back when a login is already running or when this object was destroyed during the
// wait.
QCoro::Task<bool> OnboardingState::submit()
{
    if (m_running)
        co_return false;
    m_form.kind = formKind();
    m_errors = validateLoginForm(m_form);
    Q_EMIT changed();
    if (!m_errors.ok()) {
        // The login itself logs the click when it runs.
        logInfo(QStringLiteral("点击登录按钮"));
        logWarning(QStringLiteral("表单验证失败"));
        co_return false;
    }
    QPointer<OnboardingState> self(this);
    // Set before setProgress(), whose signals run their handlers at once: a handler that calls
    // submit() again is turned away.
    m_running = true;
    setProgress(LoginProgressState::loading);
    m_cause.reset();
    m_passwordKeptForRunOnly = false;
    // The service takes the form by value, so typing during the login does not change the running
    // request.
    auto login = m_login.submitLogin(m_form, m_askOtp);
    const LoginOutcome outcome = co_await login;
    // The page, and this object with it, may be gone after the wait, so no member may be touched
    // before this check.
    if (!self)
        co_return false;
    // These three come before setProgress(): the page reads progressTexts() inside the signal and
    // needs the new cause and flag.
    m_running = false;
    m_cause = outcome.cause;
    m_passwordKeptForRunOnly = outcome.passwordKeptForRunOnly;
    setProgress(outcome.succeeded() ? LoginProgressState::success : LoginProgressState::fail);
    co_return true;
}

// Success stays the current state while `enteredHome` goes out. Going back to idle leaves m_form
// alone, so the user can correct the typed texts and try again.
void OnboardingState::onPanelButton()
{
    if (m_progress == LoginProgressState::success) {
        Q_EMIT enteredHome();
        return;
    }
    setProgress(LoginProgressState::idle);
}

} // namespace lumora
