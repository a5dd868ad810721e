/*
 * Stacks timed lyric lines in content coordinates and scrolls them so that the current one sits at
 * the vertical centre of the widget. A new model, style or width goes through relayout(), which
 * measures each line in both fonts, while a progress change only restacks the measured blocks in
 * placeLines(). The shared state is m_scroll: the frame timer eases it towards targetScroll(), and
 * a drag or wheel turn takes it over by setting m_selecting. The hold timer or the play button
 * hands it back. With an empty model the same m_scroll moves the plain text instead.
 */
#include "nowplaying/LyricView.h"

#include "nowplaying/NowPlayingColors.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

constexpr int kSideInset = 16;
constexpr int kTextFlags = Qt::TextWordWrap;
constexpr double kTranslationScale = 0.85;
constexpr auto kSelectionHoldMs = 3000;

QFont sizedFont(double size, bool bold)
{
    // A QFont needs a pixel size above zero, hence the floor of 1. Sizes are rounded to whole
    // pixels: a translation at 14 * 0.85 = 11.9 becomes 12.
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

double wrappedHeight(const QFontMetricsF &m, double width, const QString &text)
{
    // The box is far taller than a lyric line needs, so the width alone decides where the text
    // wraps. The wrap flag has to match the one used in paintLines(), or measured and painted
    // heights drift apart.
    return m.boundingRect(QRectF(0, 0, width, 1e6), kTextFlags, text).height();
}

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

LyricViewStyle initLyricViewStyle(double baseSize, std::optional<qint64> playingLyricColor, const QColor &primary)
{
    LyricViewStyle s;
    s.baseSize = baseSize;
    s.currentSize = baseSize + 2;
    s.otherSize = baseSize - 2;
    // The low 32 bits are read as alpha, red, green, blue. Alpha counts: 0xFF112233 is opaque,
    // while 0x00112233 would be invisible.
    s.currentColour = playingLyricColor ? QColor::fromRgba(QRgb(quint32(*playingLyricColor))) : primary;
    s.otherColour = QColor::fromRgba(0xFFFFFFFF);
    return s;
}

qint64 lyricViewProgress(qint64 positionMs, qint64 offsetMs) { return std::max<qint64>(0, positionMs + offsetMs); }

// The offset has the opposite sign to lyricViewProgress(). A start of 65000 with offset 500 gives
// 64500 / 1000 = 64 s, so "01:04". Minutes do not roll over into hours: 3725000 with no offset
// gives "62:05".
QString lyricSelectionTimeText(qint64 lineStartMs, qint64 offsetMs)
{
    const qint64 seconds = std::max<qint64>(0, lineStartMs - offsetMs) / 1000;
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

LyricView::LyricView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lyricView"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, &LyricView::stepScroll);
    m_selectionEnd.setSingleShot(true);
    m_selectionEnd.setInterval(kSelectionHoldMs);
    connect(&m_selectionEnd, &QTimer::timeout, this, [this] {
        // Selection has to be cleared before the frame timer runs, because stepScroll() stops the
        // timer as long as m_selecting is set.
        m_selecting = false;
        m_selected = -1;
        if (m_animated)
            m_frame.start();
        else
            m_scroll = targetScroll();
        update();
    });
    // Builds the four fonts from the default style, so the view can measure text before a caller
    // sets a style.
    setLyricStyle(m_style);
}

void LyricView::setModel(const LyricModel &model)
{
    m_model = model;
    // Forgetting the old index makes setProgress() below treat the line as changed even when the
    // new lyric lands on the same number.
    m_current = -1;
    m_selecting = false;
    m_selected = -1;
    // No real width equals -1, so this forces relayout() past its early return. Whatever changes
    // text or fonts needs the same reset.
    m_laidWidth = -1;
    relayout();
    setProgress(m_progress);
    // A new lyric appears at its place at once instead of gliding there from the scroll position
    // of the previous one.
    m_scroll = targetScroll();
    update();
}

void LyricView::setLyricStyle(const LyricViewStyle &style)
{
    m_style = style;
    m_otherFont = sizedFont(style.otherSize, false);
    m_currentFont = sizedFont(style.currentSize, true);
    m_otherTrFont = sizedFont(style.otherSize * kTranslationScale, false);
    m_currentTrFont = sizedFont(style.currentSize * kTranslationScale, false);
    m_laidWidth = -1;
    relayout();
    update();
}

void LyricView::setProgress(qint64 progressMs)
{
    m_progress = progressMs;
    // A negative answer from lineAt() is raised to 0, so the first line is already current before
    // its start time. Only an empty model yields -1.
    const int index = m_model.isEmpty() ? -1 : std::max(0, m_model.lineAt(progressMs));
    if (index == m_current)
        return;
    m_current = index;
    // The current line uses its larger height, so a change of index shifts the tops of the lines
    // below it. This must come before targetScroll() is read.
    placeLines();
    // During a selection the scroll belongs to the user; the end of the selection catches up with
    // the line reached by then. A hidden view jumps rather than running the timer.
    if (!m_selecting) {
        if (m_animated && isVisible())
            m_frame.start();
        else
            m_scroll = targetScroll();
    }
    update();
}

void LyricView::setOffset(qint64 offsetMs)
{
    m_offset = offsetMs;
    if (m_selecting)
        update();
}

void LyricView::setAccentColour(std::optional<QColor> accent)
{
    m_accent = std::move(accent);
    update();
}

void LyricView::setPlainText(const QString &text)
{
    m_plain = text;
    update();
}

void LyricView::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    update();
}

