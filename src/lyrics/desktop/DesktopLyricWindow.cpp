/*
 * Draws the lyric frame as outlined text in a frameless window that stays on top and lets input
 * through. applyLine() updates the reducer, then refresh() compares the new texts with the last
 * ones, restarts their scroll clocks, runs or stops the marquee timer and shows or hides the
 * window. Screen, shape mask and render() all use the same painter and the same two clocks, so the
 * mask follows the scrolling glyphs.
 */
#include "lyrics/desktop/DesktopLyricWindow.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace lumora {

namespace {

QFont lyricFont(double size)
{
    QFont f;
    // Qt wants a pixel size above zero, so a size of 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(QFont::Bold);
    return f;
}

// How far a scrolling line has moved: still for the start delay, then at
// the velocity until its copy (one gap behind) stands where it began.
double marqueeShift(double textWidth, qint64 elapsedMs)
{
    const qint64 moving = elapsedMs - DesktopLyricPainter::kStartDelayMs;
    if (moving <= 0)
        return 0;
    // One round is the text plus the gap. At its end the copy stands exactly where the text began,
    // so the wrap to 0 can't be seen.
    const double loop = textWidth + DesktopLyricPainter::kGap;
    return std::fmod(moving / 1000.0 * DesktopLyricPainter::kVelocity, loop);
}

} // namespace

bool DesktopLyricPainter::overflows(const DesktopLyricFrame &frame, const QString &text, double surfaceWidth)
{
    // The same limit as in paint(), so the timer runs for just those lines that are drawn
    // scrolling.
    return QFontMetricsF(lyricFont(frame.textSize)).horizontalAdvance(text) > surfaceWidth - 2 * kInset;
}

QRectF DesktopLyricPainter::linesRect(const DesktopLyricFrame &frame, QSizeF surface)
{
    if (!frame.visible)
        return {};
    const int lines = frame.second ? 2 : 1;
    return {kInset, frame.top, surface.width() - 2 * kInset, lines * frame.lineHeight};
}

