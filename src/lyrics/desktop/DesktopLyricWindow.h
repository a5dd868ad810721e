#pragma once

#include "lyrics/desktop/DesktopLyricMessage.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRasterWindow>
#include <QTimer>

#include <functional>

namespace lumora {

// Draws a frame of the desktop lyric onto a surface of the screen's size: the
// two lines centred, bold, in the chosen colour, each scrolling sideways when
// it is wider than the space between the 48 px insets. A thin dark outline
// keeps white text readable over a light desktop.
class DesktopLyricPainter {
public:
    static constexpr double kInset = 48;
    static constexpr double kVelocity = 40; // px a second
    static constexpr double kGap = 10;
    static constexpr qint64 kStartDelayMs = 1000;

    // `elapsedMs`: time since each line's text last changed.
    void paint(QPainter &p, const DesktopLyricFrame &frame, QSizeF surface, qint64 elapsedFirstMs,
               qint64 elapsedSecondMs) const;
    // The area a frame covers (its two line strips), for the window's input and shape mask.
    static QRectF linesRect(const DesktopLyricFrame &frame, QSizeF surface);
    // Whether a line this wide scrolls in a surface this wide.
    static bool overflows(const DesktopLyricFrame &frame, const QString &text, double surfaceWidth);
};

// The floating window of the overlay instance: frameless, always on top,
// transparent to input, covering the screen. Where the display has no
// compositor, a shape mask cut from the glyphs keeps the rest of the desktop
// visible.
class DesktopLyricWindow : public QRasterWindow {
    Q_OBJECT
public:
    explicit DesktopLyricWindow(bool chinese);

    // A message line; false when it was not a JSON object.
    bool applyLine(const QByteArray &line);
    const DesktopLyricReducer &reducer() const { return m_reducer; }
    DesktopLyricFrame frame() const;
    // Called after each painted frame (the diagnostic reports).
    std::function<void()> framePainted;
    // The last frame as an image (tests and screenshots).
    QImage render(QSize size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void updateMask();

    bool m_chinese;
    DesktopLyricReducer m_reducer;
    DesktopLyricPainter m_painter;
    QString m_first, m_second;
    QElapsedTimer m_firstSince, m_secondSince;
    QTimer m_marquee;
    bool m_useMask = true;
};

} // namespace lumora
