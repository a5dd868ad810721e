/*
 * Draws the animated widgets and the page backdrop. Each animation writes one progress number into
 * a member and asks for a repaint, and painting works out sizes, angles or opacities from it. For
 * presses, mouse events go to PressScaleState, whose scaleChanged signal makes the graphics effect
 * redraw. BackgroundPageFrame has no animation: it loads its image once and fits it at each paint.
 */
#include "app/AnimatedViews.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora {

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Draws the widget it is set on scaled around its centre.
class ScaleGraphicsEffect : public QGraphicsEffect {
public:
    explicit ScaleGraphicsEffect(PressScaleState &state, QObject *parent) : QGraphicsEffect(parent), m_state(state) {}

protected:
    void draw(QPainter *painter) override
    {
        const double s = m_state.scale();
        // The elastic spring runs past its end value, so the scale can exceed 1.0. Such values
        // draw the plain source, so the widget never grows beyond its normal size.
        if (s >= 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const QRectF box = boundingRectFor(sourceBoundingRect());
        const QPointF centre = box.center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The three calls scale around the centre; without the two shifts the widget would shrink
        // towards the origin of the coordinates instead.
        painter->translate(centre);
        painter->scale(s, s);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    PressScaleState &m_state;
};

} // namespace

PressScaleState::PressScaleState(std::function<void()> onTap, QObject *parent)
    : QObject(parent), m_onTap(std::move(onTap))
{
    // The animated value is m_controller, not the scale itself: scale() maps 0 to 0.9, 0.5 to 0.95
    // and 1 to 1.0.
    m_spring.setDuration(kSpringMs);
    m_spring.setStartValue(0.0);
    m_spring.setEndValue(1.0);
    QEasingCurve spring(QEasingCurve::OutElastic);
    spring.setPeriod(0.4);
    m_spring.setEasingCurve(spring);
    connect(&m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_controller = v.toDouble();
        Q_EMIT scaleChanged();
    });
}

void PressScaleState::press()
{
    // A spring still running from the last release would overwrite the 0.0 below on its next step.
    m_spring.stop();
    m_pressed = true;
    m_controller = 0.0;
    Q_EMIT scaleChanged();
}

void PressScaleState::release(bool inside)
{
    // After a drag off the item has cancelled the press, the later button release ends here and
    // runs no tap.
    if (!m_pressed)
        return;
    if (!inside) {
        cancel();
        return;
    }
    m_pressed = false;
    m_spring.stop();
    m_spring.start();
    if (m_onTap)
        m_onTap();
}

void PressScaleState::cancel()
{
    m_spring.stop();
    m_pressed = false;
    m_controller = 1.0;
    Q_EMIT scaleChanged();
}

PressScaleEffect::PressScaleEffect(QWidget *child, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_state(std::move(onTap))
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(child);
    // Lets presses on the child reach this wrapper, whose handlers drive the state.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setGraphicsEffect(new ScaleGraphicsEffect(m_state, this));
    connect(&m_state, &PressScaleState::scaleChanged, this, [this] {
        if (QGraphicsEffect *effect = graphicsEffect())
            effect->update();
        update();
    });
}

void PressScaleEffect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_state.press();
}

void PressScaleEffect::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_state.release(rect().contains(event->position().toPoint()));
}

void PressScaleEffect::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging off the item cancels the press at once.
    if (m_state.pressed() && !rect().contains(event->position().toPoint()))
        m_state.cancel();
}

QList<RingDot> dotsRingAt(double t, double size)
{
    constexpr double pi = std::numbers::pi;
    const double full = size / 6.0;
    // A full dot just touches the edge of the square: for size 24 the diameter is 4 and the
    // distance 10, and 10 + 2 is half of 24.
    const double distance = size / 2.4;
    const QPointF centre(size / 2, size / 2);
    const double rotation = t <= 0.28 ? 0.0 : 1.5 * pi * clamp01((t - 0.3) / 0.7);
    QList<RingDot> dots;
    // Dot k grows from 0.04 k on and takes 0.08: at t = 0.10 dot 0 is full, dot 1 at 0.75 and dot
    // 2 at 0.25. It shrinks from 0.80 - 0.04 k on, so dot 5 starts at 0.60 and dot 0 ends at 0.88.
    // The ring is then empty, which hides the rotation's jump back to 0 at the restart.
    for (int k = 0; k < 6; ++k) {
        double part;
        if (t <= 0.28)
            part = clamp01((t - 0.04 * k) / 0.08);
        else
            part = 1.0 - clamp01((t - (0.80 - 0.04 * k)) / 0.08);
        const double angle = pi / 6 + k * pi / 3 + rotation;
        dots.append({centre + QPointF(std::cos(angle), std::sin(angle)) * distance, full * part});
    }
    return dots;
}

DotsRingIndicator::DotsRingIndicator(int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    m_anim.setDuration(kCycleMs);
    m_anim.setLoopCount(-1);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
    });
    m_anim.start();
}

void DotsRingIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    for (const RingDot &dot : dotsRingAt(m_t, width()))
        if (dot.diameter > 0)
            p.drawEllipse(dot.centre, dot.diameter / 2, dot.diameter / 2);
}

ImageCrossFade::ImageCrossFade(QWidget *parent) : QWidget(parent)
{
    m_fade.setDuration(kFadeMs);
    m_fade.setEasingCurve(QEasingCurve::Linear);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_second = v.toDouble();
        update();
    });
}

void ImageCrossFade::setImages(const QImage &first, const QImage &fallback, const QImage &second)
{
    m_firstImage = first.isNull() ? fallback : first;
    m_secondImage = second;
    update();
}

void ImageCrossFade::setSecondInFront(bool secondInFront)
{
    if (secondInFront == m_secondInFront)
        return;
    m_secondInFront = secondInFront;
    m_fade.stop();
    // Starting from the opacity reached so far keeps a switch in mid-fade from jumping: turned
    // back at 0.4, it runs from 0.4 to 0.0, again over the full kFadeMs.
    m_fade.setStartValue(m_second);
    m_fade.setEndValue(secondInFront ? 1.0 : 0.0);
    m_fade.start();
}

void ImageCrossFade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The two opacities add up to 1, and at either end of the fade just one image is drawn.
    if (!m_firstImage.isNull() && m_second < 1.0) {
        p.setOpacity(1.0 - m_second);
        p.drawImage(QPointF(0, 0), m_firstImage);
    }
    if (!m_secondImage.isNull() && m_second > 0.0) {
        p.setOpacity(m_second);
        p.drawImage(QPointF(0, 0), m_secondImage);
    }
}

BackgroundPageFrame::BackgroundPageFrame(QWidget *body, bool frosted, const QString &imagePath, QColor veil,
                                         QWidget *parent)
    : QWidget(parent), m_veil(veil)
{
    if (frosted)
        m_image = QImage(imagePath);
    // The image is also null when the frosted theme's file can't be read; the style sheet
    // background then stands in, as in the other themes.
    setAttribute(Qt::WA_StyledBackground, m_image.isNull());
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(body);
}

void BackgroundPageFrame::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter p(this);
    // Covers the whole widget and crops what sticks out evenly: a 1600x900 image in an 800x600
    // page becomes 1066x600 and starts at x = -133.
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawImage(target, m_image);
    p.fillRect(rect(), m_veil);
}

} // namespace lumora