void DesktopLyricPainter::paint(QPainter &p, const DesktopLyricFrame &frame, QSizeF surface, qint64 elapsedFirstMs,
                                qint64 elapsedSecondMs) const
{
    if (!frame.visible)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = lyricFont(frame.textSize);
    const QFontMetricsF m(font);
    const double boxWidth = surface.width() - 2 * kInset;
    // The outline fades with the text: alpha 170 for an opaque colour, about 85 at half opacity.
    QColor outline(0, 0, 0, int(170 * frame.colour.alphaF()));
    // A dark text gets a light outline instead.
    if (frame.colour.lightnessF() < 0.45)
        outline = QColor(255, 255, 255, int(140 * frame.colour.alphaF()));
    auto drawLine = [&](const QString &text, double top, qint64 elapsed) {
        const double width = m.horizontalAdvance(text);
        // Centres ascent plus descent in the line. With height 34, ascent 16 and descent 4 the
        // baseline is 23 below the top, which leaves 7 free above and below the text.
        const double baseline = top + (frame.lineHeight + m.ascent() - m.descent()) / 2;
        p.save();
        // Keeps a scrolling line inside the insets; save() and restore() stop this clip from
        // cutting the second line.
        p.setClipRect(QRectF(kInset, top, boxWidth, frame.lineHeight));
        QPainterPath path;
        if (width <= boxWidth) {
            path.addText(kInset + (boxWidth - width) / 2, baseline, font, text);
        } else {
            const double x = kInset - marqueeShift(width, elapsed);
            path.addText(x, baseline, font, text);
            path.addText(x + width + kGap, baseline, font, text);
        }
        // The outline goes first. Its 3 px pen is centred on the glyph edge, and the fill then
        // covers the inner half, leaving about 1.5 px around the letters.
        p.setPen(QPen(outline, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(frame.colour);
        p.drawPath(path);
        p.restore();
    };
    drawLine(frame.first, frame.top, elapsedFirstMs);
    if (frame.second)
        drawLine(*frame.second, frame.top + frame.lineHeight, elapsedSecondMs);
}

DesktopLyricWindow::DesktopLyricWindow(bool chinese) : m_chinese(chinese)
{
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus | Qt::Tool);
    QSurfaceFormat format = this->format();
    // The alpha channel lets the desktop show through around the text. A format only takes effect
    // if set before the native window is created, hence here.
    format.setAlphaBufferSize(8);
    setFormat(format);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // Offscreen (tests) there is nothing to cut a shape for.
    m_useMask = QGuiApplication::platformName() == QLatin1String("xcb");
    // About 60 steps a second. The mask is renewed with each step, or the moving glyphs would be
    // cut by their old shape.
    m_marquee.setInterval(16);
    connect(&m_marquee, &QTimer::timeout, this, [this] {
        updateMask();
        update();
    });
    // Started here because refresh() only restarts a clock when its text changes, and painting
    // reads both.
    m_firstSince.start();
    m_secondSince.start();
}

DesktopLyricFrame DesktopLyricWindow::frame() const
{
    return desktopLyricFrame(m_reducer, QSizeF(size()), m_chinese);
}

bool DesktopLyricWindow::applyLine(const QByteArray &line)
{
    if (!m_reducer.applyLine(line))
        return false;
    refresh();
    return true;
}

void DesktopLyricWindow::refresh()
{
    const DesktopLyricFrame f = frame();
    // Only a changed text starts its scroll anew; a message with just new flags or colours leaves
    // the line moving from where it is.
    if (f.first != m_first) {
        m_first = f.first;
        m_firstSince.restart();
    }
    const QString second = f.second.value_or(QString());
    if (second != m_second) {
        m_second = second;
        m_secondSince.restart();
    }
    const bool scrolls = f.visible && (DesktopLyricPainter::overflows(f, m_first, width()) ||
                                       (f.second && DesktopLyricPainter::overflows(f, m_second, width())));
    // Starting a running QTimer resets its interval, so messages in quick succession could hold
    // back the next step.
    if (scrolls && !m_marquee.isActive())
        m_marquee.start();
    else if (!scrolls)
        m_marquee.stop();
    // Nothing to draw: no window at all, so not even a pixel of it covers the desktop.
    if (!f.visible) {
        if (isVisible())
            hide();
        return;
    }
    // Shaped before show(), so the window doesn't first appear with an outdated shape.
    updateMask();
    if (!isVisible())
        show();
    update();
}

void DesktopLyricWindow::updateMask()
{
    if (!m_useMask)
        return;
    const DesktopLyricFrame f = frame();
    const QRect strip = DesktopLyricPainter::linesRect(f, QSizeF(size())).toAlignedRect();
    if (strip.isEmpty())
        return;
    QImage glyphs(strip.size(), QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter p(&glyphs);
        // The painter works in window coordinates but the image covers only the strip, so drawing
        // is shifted by its corner and the region is shifted back below.
        p.translate(-strip.topLeft());
        m_painter.paint(p, f, QSizeF(size()), m_firstSince.elapsed(), m_secondSince.elapsed());
    }
    // Threshold dithering makes each pixel fully in or out by its alpha, without a scattered
    // pattern at soft edges.
    QRegion region(QBitmap::fromImage(glyphs.createAlphaMask(Qt::ThresholdAlphaDither)));
    region.translate(strip.topLeft());
    // An empty region would mean no mask at all and give the window its full rectangle, so a blank
    // frame keeps the last shape.
    if (!region.isEmpty())
        setMask(region);
}

QImage DesktopLyricWindow::render(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The frame is worked out for the size asked for, not the window's own, as position and
    // overflow depend on it.
    m_painter.paint(p, desktopLyricFrame(m_reducer, QSizeF(size), m_chinese), QSizeF(size), m_firstSince.elapsed(),
                    m_secondSince.elapsed());
    return image;
}

void DesktopLyricWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Source mode replaces the old pixels with transparent ones. Under SourceOver a transparent
    // fill changes nothing, and earlier glyphs would stay visible.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(), size()), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.paint(p, frame(), QSizeF(size()), m_firstSince.elapsed(), m_secondSince.elapsed());
    if (framePainted)
        framePainted();
}

} // namespace lumora