QString LyricView::selectionTimeText() const
{
    if (m_selected < 0 || m_selected >= m_model.size())
        return {};
    return lyricSelectionTimeText(m_model.lines().at(m_selected).startMs, m_offset);
}

// Shared by painting and hit testing, so both agree on the place. In a 300 x 200 view the button
// starts at x = 300 - 16 - 32 = 252, y = 84.
QRect LyricView::playButtonRect() const { return {width() - kSideInset - 32, height() / 2 - 16, 32, 32}; }

// A positive `dy` pulls the content down, so m_scroll falls. The hold timer is stopped so that the
// selection cannot expire mid-drag; callers start it again through endSelectionSoon().
void LyricView::dragBy(double dy)
{
    if (m_model.isEmpty())
        return;
    m_frame.stop();
    m_selectionEnd.stop();
    m_selecting = true;
    // The limits let the top of the first line and the bottom of the last one reach the centre:
    // content 1000 high in a view of 400 scrolls from -200 to 800.
    m_scroll = std::clamp(m_scroll - dy, -height() / 2.0, std::max(0.0, m_contentHeight - height() / 2.0));
    m_selected = lineAtContentY(m_scroll + height() / 2.0);
    update();
}

void LyricView::playSelected()
{
    if (!m_selecting || m_selected < 0 || m_selected >= m_model.size())
        return;
    const qint64 start = m_model.lines().at(m_selected).startMs;
    // The selection is dropped before the signal goes out, so a slot that calls setProgress()
    // straight away can already move the scroll. The start time was read first because m_selected
    // is lost here.
    m_selectionEnd.stop();
    m_selecting = false;
    m_selected = -1;
    Q_EMIT seekRequested(start);
    if (m_animated)
        m_frame.start();
    else
        m_scroll = targetScroll();
    update();
}

// Measures both sizes of each line up front, so that a change of current line needs no text
// measuring. The width check makes the call from paintEvent() cheap.
void LyricView::relayout()
{
    if (m_laidWidth == width())
        return;
    m_laidWidth = width();
    const double w = std::max(10, width() - 2 * kSideInset);
    const QFontMetricsF other(m_otherFont), current(m_currentFont), otherTr(m_otherTrFont),
        currentTr(m_currentTrFont);
    m_laid.clear();
    m_laid.reserve(m_model.size());
    for (const LyricLine &line : m_model.lines()) {
        Laid l;
        l.textOther = wrappedHeight(other, w, line.text);
        l.textCurrent = wrappedHeight(current, w, line.text);
        l.otherHeight = l.textOther;
        l.currentHeight = l.textCurrent;
        // A blank translation takes no space; paintLines() repeats this test and must stay in
        // step. With the default style the space above a translation is 14 * 0.5 = 7 px, or 9 px
        // in the current line.
        if (line.translation && !line.translation->trimmed().isEmpty()) {
            l.otherHeight += m_style.otherSize * m_style.lineSpacingRatio + wrappedHeight(otherTr, w, *line.translation);
            l.currentHeight +=
                m_style.currentSize * m_style.lineSpacingRatio + wrappedHeight(currentTr, w, *line.translation);
        }
        m_laid.push_back(l);
    }
    placeLines();
}

