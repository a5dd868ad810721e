#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QStackedWidget;

namespace lumora {

struct AppContext;
class LoginProgressPanel;
class LoginService;
class OnboardingState;
class ServerLoginForm;

// The page at "/login": a header with the app, the progress sign and the
// chosen server; a pager with the server choice and the login form; and the
// progress panel over the pager. The header stands above the pager in
// portrait and beside it in landscape.
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    OnboardingPage(AppContext &context, LoginService &login, QWidget *parent = nullptr);
    // A page opened to log in again: "/login?kind=…&address=…&user=…&reason=…"
    // prefills the form (reason "refused": the stored password was refused,
    // "missing": it was not kept).
    void prefillFrom(const QString &kind, const QString &address, const QString &user, const QString &reason,
                     const QString &password = {});

    OnboardingState &state() { return *m_state; }
    LoginProgressPanel *progressPanel() const { return m_panel; }
    QStackedWidget *pager() const { return m_pager; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void applyOrientation();
    void onProgress(int state);

    AppContext &m_context;
    OnboardingState *m_state;
    QBoxLayout *m_outer;
    QBoxLayout *m_header;
    QWidget *m_headerBox;
    QLabel *m_progressIcon;
    QWidget *m_serverSlot;
    QLabel *m_serverLabel;
    QWidget *m_serverBadge = nullptr;
    int m_badgeKind = -2;
    QWidget *m_pagerBox;
    QStackedWidget *m_pager;
    ServerLoginForm *m_form;
    LoginProgressPanel *m_panel;
};

} // namespace lumora
