#pragma once

#include "pages/onboarding/LoginForm.h"
#include "pages/onboarding/LoginService.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace lumora {

struct LoginProgressTexts {
    QString title;
    QString line;
    QString sign;
    QString button;
};
// The panel's texts; a failure names its cause when one is known, and a
// success without a keyring says the password lasts only for this run.
LoginProgressTexts loginProgressTexts(LoginProgressState state, std::optional<LoginFailureCause> cause = std::nullopt,
                                      bool passwordKeptForRunOnly = false);
// The failure line for a cause.
QString loginFailureText(std::optional<LoginFailureCause> cause);

// The onboarding page's state: the chosen kind, the pager's page, the form's
// texts and errors and the login progress. Views only show it.
class OnboardingState : public QObject {
    Q_OBJECT
public:
    OnboardingState(LoginService &login, LoginService::OtpAsker askOtp, QObject *parent = nullptr);

    std::optional<ServerKind> selectedKind() const { return m_kind; }
    // The form shows the fields of the chosen kind, of Subsonic while none is chosen.
    ServerKind formKind() const { return m_kind.value_or(ServerKind::subsonic); }
    int pageIndex() const { return m_kind ? 1 : 0; }
    LoginProgressState progress() const { return m_progress; }
    const LoginForm &form() const { return m_form; }
    const LoginFormErrors &errors() const { return m_errors; }
    QString schemeNotice() const;
    // What the panel shows for the current progress.
    LoginProgressTexts progressTexts() const;
    // Why the form is shown again (the stored password was refused or not
    // kept); empty on a first login.
    const QString &reloginNotice() const { return m_reloginNotice; }

    void selectKind(ServerKind kind);
    // "重新选择" / "Reselect": back to the server choice, no kind chosen.
    void reselect();
    void setAddress(const QString &text);
    void setUsername(const QString &text);
    void setPassword(const QString &text);
    // Opens the form of `kind` with the address and user name filled in.
    // `password`: the stored one, after a logout; empty on a relogin.
    void prefill(ServerKind kind, const QString &address, const QString &userName, const QString &notice,
                 const QString &password = {});

    // Validates, reports loading, runs the login and reports its outcome.
    // Returns false when the form was invalid.
    QCoro::Task<bool> submit();
    // The panel's button: in success ends the login mode and goes home (by
    // `enteredHome`), else hides the panel and keeps what was typed.
    void onPanelButton();
    void setProgress(LoginProgressState state);

Q_SIGNALS:
    void changed();
    // The form's texts were set from outside (not typed).
    void prefilled();
    void progressChanged(lumora::LoginProgressState state);
    void enteredHome();

private:
    LoginService &m_login;
    LoginService::OtpAsker m_askOtp;
    std::optional<ServerKind> m_kind;
    LoginProgressState m_progress = LoginProgressState::idle;
    LoginForm m_form;
    LoginFormErrors m_errors;
    std::optional<LoginFailureCause> m_cause;
    bool m_passwordKeptForRunOnly = false;
    QString m_reloginNotice;
    bool m_running = false;
};

} // namespace lumora
