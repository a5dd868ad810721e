/*
 * Draws an opaque panel that slides up over its parent to show how a login stands, and slides down
 * again when idle. setState stores the state, fills the widgets and then either places the panel
 * at once or animates it. Both ways take their target from restingGeometry, which depends on the
 * stored state.
 */
#include "pages/onboarding/LoginProgressPanel.h"

#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "pages/onboarding/OnboardingState.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumora {

namespace {
class RingSpinner : public QWidget {
public:
    explicit RingSpinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(48, 48);
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            // Seven degrees every 16 ms makes a full turn in about 0.8 seconds; the modulo keeps
            // the angle below 360.
            m_angle = (m_angle + 7) % 360;
            update();
        });
        m_timer.start(16);
    }
    QColor colour = Qt::white;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(colour, 4);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // QPainter counts arcs in sixteenths of a degree, counter-clockwise, hence the factor 16
        // and the minus for a clockwise spin. The arc spans 280 degrees, and the inset of 5 leaves
        // room for the 4 pixel pen.
        p.drawArc(rect().adjusted(5, 5, -5, -5), -m_angle * 16, 280 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};
} // namespace

LoginProgressPanel::LoginProgressPanel(AppThemeNotifier &theme, std::function<void()> onButton, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_slide(this, "pos")
{
    setObjectName(QStringLiteral("loginProgressPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(14);
    column->addStretch(1);
    m_sign = new QLabel(this);
    m_sign->setObjectName(QStringLiteral("progressSign"));
    m_sign->setFont(iconFont(64));
    m_sign->setAlignment(Qt::AlignCenter);
    column->addWidget(m_sign, 0, Qt::AlignHCenter);
    m_spinner = new RingSpinner(this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("progressTitle"));
    m_title->setProperty("role", QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("progressLine"));
    m_line->setProperty("role", QStringLiteral("muted"));
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    column->addWidget(m_line);
    column->addSpacing(8);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("progressButton"));
    m_button->setProperty("variant", QStringLiteral("filled"));
    m_button->setMinimumHeight(44);
    m_button->setMinimumWidth(220);
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [onButton]() {
        if (onButton)
            onButton();
    });
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_slide.setDuration(300);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Two control points and the end point; a spline easing curve must end at (1, 1).
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_slide.setEasingCurve(curve);
    // The signal comes after sliding in as well as out, so only the idle state hides the panel.
    connect(&m_slide, &QPropertyAnimation::finished, this, [this]() {
        if (m_state == LoginProgressState::idle)
            hide();
    });
    // Must come last, as setState touches the widgets and the theme set up above.
    setState(LoginProgressState::idle, false);
}

// In a parent of 400 by 600, idle rests at y = 600, just below the visible area, and any other
// state at y = 0.
QRect LoginProgressPanel::restingGeometry() const
{
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    const int y = m_state == LoginProgressState::idle ? area.height() : 0;
    return QRect(0, y, area.width(), area.height());
}

// Stops a running slide first, or its next step would move the panel away again. Stopping by hand
// does not emit finished, so visibility is set here.
void LoginProgressPanel::placeNow()
{
    m_slide.stop();
    setGeometry(restingGeometry());
    setVisible(m_state != LoginProgressState::idle);
}

void LoginProgressPanel::setState(LoginProgressState state, bool animate)
{
    setState(state, loginProgressTexts(state), animate);
}

void LoginProgressPanel::setState(LoginProgressState state, const LoginProgressTexts &texts, bool animate)
{
    // Stored before anything is placed, because restingGeometry and the finished handler read it.
    m_state = state;
    const AppTheme &theme = m_theme.current();
    m_spinner->setVisible(state == LoginProgressState::loading);
    // The cast holds because the constructor puts nothing but a RingSpinner in m_spinner.
    static_cast<RingSpinner *>(m_spinner)->colour = theme.frosted || theme.isDark() ? QColor(Qt::white) : theme.scheme.primary;
    m_sign->setVisible(state == LoginProgressState::success || state == LoginProgressState::fail);
    // The sign as an icon glyph: emoji fonts are not everywhere.
    m_sign->setText(iconText(state == LoginProgressState::success ? icon::celebration : icon::sentimentDissatisfied));
    m_sign->setToolTip(texts.sign);
    m_sign->setStyleSheet(QStringLiteral("color: %1;").arg(
        cssColor(state == LoginProgressState::success ? QColor(0x2E, 0xB8, 0x5C) : theme.scheme.error)));
    m_title->setText(texts.title);
    m_line->setText(texts.line);
    m_line->setVisible(!texts.line.isEmpty());
    m_button->setText(texts.button);
    m_button->setVisible(!texts.button.isEmpty());
    // Without a parent there is no area to slide across, so the panel is placed directly.
    if (!animate || !parentWidget()) {
        placeNow();
        return;
    }
    show();
    raise();
    const QRect target = restingGeometry();
    // The animation moves only the position, so the size has to be right before it starts.
    resize(target.size());
    m_slide.stop();
    // Starting from the present position lets a slide that was interrupted turn round without a
    // jump.
    m_slide.setStartValue(pos());
    m_slide.setEndValue(target.topLeft());
    m_slide.start();
}

void LoginProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = m_theme.current();
    // Opaque: the form under it must not show through.
    QColor bg = theme.frosted ? QColor(0x10, 0x1c, 0x2c) : theme.cardColor();
    bg.setAlpha(255);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(rect(), 8, 8);
}

} // namespace lumora