void LyricView::placeLines()
{
    m_top.resize(m_laid.size());
    double y = 0;
    for (int i = 0; i < m_laid.size(); ++i) {
        m_top[i] = y;
        y += blockHeight(i) + m_style.lineGap;
    }
    // The gap added after the last line is taken off again: two blocks of 20 with a gap of 25 have
    // tops 0 and 45 and a height of 65. With no lines the result would be negative, hence the
    // floor.
    m_contentHeight = std::max(0.0, y - m_style.lineGap);
}

double LyricView::blockHeight(int index) const
{
    const Laid &l = m_laid.at(index);
    return index == m_current ? l.currentHeight : l.otherHeight;
}

double LyricView::centreOf(int index) const
{
    if (index < 0 || index >= m_top.size())
        return 0;
    return m_top.at(index) + blockHeight(index) / 2;
}

int LyricView::lineAtContentY(double y) const
{
    if (m_top.isEmpty())
        return -1;
    // The last line whose top lies above y, taking half the gap above each line as its own.
    const auto it = std::upper_bound(m_top.cbegin(), m_top.cend(), y + m_style.lineGap / 2);
    return std::max(0, int(it - m_top.cbegin()) - 1);
}

// The result may be negative: a first line centred at 10 in a view of 400 needs -190, which leaves
// blank space above it.
double LyricView::targetScroll() const
{
    if (m_current < 0)
        return -height() / 2.0;
    return centreOf(m_current) - height() / 2.0;
}

// Each tick covers 18% of the remaining way, so 100 px shrink to 82, then 67.24. The target is
// read afresh every time, so a line change in mid-glide simply bends the movement. Below half a
// pixel it snaps, as the steps alone would never arrive.
void LyricView::stepScroll()
{
    if (m_selecting) {
        m_frame.stop();
        return;
    }
    const double target = targetScroll();
    const double diff = target - m_scroll;
    if (std::abs(diff) < 0.5) {
        m_scroll = target;
        m_frame.stop();
    } else {
        m_scroll += diff * 0.18;
    }
    update();
}

// Starting a running QTimer restarts it, so each wheel turn or release renews the full hold time.
void LyricView::endSelectionSoon() { m_selectionEnd.start(); }

void LyricView::resizeEvent(QResizeEvent *)
{
    relayout();
    // The target depends on the height too, so it is recomputed even when relayout() found the
    // width unchanged.
    if (!m_selecting)
        m_scroll = targetScroll();
}

void LyricView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_model.isEmpty()) {
        paintPlain(p);
        return;
    }
    relayout();
    paintLines(p);
    if (m_selecting)
        paintSelection(p);
}

