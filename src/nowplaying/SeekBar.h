#pragma once

#include "playback/PlayerEvent.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace lumora {

// The now-playing seek bar: base, buffered range and progress on a 5 px
// track with round ends, a 10 px thumb with a glow, and the time labels
// under its ends. A tap or a drag seeks when it ends.
class SeekBar : public QWidget {
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);

    void setPosition(const PositionInfo &position);
    void setThumbColour(const QColor &colour);
    void setSeekable(bool on) { m_seekable = on; }
    std::function<void(qint64 positionMs)> onSeek;

    PositionInfo position() const { return m_position; }
    static QString timeText(std::chrono::milliseconds ms);
    QSize sizeHint() const override { return {300, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF trackRect() const;
    qint64 positionAt(double x) const;

    PositionInfo m_position;
    QColor m_thumb = Qt::white;
    bool m_seekable = true;
    bool m_dragging = false;
    qint64 m_dragMs = 0;
};

} // namespace lumora
