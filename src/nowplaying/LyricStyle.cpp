/*
 * Holds the lyric size and colour tables, a paged strip of colour circles and a preview of a lyric
 * style. In the strip, drags and the page animation both write one fractional page position, and
 * circleCentre() turns it into the coordinates used for painting and for hit testing, so what is
 * drawn and what is tapped agree. A press records its circle and position; the release then
 * settles a drag, moves to a dot's page or hands a colour out. The preview paints its own
 * background and leaves the text to a child LyricView.
 */
#include "nowplaying/LyricStyle.h"

#include "core/Texts.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumora {

const QList<LyricFontSizePreset> &lyricFontSizePresets()
{
    static const QList<LyricFontSizePreset> presets{
        {"默认", "Default", 16},
        {"小", "Small", 14},
        {"中", "Medium", 18},
        {"大", "Large", 20},
        {"极大", "Extremely Large", 24},
    };
    return presets;
}

QString lyricFontSizeLabel(double size)
{
    for (const LyricFontSizePreset &p : lyricFontSizePresets()) {
        // Exact comparison works because the presets are small whole numbers; a size of 17 matches
        // none and gets the Default label.
        if (p.size == size)
            return pickText(p.zh, p.en);
    }
    const LyricFontSizePreset &first = lyricFontSizePresets().front();
    return pickText(first.zh, first.en);
}

const QList<LyricColourEntry> &lyricColourPalette()
{
    // The 64-bit value keeps 0xFFFFFFFF positive, and the empty first entry stays distinct from
    // every real colour.
    static const QList<LyricColourEntry> palette{
        {"主题色", "Primary Color", std::nullopt},
        {"白色", "White", 0xFFFFFFFF},
        {"红色", "Red", 0xFFF44336},
        {"粉色", "Pink", 0xFFE91E63},
        {"紫色", "Purple", 0xFF9C27B0},
        {"深紫色", "Deep purple", 0xFF673AB7},
        {"靛蓝色", "Indigo", 0xFF3F51B5},
        {"蓝色", "Blue", 0xFF2196F3},
        {"浅蓝色", "Light blue", 0xFF03A9F4},
        {"青色", "Cyan", 0xFF00BCD4},
        {"蓝绿色", "Teal", 0xFF009688},
        {"绿色", "Green", 0xFF4CAF50},
        {"浅绿色", "Light green", 0xFF8BC34A},
        {"黄色", "Yellow", 0xFFFFEB3B},
        {"琥珀色", "Amber", 0xFFFFC107},
        {"橙色", "Orange", 0xFFFF9800},
        {"深橙色", "Deep orange", 0xFFFF5722},
        {"棕色", "Brown", 0xFF795548},
    };
    return palette;
}

QList<QList<QColor>> desktopLyricColourPages()
{
    auto page = [](std::initializer_list<QRgb> argb) {
        QList<QColor> colours;
        for (QRgb c : argb)
            colours << QColor::fromRgba(c);
        return colours;
    };
    return {page({0xFFFFFFFF, 0xFF000000, 0xFF3897F1, 0xFF70C04F, 0xFFFDCB5C, 0xFFFC8D33, 0xFFED4A57, 0xFFD1086A,
                  0xFFA208BA}),
            page({0xFFED0014, 0xFFEC858E, 0xFFFFD3D4, 0xFFFEDBB3, 0xFFFFC482, 0xFFD29046, 0xFF99643A, 0xFF432324,
                  0xFF1C4928})};
}

double colourCircleSize(int count, double width)
{
    // The cache has no lock, so calls must stay on one thread.
    static QHash<QPair<int, qint64>, double> cache;
    // Keyed by the width too: a resized window gets the size that fits it.
    const QPair<int, qint64> key(count, qint64(std::lround(width * 100)));
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    // Nine colours at a width of 400 have 348 to fill, so a circle must be under 32.2: the steps
    // pass 33.2 and stop at 31.2.
    double s = 57.2;
    do {
        s -= 2;
    } while (!((width - 52) > count * s * 1.2) && s > 16);
    // The steps go from 17.2 to 15.2, so the last one is lifted to 16. Such a row may still be too
    // wide, which pageScale() makes up for.
    s = std::max(s, 16.0);
    cache.insert(key, s);
    return s;
}

int pageAfterDrag(double pressPosition, double position)
{
    const double moved = position - pressPosition;
    // A press in mid-move can find the pages between two stops, so the nearest page is the base.
    // From 0, a move to 0.2 gives 1 and a move to 0.1 gives 0; the result can lie past either end,
    // and animateToPage() clamps it.
    int target = int(std::lround(pressPosition));
    if (moved > 0.15)
        ++target;
    else if (moved < -0.15)
        --target;
    return target;
}

