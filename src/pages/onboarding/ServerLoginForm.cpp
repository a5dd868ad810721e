/*
 * Builds the login form as a single column and keeps it in step with OnboardingState. What the
 * user types goes straight to the state through the three setters, and the two buttons call submit
 * and reselect on it. In the other direction, the state's changed signal runs refresh, which
 * redraws labels, notices and error lines, while prefilled is the one signal that writes into the
 * edit fields. The form decides nothing about validity itself: it shows whatever notices and
 * errors the state holds.
 */
#include "pages/onboarding/ServerLoginForm.h"

#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "core/Texts.h"
#include "pages/onboarding/OnboardingState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

namespace {
// The label starts hidden, so the column gives it no room until showError makes it visible.
QLabel *errorLabel(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setProperty("role", QStringLiteral("error"));
    l->hide();
    return l;
}

// Visibility follows whether an error is present, not whether its text is empty. Without an error
// the old text is cleared too, so no stale message is left in the hidden label.
void showError(QLabel *label, const std::optional<QString> &error)
{
    label->setVisible(error.has_value());
    label->setText(error.value_or(QString()));
}
} // namespace

ServerLoginForm::ServerLoginForm(OnboardingState &state, AppThemeNotifier &theme, QWidget *parent)
    : QWidget(parent), m_state(state), m_theme(theme)
{
    setObjectName(QStringLiteral("serverLoginForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(pickText("登录", "Login"), this);
    title->setProperty("role", QStringLiteral("title"));
    column->addWidget(title);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("reloginNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    column->addWidget(m_notice);
    column->addSpacing(8);

    const QColor iconColour = theme.current().mutedTextColor();
    // Captures the constructor's locals by reference, so it may be called only while the
    // constructor runs.
    auto field = [&](const QString &name, char16_t glyph) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->addAction(glyphIcon(glyph, iconColour, 18), QLineEdit::LeadingPosition);
        edit->setMinimumHeight(42);
        return edit;
    };
    m_addressLabel = new QLabel(this);
    m_addressLabel->setProperty("role", QStringLiteral("muted"));
    column->addWidget(m_addressLabel);
    m_address = field(QStringLiteral("addressField"), icon::dns);
    column->addWidget(m_address);
    m_scheme = new QLabel(this);
    m_scheme->setObjectName(QStringLiteral("schemeNotice"));
    m_scheme->setWordWrap(true);
    column->addWidget(m_scheme);
    m_addressError = errorLabel(QStringLiteral("addressError"), this);
    column->addWidget(m_addressError);
    column->addSpacing(4);

    auto *userLabel = new QLabel(pickText("用户名", "Username"), this);
    userLabel->setProperty("role", QStringLiteral("muted"));
    column->addWidget(userLabel);
    m_username = field(QStringLiteral("usernameField"), icon::person);
    m_username->setPlaceholderText(pickText("用户名", "Username"));
    column->addWidget(m_username);
    m_usernameError = errorLabel(QStringLiteral("usernameError"), this);
    column->addWidget(m_usernameError);
    column->addSpacing(4);

    auto *passwordLabel = new QLabel(pickText("密码", "Password"), this);
    passwordLabel->setProperty("role", QStringLiteral("muted"));
    column->addWidget(passwordLabel);
    m_password = field(QStringLiteral("passwordField"), icon::lock);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(pickText("密码", "Password"));
    column->addWidget(m_password);
    m_passwordError = errorLabel(QStringLiteral("passwordError"), this);
    column->addWidget(m_passwordError);
    column->addSpacing(14);

    auto *login = new QPushButton(pickText("登录", "Login"), this);
    login->setObjectName(QStringLiteral("loginButton"));
    login->setProperty("variant", QStringLiteral("filled"));
    login->setMinimumHeight(44);
    login->setCursor(Qt::PointingHandCursor);
    column->addWidget(login);
    auto *reselect = new QPushButton(pickText("重新选择", "Reselect"), this);
    reselect->setObjectName(QStringLiteral("reselectButton"));
    reselect->setMinimumHeight(44);
    reselect->setCursor(Qt::PointingHandCursor);
    column->addWidget(reselect);
    column->addStretch(1);

    // These connections carry each edit to the state at once, so submit needs no values passed to
    // it.
    connect(m_address, &QLineEdit::textChanged, &state, &OnboardingState::setAddress);
    connect(m_username, &QLineEdit::textChanged, &state, &OnboardingState::setUsername);
    connect(m_password, &QLineEdit::textChanged, &state, &OnboardingState::setPassword);
    // Return in the password field clicks the button, so both ways of logging in run the same
    // handler below.
    connect(m_password, &QLineEdit::returnPressed, login, &QPushButton::click);
    // Focus moves from the edit field to the form before the state is asked to submit. The
    // captured form stays valid for this handler because the button that sends the signal is its
    // child.
    connect(login, &QPushButton::clicked, &state, [this]() {
        setFocus();
        m_state.submit();
    });
    // The state goes back first; then the field that last had focus inside the form gives it up,
    // if there is one.
    connect(reselect, &QPushButton::clicked, &state, [this]() {
        m_state.reselect();
        if (QWidget *f = focusWidget())
            f->clearFocus();
    });
    // Each setText that changes a field emits textChanged, so the value also passes back through
    // the matching setter. form() is read anew for each field rather than held across those calls.
    // Focus ends on the password.
    connect(&state, &OnboardingState::prefilled, this, [this]() {
        m_address->setText(m_state.form().address);
        m_username->setText(m_state.form().userName);
        m_password->setText(m_state.form().password);
        m_password->setFocus();
    });
    connect(&state, &OnboardingState::changed, this, &ServerLoginForm::refresh);
    refresh();
}

// Redraws everything that depends on the state or the theme, and can be called at any time. It
// leaves the text of the edit fields alone: setting it here would emit textChanged and feed the
// state from its own change signal.
void ServerLoginForm::refresh()
{
    const bool audioStation = m_state.formKind() == ServerKind::audioStation;
    m_addressLabel->setText(audioStation ? pickText("地址或 QuickConnect ID", "Address or QuickConnect ID")
                                         : pickText("主机地址", "Host Address"));
    m_address->setPlaceholderText(audioStation ? pickText("地址或 QuickConnect ID", "Address or QuickConnect ID")
                                               : QStringLiteral("http://"));
    // An empty notice hides the line instead of leaving a blank one under the address.
    const QString notice = m_state.schemeNotice();
    m_scheme->setVisible(!notice.isEmpty());
    m_scheme->setText(notice);
    const AppTheme &theme = m_theme.current();
    // The scheme is worked out from the address as typed so far. Plain http turns the notice to
    // the theme's error colour; other schemes keep it muted.
    const bool plain = schemeFor(m_state.formKind(), m_state.form().address) == AddressScheme::http;
    m_scheme->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                                .arg(cssColor(plain ? theme.scheme.error : theme.mutedTextColor())));
    // The relogin notice follows the same rule: empty text means hidden. Its colour is set on each
    // refresh, so it comes from the theme current at that time.
    m_notice->setText(m_state.reloginNotice());
    m_notice->setVisible(!m_state.reloginNotice().isEmpty());
    m_notice->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.scheme.error)));
    // Each field has its own optional error, so several lines can show together, and one that is
    // gone disappears on the next refresh.
    const LoginFormErrors &e = m_state.errors();
    showError(m_addressError, e.address);
    showError(m_usernameError, e.username);
    showError(m_passwordError, e.password);
}

} // namespace lumora
