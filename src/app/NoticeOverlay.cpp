/*
 * Shows whatever NoticeState holds as a dark card in the middle of its own area. One card carries
 * icon, spinner, bar and text, and each change signal runs refresh(), which shows the parts that
 * fit the kind and then centres the card again. Nothing here decides how long a notice stays; the
 * overlay hides when the state's kind turns to none.
 */
#include "app/NoticeOverlay.h"

#include "app/AppTheme.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/NoticeState.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace lumora {

namespace {
// A turning arc, the loading sign.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(36, 36);
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            // 8 degrees every 16 ms makes a full turn in 45 steps, about 0.72 s; the modulo keeps
            // the angle within 0 to 359.
            m_angle = (m_angle + 8) % 360;
            update();
        });
    }
    void setVisible(bool on) override
    {
        QWidget::setVisible(on);
        on ? m_timer.start() : m_timer.stop();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 3.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated start
        // turns the three-quarter arc clockwise. The 4 px inset leaves room for the 3.5 px pen.
        p.drawArc(rect().adjusted(4, 4, -4, -4), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};
} // namespace

NoticeOverlay::NoticeOverlay(NoticeState &state, AppThemeNotifier &theme, QWidget *parent)
    : QWidget(parent), m_state(state), m_theme(theme)
{
    setObjectName(QStringLiteral("noticeOverlay"));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("noticeCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("QWidget#noticeCard { background: rgba(30,30,34,0.92); border-radius: 12px; }"
                                         "QLabel { color: white; }"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    m_icon = new QLabel(m_card);
    m_icon->setFont(iconFont(40));
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_spinner = new Spinner(m_card);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_bar = new QProgressBar(m_card);
    // A scale of 1000 steps for the fraction: 0.25 sets the bar to 250.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(180);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    m_text = new QLabel(m_card);
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(320);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    connect(&state, &NoticeState::changed, this, &NoticeOverlay::refresh);
    // A notice may already be set when the overlay is built, and no signal would come for it. This
    // has to come last, as refresh() touches the widgets made above.
    refresh();
}

QString NoticeOverlay::shownText() const
{
    return isVisible() ? m_text->text() : QString();
}

void NoticeOverlay::refresh()
{
    using K = NoticeState::Kind;
    const K kind = m_state.kind();
    if (kind == K::none) {
        hide();
        return;
    }
    // Toasts let clicks through; the loading and progress overlays hold them.
    setAttribute(Qt::WA_TransparentForMouseEvents, kind != K::loading && kind != K::progress);
    m_icon->setVisible(kind == K::success || kind == K::error);
    if (kind == K::success) {
        m_icon->setText(iconText(icon::checkCircle));
        m_icon->setStyleSheet(QStringLiteral("color: white;"));
    } else if (kind == K::error) {
        m_icon->setText(iconText(icon::error));
        m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(m_theme.current().scheme.error)));
    }
    m_spinner->setVisible(kind == K::loading);
    m_bar->setVisible(kind == K::progress);
    m_bar->setValue(int(m_state.fraction() * 1000));
    m_text->setText(m_state.text());
    m_text->setVisible(!m_state.text().isEmpty());
    show();
    raise();
    // Placed last, because the layout's size hint leaves out the hidden parts and depends on the
    // new text.
    placeCard();
}

void NoticeOverlay::placeCard()
{
    m_card->adjustSize();
    const QSize s = m_card->sizeHint();
    // An 800 by 600 overlay with a 200 by 100 card puts it at (300, 250).
    m_card->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void NoticeOverlay::resizeEvent(QResizeEvent *) { placeCard(); }

void NoticeOverlay::paintEvent(QPaintEvent *) {}

} // namespace lumora
