#include "pages/onboarding/OnboardingState.h"

#include "core/Log.h"
#include "core/Texts.h"

#include <QPointer>

namespace lumora {

LoginProgressTexts loginProgressTexts(LoginProgressState state)
{
    switch (state) {
    case LoginProgressState::idle: return {};
    case LoginProgressState::loading: return {pickText("登录中...", "Logging in..."), {}, {}, {}};
    case LoginProgressState::success:
        return {pickText("登录成功", "Login Success"),
                pickText("请在音乐的海洋中尽情遨游吧～", "Please enjoy the ocean of music~"),
                QStringLiteral("🎉"), pickText("进入首页", "Enter Home Page")};
    case LoginProgressState::fail:
        return {pickText("登录失败", "Login Failed"),
                pickText("请检查网络或者账号密码是否正确", "Please check your network or credentials"),
                QStringLiteral("😩"), pickText("重新登录", "Relogin")};
    }
    return {};
}

OnboardingState::OnboardingState(LoginService &login, LoginService::OtpAsker askOtp, QObject *parent)
    : QObject(parent), m_login(login), m_askOtp(std::move(askOtp))
{
}

QString OnboardingState::schemeNotice() const
{
    return lumora::schemeNotice(formKind(), m_form.address);
}

void OnboardingState::selectKind(ServerKind kind)
{
    m_kind = kind;
    m_form.kind = kind;
    m_errors = {};
    Q_EMIT changed();
}

void OnboardingState::reselect()
{
    m_kind.reset();
    m_form.kind = ServerKind::subsonic;
    m_errors = {};
    Q_EMIT changed();
}

void OnboardingState::setAddress(const QString &text)
{
    m_form.address = text;
    Q_EMIT changed();
}

void OnboardingState::setUsername(const QString &text) { m_form.userName = text; }
void OnboardingState::setPassword(const QString &text) { m_form.password = text; }

void OnboardingState::setProgress(LoginProgressState state)
{
    if (m_progress == state)
        return;
    m_progress = state;
    Q_EMIT progressChanged(state);
    Q_EMIT changed();
}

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
    m_running = true;
    setProgress(LoginProgressState::loading);
    const LoginProgressState outcome = co_await m_login.submitLogin(m_form, m_askOtp);
    if (!self)
        co_return false;
    m_running = false;
    setProgress(outcome == LoginProgressState::success ? LoginProgressState::success : LoginProgressState::fail);
    co_return true;
}

void OnboardingState::onPanelButton()
{
    if (m_progress == LoginProgressState::success) {
        Q_EMIT enteredHome();
        return;
    }
    setProgress(LoginProgressState::idle);
}

} // namespace lumora
