/*
 * Draws the host's dialog over its parent widget, with a dark barrier behind it, as a centred box
 * or as a sheet at the bottom or right edge. The host's changed signal drives it: new content is
 * adopted and faded in, and a change of visibility runs one animation forwards or backwards. Mouse
 * presses either tap the barrier or drag the sheet, and both can end in the host's close, which
 * comes back as another changed signal.
 */
#include "app/DialogLayer.h"

#include "app/DialogHost.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace lumora {

DialogLayer::DialogLayer(DialogHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("dialogLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_anim.setDuration(DialogHost::kHideMs);
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // m_linear keeps the raw progress for the barrier and for turning back midway; m_t is the
        // eased value for opacity and shift.
        m_linear = v.toDouble();
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        m_t = curve.valueForProgress(m_linear);
        if (m_opacity)
            m_opacity->setOpacity(m_t);
        place();
        update();
    });
    connect(&host, &DialogHost::changed, this, &DialogLayer::onHostChanged);
    hide();
}

bool DialogLayer::isSheet() const
{
    if (m_host.modal())
        return false;
    return !(isLandscape() && m_host.centeredInLandscape());
}

QSize DialogLayer::contentSize() const
{
    if (!m_content)
        return {};
    QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    if (m_content->hasHeightForWidth())
        hint.setHeight(m_content->heightForWidth(hint.width()));
    if (!isSheet())
        return hint.boundedTo(size());
    if (isLandscape()) {
        // The sheet takes at least 40% of the width: in a layer 1000 wide, hints of 300, 600 and
        // 1200 give 400, 600 and 1000.
        const int w = std::max(int(width() * 0.4), std::min(hint.width(), width()));
        return QSize(std::min(w, width()), height());
    }
    int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(width()) : hint.height();
    if (h <= 0)
        h = height() / 2;
    return QSize(width(), std::min(h, height()));
}

QRect DialogLayer::contentRect() const
{
    const QSize s = contentSize();
    // The content starts kShift pixels off and reaches its place when m_t is 1.
    const int shift = int((1.0 - m_t) * kShift);
    if (!isSheet())
        return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2 + shift), s);
    const int drag = int(m_offset);
    if (isLandscape())
        return QRect(QPoint(width() - s.width() + shift + drag, 0), s);
    return QRect(QPoint(0, height() - s.height() + shift + drag), s);
}

void DialogLayer::place()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void DialogLayer::onHostChanged()
{
    if (!m_host.present()) {
        m_anim.stop();
        // Zeroed so that the next dialog fades in from the start.
        m_linear = m_t = 0;
        m_wasVisible = false;
        m_content = nullptr;
        m_opacity = nullptr;
        hide();
        return;
    }
    QWidget *content = m_host.content();
    if (content != m_content) {
        m_content = content;
        m_opacity = nullptr;
        if (content) {
            content->setParent(this);
            // The widget owns its effect, so m_opacity must not be used once the content is
            // deleted.
            m_opacity = new QGraphicsOpacityEffect(content);
            m_opacity->setOpacity(m_t);
            content->setGraphicsEffect(m_opacity);
            content->show();
        }
    }
    show();
    raise();
    if (m_host.visible() != m_wasVisible) {
        m_wasVisible = m_host.visible();
        m_anim.stop();
        m_anim.setStartValue(m_linear);
        m_anim.setEndValue(m_wasVisible ? 1.0 : 0.0);
        // The duration shrinks with the distance left: hiding at 0.6 takes 200 * 0.6 = 120 ms, and
        // 1 ms is the floor when there is no distance.
        m_anim.setDuration(std::max(1, int(DialogHost::kHideMs * std::abs((m_wasVisible ? 1.0 : 0.0) - m_linear))));
        m_anim.start();
    }
    place();
    update();
}

void DialogLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(0x8A * m_linear)));
}

void DialogLayer::resizeEvent(QResizeEvent *)
{
    place();
}

void DialogLayer::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position();
    m_pressOnBarrier = !contentRect().contains(event->position().toPoint());
    m_dragging = !m_pressOnBarrier && isSheet();
    m_offset = 0;
    m_speed = 0;
    m_lastAxis = isLandscape() ? event->position().x() : event->position().y();
    m_lastMoveMs = QDateTime::currentMSecsSinceEpoch();
}

void DialogLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const double axis = isLandscape() ? event->position().x() : event->position().y();
    const double delta = axis - m_lastAxis;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Two moves within the same millisecond keep the earlier speed and avoid dividing by zero; 12
    // px in 8 ms give 1500 px per second.
    if (now > m_lastMoveMs)
        m_speed = delta * 1000.0 / double(now - m_lastMoveMs);
    m_lastAxis = axis;
    m_lastMoveMs = now;
    // The sheet only follows the pointer away from its edge.
    if (m_offset + delta >= 0)
        m_offset += delta;
    place();
}

void DialogLayer::mouseReleaseEvent(QMouseEvent *event)
{
    // A barrier tap counts only if press and release are both outside the content.
    if (m_pressOnBarrier && !contentRect().contains(event->position().toPoint())) {
        m_pressOnBarrier = false;
        if (!m_host.modal())
            m_host.close();
        return;
    }
    if (!m_dragging)
        return;
    m_dragging = false;
    if (dragCloses(m_speed, m_offset))
        m_host.close();
    // The offset is kept until the hide time has passed, so a closing sheet fades from where it
    // was let go instead of jumping back.
    QPointer<DialogLayer> self(this);
    QTimer::singleShot(DialogHost::kHideMs, this, [self]() {
        if (!self)
            return;
        self->m_offset = 0;
        self->place();
    });
}

} // namespace lumora
