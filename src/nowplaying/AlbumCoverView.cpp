/*
 * Paints the cover as a turning record or as a clipped square, at a side that eases after the
 * widget is resized. A new cover or style drops the cached images, and the next paint rebuilds
 * them. The resize animation writes the painted side, while the frame timer only asks for
 * repaints; the angle is read from the rotation controller during painting. That controller is
 * held by reference and must outlive the view.
 */
#include "nowplaying/AlbumCoverView.h"

#include "nowplaying/PlayerViewPaint.h"
#include "nowplaying/RotationController.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumora {

AlbumCoverView::AlbumCoverView(RotationController &rotation, QWidget *parent) : QWidget(parent), m_rotation(rotation)
{
    setObjectName(QStringLiteral("albumCoverView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_resize.setDuration(300);
    m_resize.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_side = v.toDouble();
        update();
    });
    m_frames.setInterval(33);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
    connect(&rotation, &RotationController::changed, this, [this] {
        updateFrames();
        update();
    });
    m_source = defaultCoverImage(256);
}

void AlbumCoverView::setCover(const QImage &cover)
{
    const QImage next = cover.isNull() ? defaultCoverImage(256) : cover;
    // The key follows shared image data, so a copy of the current cover is skipped, while equal
    // pixels loaded separately count as new.
    if (next.cacheKey() == m_source.cacheKey())
        return;
    m_source = next;
    // Both caches are tested by size and not by source, so a new cover would keep showing the old
    // picture if they stayed.
    m_coverScaled = {};
    m_record = {};
    update();
}

void AlbumCoverView::setRoundStyle(bool round)
{
    if (round == m_round)
        return;
    m_round = round;
    m_coverScaled = {};
    m_record = {};
    m_side = targetSide();
    updateFrames();
    update();
}

double AlbumCoverView::targetSide() const
{
    if (height() <= 0)
        return 0;
    const double s = std::min(width(), height());
    // An area of 400 by 500 gives a record of 352 or a square of 328; an area smaller than the
    // margin gives 0, not a negative side.
    return m_round ? std::max(s - 48, 0.0) : std::max(s - 72, 0.0);
}

double AlbumCoverView::coverSide() const
{
    return m_side;
}

void AlbumCoverView::resizeEvent(QResizeEvent *)
{
    const double target = targetSide();
    // With no side to ease from, the first size is taken at once instead of growing from nothing.
    if (m_side == 0) {
        m_side = target;
        return;
    }
    m_resize.stop();
    // Starting from the side painted now, not the former target, avoids a jump when a new size
    // arrives in mid-ease.
    m_resize.setStartValue(m_side);
    m_resize.setEndValue(target);
    m_resize.start();
}

void AlbumCoverView::updateFrames()
{
    if (isVisible() && m_round && m_rotation.running())
        m_frames.start();
    else
        m_frames.stop();
}

void AlbumCoverView::showEvent(QShowEvent *)
{
    updateFrames();
}

void AlbumCoverView::hideEvent(QHideEvent *)
{
    m_frames.stop();
}

void AlbumCoverView::paintEvent(QPaintEvent *)
{
    if (m_side <= 1)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double x = m_side;
    if (!m_round) {
        const QRectF box(c.x() - x / 2, c.y() - x / 2, x, x);
        if (m_coverScaled.width() != int(x))
            m_coverScaled = squareCrop(m_source, int(x));
        // The shadow comes before the clip is set, which would cut off the strip showing 2 below
        // the box.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(box.translated(0, 2), 20, 20);
        QPainterPath clip;
        clip.addRoundedRect(box, 20, 20);
        p.setClipPath(clip);
        p.drawImage(box, m_coverScaled);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const int side = int(std::ceil(x + 20)); // room for the shadow round the rim
    // Each step of a resize changes the side and rebuilds the record; a plain turn passes these
    // tests and reuses it.
    if (m_record.isNull() || m_recordSide != x || m_record.devicePixelRatio() != dpr) {
        m_record = recordImage(x, dpr);
        m_recordSide = x;
    }
    p.translate(c);
    p.rotate(m_rotation.turn() * 360.0);
    p.drawImage(QPointF(-side / 2.0, -side / 2.0), m_record);
}

// For a side of 300 the canvas is 320, the disc 280 and the cover 196. The widest shadow ring has
// radius 148, just inside the rim's 150.
QImage AlbumCoverView::recordImage(double x, qreal dpr)
{
    const int side = int(std::ceil(x + 20));
    // Allocated in device pixels, with the ratio set before painting so the drawing stays in
    // logical units: 320 units take 640 pixels at a ratio of 2.
    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c(side / 2.0, side / 2.0);
    const double d = std::max(x - 20, 0.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x4DFFFFFF));
    p.drawEllipse(c, x / 2, x / 2);
    // The shadow under the record.
    for (int i = 8; i > 0; i -= 2) {
        p.setBrush(QColor(0, 0, 0, 0x42 / 4));
        p.drawEllipse(c, d / 2 + i, d / 2 + i);
    }
    const int coverSide = int(d * 0.7);
    if (m_coverScaled.width() != coverSide)
        m_coverScaled = squareCrop(m_source, coverSide);
    if (m_disc.width() != int(d))
        m_disc = discOverlayImage(int(d));
    p.save();
    QPainterPath clip;
    clip.addEllipse(c, coverSide / 2.0, coverSide / 2.0);
    p.setClipPath(clip);
    p.fillRect(QRectF(c.x() - coverSide / 2.0, c.y() - coverSide / 2.0, coverSide, coverSide), Qt::white);
    p.drawImage(QPointF(c.x() - coverSide / 2.0, c.y() - coverSide / 2.0), m_coverScaled);
    p.restore();
    p.drawImage(QPointF(c.x() - d / 2, c.y() - d / 2), m_disc);
    return image;
}

} // namespace lumora