void LyricView::paintLines(QPainter &p)
{
    const double h = height();
    const double w = width() - 2 * kSideInset;
    const double edge = h * 0.25;
    const int first = lineAtContentY(m_scroll - m_style.lineGap);
    const auto &lines = m_model.lines();
    for (int i = std::max(0, first); i < lines.size(); ++i) {
        const double top = m_top.at(i) - m_scroll;
        if (top > h)
            break;
        const double block = blockHeight(i);
        if (top + block < 0)
            continue;
        const double mid = top + block / 2;
        // Opacity follows the middle of the block across the outer quarters: in a view of 400 the
        // edge is 100, so a middle at y = 25 gives 0.25. A block whose middle is outside the view
        // is skipped, even if part of it would still show.
        double alpha = 1;
        if (mid < edge)
            alpha = std::max(0.0, mid / edge);
        else if (mid > h - edge)
            alpha = std::max(0.0, (h - mid) / edge);
        if (alpha <= 0)
            continue;
        p.setOpacity(alpha);
        const bool current = i == m_current;
        const Laid &l = m_laid.at(i);
        // Only the horizontal part of the style's alignment is used, because the vertical place
        // comes from m_top.
        const int align = int(m_style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | kTextFlags;
        p.setFont(current ? m_currentFont : m_otherFont);
        QColor colour = current ? m_style.currentColour : m_style.otherColour;
        if (!current)
            colour.setAlphaF(colour.alphaF() * 0.6);
        p.setPen(colour);
        const double textH = current ? l.textCurrent : l.textOther;
        p.drawText(QRectF(kSideInset, top, w, textH), align, lines.at(i).text);
        if (lines.at(i).translation && !lines.at(i).translation->trimmed().isEmpty()) {
            const double size = current ? m_style.currentSize : m_style.otherSize;
            p.setFont(current ? m_currentTrFont : m_otherTrFont);
            p.drawText(QRectF(kSideInset, top + textH + size * m_style.lineSpacingRatio, w, block), align,
                       *lines.at(i).translation);
        }
    }
    // paintSelection() uses the same painter next and would otherwise inherit the fade of the last
    // line.
    p.setOpacity(1);
}

void LyricView::paintPlain(QPainter &p)
{
    const bool plain = !m_plain.trimmed().isEmpty();
    const QString text = plain ? m_plain : m_placeholder;
    QFont font = m_otherFont;
    if (!plain)
        font = sizedFont(m_style.baseSize, false);
    p.setFont(font);
    p.setPen(m_style.otherColour);
    const QRectF box(kSideInset, 0, width() - 2 * kSideInset, height());
    if (!plain) {
        p.drawText(box, Qt::AlignCenter | kTextFlags, text);
        return;
    }
    // Centred lines 1.6 times the text high, scrolled by a drag when taller than the view.
    const QFontMetricsF m(font);
    const double lineH = font.pixelSize() * 1.6;
    const QStringList rows = text.split(QLatin1Char('\n'));
    const double total = rows.size() * lineH;
    // Ten rows at font size 14 are 224 high and start at 88 in a view of 400. Taller text starts
    // at minus the scroll, and this branch guarantees the clamp a valid range.
    double y = total < height() ? (height() - total) / 2 : -std::clamp(m_scroll, 0.0, total - height());
    for (const QString &row : rows) {
        if (y + lineH >= 0 && y <= height())
            p.drawText(QRectF(box.left(), y, box.width(), lineH), Qt::AlignCenter, m.elidedText(row, Qt::ElideRight, box.width()));
        y += lineH;
    }
}

void LyricView::paintSelection(QPainter &p)
{
    const QColor accent = colorWithLightness(m_accent.value_or(QColor(Qt::white)), 0.8);
    const double cy = height() / 2.0;
    QFont f;
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(accent);
    const QString time = selectionTimeText();
    const QRectF timeBox(kSideInset, cy - 10, 48, 20);
    p.drawText(timeBox, Qt::AlignLeft | Qt::AlignVCenter, time);
    const QRect play = playButtonRect();
    QPen divider(QColor(255, 255, 255, 90));
    divider.setWidthF(1);
    divider.setStyle(Qt::DashLine);
    p.setPen(divider);
    p.drawLine(QPointF(timeBox.right() + 6, cy), QPointF(play.left() - 8, cy));
    QPainterPath triangle;
    const QPointF c = QRectF(play).center();
    // The tip reaches 9 px right but the base only 6 px left, which puts the triangle's centre of
    // mass within 1 px of the button's centre.
    triangle.moveTo(c.x() - 6, c.y() - 8);
    triangle.lineTo(c.x() + 9, c.y());
    triangle.lineTo(c.x() - 6, c.y() + 8);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPath(triangle);
}

void LyricView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressY = event->position().y();
    m_pressScroll = m_scroll;
    // The button counts only while it is shown, with 8 px of slack on each side. playSelected()
    // checks m_selecting again, since the hold timer can fire between press and release.
    m_pressOnPlay = m_selecting && playButtonRect().adjusted(-8, -8, 8, 8).contains(event->position().toPoint());
}

void LyricView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_pressOnPlay)
        return;
    const double dy = event->position().y() - m_pressY;
    // Movement under 4 px is taken as a click and does not open a selection; once one is open,
    // every movement drags.
    if (!m_selecting && std::abs(dy) < 4)
        return;
    if (m_model.isEmpty()) {
        m_scroll = m_pressScroll - dy;
        update();
        return;
    }
    // `dy` is the whole distance since the press, so the scroll goes back to its pressed value
    // first. Without this, moves to 5 and then 10 px would add up to 15.
    m_scroll = m_pressScroll;
    dragBy(dy);
}

void LyricView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (m_pressOnPlay && playButtonRect().adjusted(-8, -8, 8, 8).contains(event->position().toPoint())) {
        playSelected();
        return;
    }
    if (m_selecting)
        endSelectionSoon();
}

void LyricView::wheelEvent(QWheelEvent *event)
{
    if (m_model.isEmpty()) {
        m_scroll -= event->angleDelta().y() / 4.0;
        update();
        return;
    }
    // A usual wheel notch reports 120, which makes 30 px. No release follows a wheel turn, so the
    // hold timer is started right here.
    dragBy(event->angleDelta().y() / 4.0);
    endSelectionSoon();
}

} // namespace lumora
