/*
 * Shows playback progress and turns a left-button drag into one seek at its end. While dragging,
 * m_dragMs stands in for the playback position, so updates through setPosition do not move the
 * thumb. trackRect gives painting and mouse handling the same geometry, and the release hands the
 * chosen time to onSeek.
 */
#include "nowplaying/SeekBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace lumora {

SeekBar::SeekBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("seekBar"));
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
}

QString SeekBar::timeText(std::chrono::milliseconds ms)
{
    // Seconds are cut, not rounded, and kept from going below zero: 3723000 ms gives 1:02:03,
    // 65000 ms gives 01:05.
    const qint64 s = std::max<qint64>(0, ms.count() / 1000);
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10,
                                                                                                    QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void SeekBar::setPosition(const PositionInfo &position)
{
    if (position == m_position)
        return;
    m_position = position;
    update();
}

void SeekBar::setThumbColour(const QColor &colour)
{
    if (colour == m_thumb)
        return;
    m_thumb = colour;
    update();
}

QRectF SeekBar::trackRect() const
{
    // The side margins of 10 leave room at both ends for the thumb, whose radius is 7.
    return {10, 10, std::max(0.0, width() - 20.0), 5};
}

qint64 SeekBar::positionAt(double x) const
{
    const QRectF t = trackRect();
    // In a bar 300 px wide the track runs from 10 to 290, so x 150 gives 0.5, or 100000 ms of a
    // 200000 ms song. Points beyond the ends clamp to them.
    const double f = t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0;
    return qint64(f * double(m_position.duration.count()));
}

void SeekBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF t = trackRect();
    const double total = double(m_position.duration.count());
    // A total of zero puts everything at the left end instead of dividing by zero.
    auto at = [&](qint64 ms) { return total > 0 ? std::clamp(double(ms) / total, 0.0, 1.0) * t.width() : 0.0; };
    const qint64 shown = m_dragging ? m_dragMs : m_position.position.count();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x3DFFFFFF));
    p.drawRoundedRect(t, 2.5, 2.5);
    p.setBrush(QColor::fromRgba(0x62FFFFFF));
    // The bars all start at the left end and paint over each other, so progress has to come after
    // the buffered range.
    p.drawRoundedRect(QRectF(t.left(), t.top(), at(m_position.bufferedPosition.count()), t.height()), 2.5, 2.5);
    p.setBrush(Qt::white);
    const double px = at(shown);
    p.drawRoundedRect(QRectF(t.left(), t.top(), px, t.height()), 2.5, 2.5);
    const QPointF thumb(t.left() + px, t.center().y());
    if (m_dragging) {
        QRadialGradient glow(thumb, 20);
        glow.setColorAt(0, QColor(255, 255, 255, 60));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(thumb, 20, 20);
    }
    p.setBrush(m_thumb);
    p.drawEllipse(thumb, 7, 7);

    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor::fromRgba(0x8AFFFFFF));
    const QRectF labels(t.left() - 4, t.bottom() + 8, t.width() + 8, 16);
    p.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, timeText(std::chrono::milliseconds(shown)));
    p.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, timeText(m_position.duration));
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // Without a duration a point maps to no time, so the press starts no drag, and move and
    // release then do nothing.
    if (!m_seekable || event->button() != Qt::LeftButton || m_position.duration.count() <= 0)
        return;
    m_dragging = true;
    m_dragMs = positionAt(event->position().x());
    update();
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragMs = positionAt(event->position().x());
    update();
}

void SeekBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_dragMs = positionAt(event->position().x());
    // Storing the target keeps the thumb where it was dropped until the next setPosition;
    // otherwise the old position would show again at once.
    m_position.position = std::chrono::milliseconds(m_dragMs);
    if (onSeek)
        onSeek(m_dragMs);
    update();
}

} // namespace lumora
