/*
 * Draws a round button made of three vertical pages and turns mouse input into either a tap or a
 * page swipe. Press, move and release share m_pressY, m_dragging and m_offset, and a release fires
 * onTap, settles on an outer page or slides back to the middle. Glyph positions depend on m_offset
 * alone, so code that changes it also calls update().
 */
#include "nowplaying/PlayPauseSwipeButton.h"

#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayerViewPaint.h"
#include "nowplaying/PlayerViewsHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace lumora {

PlayPauseSwipeButton::PlayPauseSwipeButton(PlayerViewsHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("playPauseSwipeButton"));
    setFixedSize(56, 56);
    setCursor(Qt::PointingHandCursor);
    m_slide.setDuration(300);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toDouble();
        update();
    });
}

void PlayPauseSwipeButton::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    update();
}

void PlayPauseSwipeButton::animateTo(double offset)
{
    // Starting from the present offset keeps the glyphs from jumping when a half-finished drag or
    // an earlier slide is taken over.
    m_slide.stop();
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(offset);
    m_slide.start();
}

void PlayPauseSwipeButton::settleOn(int page)
{
    m_page = page;
    // Pages 0, 1 and 2 become offsets -1, 0 and +1.
    m_offset = page - 1;
    update();
    if (onPageSettled)
        onPageSettled(page);
    if (page == 1)
        return;
    QPointer<PlayPauseSwipeButton> self(this);
    QTimer::singleShot(300, this, [self] {
        if (!self || !self->isVisible())
            return;
        // m_page returns to the middle as the slide back starts, not when it ends.
        self->m_page = 1;
        self->animateTo(0);
    });
}

void PlayPauseSwipeButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addEllipse(circle);
    p.setClipPath(clip);
    // Pages stacked vertically; the offset slides them.
    const double h = height();
    const double y0 = -m_offset * h;
    // At offset 1, y0 is -56, so the volume-up page at y0 + h lands on 0 and fills the button.
    drawGlyph(p, QRectF(0, y0 - h, width(), h), glyph::volumeDown, Qt::white, m_host.iconFont(30));
    drawGlyph(p, QRectF(0, y0, width(), h), m_playing ? glyph::pause : glyph::play, Qt::white, m_host.iconFont(40));
    drawGlyph(p, QRectF(0, y0 + h, width(), h), glyph::volumeUp, Qt::white, m_host.iconFont(30));
    p.setClipping(false);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
}

void PlayPauseSwipeButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressY = event->position().y();
    // Stopping the slide here keeps its next value from overwriting the offset set by the drag.
    m_slide.stop();
}

void PlayPauseSwipeButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const double dy = event->position().y() - m_pressY;
    // Movement of up to 6 px still counts as a tap.
    if (!m_dragging && std::abs(dy) > 6)
        m_dragging = true;
    if (m_dragging) {
        // Dragging up pulls the lower page (volume up) in, as a pager does.
        m_offset = std::clamp(-dy / height(), -1.0, 1.0);
        update();
    }
}

void PlayPauseSwipeButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (!m_dragging) {
        if (onTap)
            onTap();
        return;
    }
    m_dragging = false;
    // With a height of 56, a drag of 22.4 px reaches the 0.4 threshold.
    if (m_offset <= -0.4)
        settleOn(0);
    else if (m_offset >= 0.4)
        settleOn(2);
    else
        animateTo(0);
}

} // namespace lumora
