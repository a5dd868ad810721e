#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumora {

class AppThemeNotifier;
class OnboardingState;

// The login form of the chosen kind: the address (or, for AudioStation, the
// address or QuickConnect id) with the scheme it will use, user name and
// password, and the "登录" and "重新选择" buttons.
class ServerLoginForm : public QWidget {
    Q_OBJECT
public:
    ServerLoginForm(OnboardingState &state, AppThemeNotifier &theme, QWidget *parent = nullptr);
    void refresh();

private:
    OnboardingState &m_state;
    AppThemeNotifier &m_theme;
    QLabel *m_notice;
    QLabel *m_addressLabel;
    QLineEdit *m_address;
    QLabel *m_scheme;
    QLabel *m_addressError;
    QLineEdit *m_username;
    QLabel *m_usernameError;
    QLineEdit *m_password;
    QLabel *m_passwordError;
};

} // namespace lumora
