/*
 * Measures a text with a QTextDocument and, when it is wider than the widget, slides it left by
 * animating m_offset from 0 to a target. A change of text, width or font goes through measure(),
 * which updates widths and centring and arms a delayed startPass(). Painting only reads the
 * results: m_leading and m_offset place the text, and an overflowing one is drawn twice.
 */
#include "nowplaying/MarqueeText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

namespace lumora {

MarqueeText::MarqueeText(Options options, QWidget *parent) : QWidget(parent), m_options(options)
{
    setFixedHeight(options.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_color = palette().color(QPalette::WindowText);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toDouble();
        // The seamless snap: at textWidth + gap the copy stands where the text began.
        if (m_offset >= m_textWidth + m_options.gap) {
            m_offset = 0;
            m_animation.stop();
        }
        update();
    });
    m_doc = new QTextDocument(this);
    m_doc->setDocumentMargin(0);
}

// For a text of 300 in a box of 200 with gap 10, a loop runs to 310 and a single run to 100. The
// latter stays short of text + gap, so the snap in the constructor never fires and the end remains
// in view.
double MarqueeText::passTarget(double textWidth, double boxWidth, bool loop, double gap)
{
    return loop ? textWidth + gap : textWidth - boxWidth;
}

int MarqueeText::passDurationMs(double target, double velocity)
{
    if (velocity <= 0)
        return 0;
    // A target of 200 at velocity 40 gives 200 / 68.8 s, so 2906 ms.
    return int(std::floor(target / (velocity * 1.72) * 1000.0));
}

void MarqueeText::setText(const QString &text, bool rich)
{
    if (text == m_text && rich == m_rich)
        return;
    m_text = text;
    m_rich = rich;
    measure();
    update();
}

void MarqueeText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize MarqueeText::sizeHint() const
{
    return {int(std::ceil(m_textWidth)), m_options.height};
}

QSize MarqueeText::minimumSizeHint() const
{
    return {0, m_options.height};
}

void MarqueeText::measure()
{
    m_doc->setDefaultFont(font());
    if (m_rich)
        m_doc->setHtml(m_text);
    else
        m_doc->setPlainText(m_text);
    // A width of -1 turns wrapping off, so idealWidth() is that of the unwrapped text.
    m_doc->setTextWidth(-1);
    const double w = m_doc->idealWidth();
    m_boxWidth = width();
    if (w == m_textWidth && !m_text.isEmpty()) {
        // Same width: the pass of the last change stands; only the centring may move.
    } else {
        m_textWidth = w;
        m_animation.stop();
        m_offset = 0;
    }
    m_leading = (!m_options.centreWhenFits || m_textWidth >= m_boxWidth) ? 0 : (m_boxWidth - m_textWidth) / 2;
    m_overflowing = m_textWidth > m_boxWidth;
    updateGeometry();
    // Every call arms a new start, even when the running pass was kept. After several quick
    // changes only the timer holding the latest number gets through, so the delay counts from the
    // last change.
    const quint64 generation = ++m_generation;
    QPointer<MarqueeText> self(this);
    QTimer::singleShot(m_options.startDelay, this, [self, generation] {
        if (self && generation == self->m_generation)
            self->startPass();
    });
}

void MarqueeText::startPass()
{
    // A widget that is hidden when the delay ends gets no pass from that timer.
    if (!m_overflowing || !isVisible())
        return;
    const double target = passTarget(m_textWidth, m_boxWidth, m_options.loop, m_options.gap);
    m_animation.stop();
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(target);
    // passDurationMs() gives 0 for a velocity of zero or less; the floor of 1 ms then ends the
    // pass almost at once.
    m_animation.setDuration(std::max(1, passDurationMs(target, m_options.velocity)));
    m_animation.start();
}

void MarqueeText::resizeEvent(QResizeEvent *)
{
    if (width() != m_boxWidth)
        measure();
}

void MarqueeText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        measure();
    QWidget::changeEvent(event);
}

void MarqueeText::drawText(QPainter &p, double x)
{
    const double y = (height() - m_doc->size().height()) / 2;
    p.save();
    p.translate(x, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, m_color);
    m_doc->documentLayout()->draw(&p, ctx);
    p.restore();
}

void MarqueeText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setClipRect(rect());
    const double x = m_leading - m_offset;
    drawText(p, x);
    // While overflowing, m_leading is 0, so at offset text + gap the copy stands exactly at x = 0.
    // Without loop it ends at box + gap, outside the clip.
    if (m_overflowing) {
        // The copy follows after the blank of max(box - text, 0) + gap.
        const double copyX = x + m_textWidth + std::max(m_boxWidth - m_textWidth, 0.0) + m_options.gap;
        drawText(p, copyX);
    }
}

} // namespace lumora
