#pragma once

#include "pages/onboarding/OnboardingState.h"

#include <QPropertyAnimation>
#include <QWidget>

class QLabel;
class QPushButton;

namespace lumora {

class AppThemeNotifier;

// Slides over the pager while a login runs and tells its outcome: the title,
// the line, the sign and the button of the state. Out of sight while idle.
class LoginProgressPanel : public QWidget {
    Q_OBJECT
public:
    LoginProgressPanel(AppThemeNotifier &theme, std::function<void()> onButton, QWidget *parent = nullptr);

    // Without texts: the state's own texts (no cause).
    void setState(LoginProgressState state, bool animate = true);
    void setState(LoginProgressState state, const LoginProgressTexts &texts, bool animate = true);
    LoginProgressState state() const { return m_state; }
    // Where the panel rests for its state inside its parent.
    QRect restingGeometry() const;
    void placeNow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppThemeNotifier &m_theme;
    LoginProgressState m_state = LoginProgressState::idle;
    QLabel *m_sign;
    QWidget *m_spinner;
    QLabel *m_title;
    QLabel *m_line;
    QPushButton *m_button;
    QPropertyAnimation m_slide;
};

} // namespace lumora