ColourPickerStrip::ColourPickerStrip(QColor current, QList<QList<QColor>> pages, QColor dotColour,
                                     std::function<void(QColor)> onChosen, QWidget *parent)
    : QWidget(parent), m_current(std::move(current)), m_pages(std::move(pages)), m_dot(std::move(dotColour)),
      m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("colourPickerStrip"));
    setFixedHeight(66);
    setMinimumWidth(200);
    m_move.setDuration(200);
    // The elastic curve overshoots, so the position runs past the target page for a moment before
    // it settles.
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setPeriod(0.4);
    m_move.setEasingCurve(curve);
    connect(&m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toDouble();
        update();
    });
    m_previous = m_current;
    m_border.setDuration(100);
    m_border.setStartValue(0.0);
    m_border.setEndValue(1.0);
    connect(&m_border, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_borderProgress = v.toDouble();
        update();
    });
}

void ColourPickerStrip::setCurrentColour(const QColor &colour)
{
    if (colour.rgba() == m_current.rgba())
        return;
    // The old colour is kept before it is overwritten, because circleBorder() needs both to shrink
    // one ring while the other grows.
    m_previous = m_current;
    m_current = colour;
    m_border.stop();
    m_borderProgress = 0;
    m_border.start();
    update();
}

double ColourPickerStrip::circleBorder(int page, int index) const
{
    if (page < 0 || page >= m_pages.size() || index < 0 || index >= m_pages[page].size())
        return 0;
    const QRgb c = m_pages[page][index].rgba();
    const double to = c == m_current.rgba() ? 4 : 2;
    const double from = c == m_previous.rgba() ? 4 : 2;
    // At progress 0.5 the old and the new colour both have a border of 3; circles that match
    // neither stay at 2.
    return from + (to - from) * m_borderProgress;
}

void ColourPickerStrip::animateToPage(int page)
{
    page = std::clamp(page, 0, std::max(0, int(m_pages.size()) - 1));
    // The target changes at once, so the dots mark the new page while the circles are still
    // moving.
    m_targetPage = page;
    m_move.stop();
    m_move.setStartValue(m_position);
    m_move.setEndValue(double(page));
    m_move.start();
}

// The left 52 hold the current colour's circle of 36 with 8 on either side; the area ends at 58,
// where the row of dots begins.
QRectF ColourPickerStrip::pagesRect() const { return {8 + 36 + 8, 0, width() - 52.0, 58}; }

double ColourPickerStrip::circleSize() const
{
    return colourCircleSize(m_pages.isEmpty() ? 9 : int(m_pages.front().size()), width());
}

double ColourPickerStrip::pageScale(int count) const
{
    const double s = colourCircleSize(count, width());
    const double row = count * s * 1.2;
    // At the minimum width of 200, nine circles of 16 need 172.8 but have 148, so they are drawn
    // at about 0.86 of their size.
    return row > pagesRect().width() ? pagesRect().width() / row : 1.0;
}

QPointF ColourPickerStrip::circleCentre(int page, int index) const
{
    const int count = int(m_pages.value(page).size());
    const double s = colourCircleSize(count, width());
    const double scale = pageScale(count);
    const QRectF area = pagesRect();
    const double cell = s * 1.2 * scale;
    // At position 0.25 page 0 sits a quarter of the area to the left and page 1 starts three
    // quarters across. The last term centres the row within its page.
    const double left = area.left() + (page - m_position) * area.width() + (area.width() - cell * count) / 2;
    return {left + cell * (index + 0.5), area.center().y()};
}

QRectF ColourPickerStrip::dotRect(int page) const
{
    const int n = int(m_pages.size());
    // Two pages take 24 in all, so at a width of 400 the dots start at 188 and 204.
    const double total = n * 8 + (n - 1) * 8;
    const double x = (width() - total) / 2 + page * 16;
    return {x, 58, 8, 8};
}

std::optional<std::pair<int, int>> ColourPickerStrip::circleAt(QPointF point) const
{
    for (int page = 0; page < m_pages.size(); ++page) {
        const int count = int(m_pages[page].size());
        const double r = colourCircleSize(count, width()) * pageScale(count) / 2;
        for (int i = 0; i < count; ++i) {
            const QPointF c = circleCentre(page, i);
            // Painting is clipped to the same area, so a circle that has slid out of view cannot
            // be picked.
            if (QLineF(c, point).length() <= r && pagesRect().contains(point))
                return std::pair{page, i};
        }
    }
    return std::nullopt;
}

void ColourPickerStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadow rings go first, the widest being the faintest, then a white disc, then the fill made
    // smaller by `border`; the white left uncovered is the ring.
    auto circle = [&p](QPointF c, double d, const QColor &fill, double border, int shadowAlpha, double blur) {
        for (int i = 3; i >= 1; --i) {
            QColor shadow(0, 0, 0, shadowAlpha / (i + 1));
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            const double grow = blur * i / 3.0;
            p.drawEllipse(c + QPointF(0, 1), d / 2 + grow, d / 2 + grow);
        }
        p.setBrush(Qt::white);
        p.drawEllipse(c, d / 2, d / 2);
        p.setBrush(fill);
        p.drawEllipse(c, d / 2 - border, d / 2 - border);
    };
    // The current colour on the left.
    circle(QPointF(8 + 18, 29), 36, m_current, 2, 0x61, 6);
    p.save();
    p.setClipRect(pagesRect());
    for (int page = 0; page < m_pages.size(); ++page) {
        const int count = int(m_pages[page].size());
        const double s = colourCircleSize(count, width()) * pageScale(count);
        for (int i = 0; i < count; ++i) {
            const QColor &c = m_pages[page][i];
            double d = s;
            if (m_pressed && m_pressed->first == page && m_pressed->second == i && !m_dragging)
                d *= 0.9;
            circle(circleCentre(page, i), d, c, circleBorder(page, i), 0x1F, s * 0.1);
        }
    }
    p.restore();
    for (int page = 0; page < m_pages.size(); ++page) {
        QColor dot = m_dot;
        if (page != m_targetPage)
            dot.setAlphaF(0.2f);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(dotRect(page));
    }
}

void ColourPickerStrip::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position();
    m_pressPosition = m_position;
    m_dragging = false;
    m_pressed = circleAt(event->position());
    update();
}

void ColourPickerStrip::mouseMoveEvent(QMouseEvent *event)
{
    const double dx = event->position().x() - m_pressAt.x();
    // Movement under 6 still counts as a tap. Once a drag has begun, coming back within that
    // distance does not end it.
    if (!m_dragging && std::abs(dx) < 6)
        return;
    m_dragging = true;
    m_move.stop();
    const double w = std::max(1.0, pagesRect().width());
    // Dividing by the area's width makes the pages follow the pointer, and moving left raises the
    // position. With two pages the range is -0.2 to 1.2, a fifth of a page beyond each end.
    m_position = std::clamp(m_pressPosition - dx / w, -0.2, m_pages.size() - 0.8);
    update();
}

void ColourPickerStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // The copy is for the comparison below; the member is cleared so that the next paint draws the
    // circle at full size.
    const auto pressed = m_pressed;
    m_pressed.reset();
    if (m_dragging) {
        m_dragging = false;
        animateToPage(pageAfterDrag(m_pressPosition, m_position));
        return;
    }
    for (int page = 0; page < m_pages.size(); ++page) {
        // The tap area is 20 by 16 round a dot of 8. Neighbouring areas overlap by 4, and there
        // the lower page wins.
        if (dotRect(page).adjusted(-6, -4, 6, 4).contains(event->position())) {
            animateToPage(page);
            return;
        }
    }
    const auto released = circleAt(event->position());
    // Press and release must fall on the same circle. The colour is only handed out here: the
    // borders change when setCurrentColour() is called.
    if (pressed && released == pressed) {
        const QColor chosen = m_pages[pressed->first][pressed->second];
        if (m_onChosen)
            m_onChosen(chosen);
    }
    update();
}

LyricStylePreview::LyricStylePreview(int extraHeight, QWidget *parent) : QWidget(parent), m_extra(extraHeight)
{
    setObjectName(QStringLiteral("lyricStylePreview"));
    m_view = new LyricView(this);
    m_view->setAnimated(false);
    m_view->setModel(sampleLyricModel());
    m_view->setProgress(3000);
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LyricStylePreview::setLyricStyle(const LyricViewStyle &style)
{
    m_view->setLyricStyle(style);
    m_view->setProgress(3000);
}

void LyricStylePreview::setDark(bool dark)
{
    m_dark = dark;
    update();
}

void LyricStylePreview::setBackground(const QImage &image, const QColor &primary)
{
    m_background = image;
    m_primary = primary;
    update();
}

QSize LyricStylePreview::sizeHint() const
{
    const int available = parentWidget() ? parentWidget()->height() : 600;
    // A parent 500 high with an extra of 260 gives 240; the result stays between 120 and 300.
    return {400, std::max(120, std::min(available - m_extra, 300))};
}

void LyricStylePreview::resizeEvent(QResizeEvent *)
{
    // Keeps the text 16 inside the left and right edges of the box that paintEvent() draws with
    // the same 30 above and below.
    m_view->setGeometry(rect().adjusted(16 + 16, 30, -16 - 16, -30));
}

void LyricStylePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(16, 30, -16, -30);
    QPainterPath clip;
    clip.addRoundedRect(box, 20, 20);
    p.setClipPath(clip);
    if (!m_background.isNull()) {
        // The image covers the box and the clip trims the rest: a square image in a box of 368 by
        // 180 becomes 368 by 368 and loses 94 at the top and at the bottom.
        const QSizeF scaled = QSizeF(m_background.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        p.drawImage(target, m_background);
    } else {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        // The factors divide brightness by 2.2 and by 1.4, so the gradient lightens towards the
        // bottom right.
        g.setColorAt(0, m_primary.darker(220));
        g.setColorAt(1, m_primary.darker(140));
        p.fillRect(box, g);
    }
    // The veil goes over image and gradient alike, while the lyric stays undimmed because a child
    // widget paints after its parent.
    p.fillRect(box, QColor(0, 0, 0, m_dark ? 153 : 77));
}

} // namespace lumora
