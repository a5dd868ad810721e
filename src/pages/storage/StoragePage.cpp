/*
 * Draws the storage shares as a ring and lays out the page around it. Both widgets listen to the
 * page state's changed signal: the chart animates to new shares, the page rewrites the size
 * labels. Pointer events go the other way, from the chart's hit test into the state, which stores
 * the highlight and signals back for a repaint. Painting and hit testing use the same shares,
 * radii and clockwise angles, so a change to one needs the same change in the other.
 */
#include "pages/storage/StoragePage.h"

#include "app/AppContext.h"
#include "app/MainShell.h"
#include "app/PageHeader.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/ShellSettings.h"
#include "app/UiHelpers.h"
#include "core/Helpers.h"
#include "core/Texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QtMath>

namespace lumora {

namespace {
constexpr int kAnimationMs = 150;
constexpr double kHighlightGrowth = 10;
} // namespace

StorageChart::StorageChart(StoragePageState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // highlight nothing.
    setMouseTracking(true);
    m_anim.setDuration(kAnimationMs);
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_state, &StoragePageState::changed, this, &StorageChart::follow);
    for (const StorageSection &s : m_state.sections())
        m_to << s.share;
    // Both ends start equal, so the first paint shows the known shares and nothing grows from
    // zero.
    m_from = m_to;
}

void StorageChart::follow()
{
    QList<double> next;
    for (const StorageSection &s : m_state.sections())
        next << s.share;
    // The state also signals when just the highlight moves; comparing the shares keeps that from
    // restarting the animation.
    if (next != m_to) {
        // Read before m_to changes and while the animation still runs, so a new target starts from
        // what is on screen. A share halfway from 20 to 60 stands at 40 and moves on from there.
        m_from = shownShares();
        m_to = next;
        m_anim.stop();
        m_anim.start();
    }
    // Needed for a highlight change, where no animation triggers the repaint.
    update();
}

QList<double> StorageChart::shownShares() const
{
    // An idle animation counts as finished, so the target shares are returned as they are.
    const double t = m_anim.state() == QAbstractAnimation::Running ? m_anim.currentValue().toDouble() : 1.0;
    QList<double> out;
    // value(i) gives 0 for an index m_from does not have, so such a share grows from nothing.
    for (int i = 0; i < m_to.size(); ++i)
        out << m_from.value(i) + (m_to[i] - m_from.value(i)) * t;
    return out;
}

double StorageChart::baseRadius() const
{
    // Half the height less the hole, the growth of a highlighted section and a margin of 2. At 400
    // x 240 the room is 120 - 40 - 10 - 2 = 68, which is less than a fifth of the width (80), so
    // 68 is used.
    const double room = height() / 2.0 - kHoleRadius - kHighlightGrowth - 2;
    return std::max(10.0, std::min(width() / 5.0, room));
}

int StorageChart::sectionAt(const QPointF &point) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = point - centre;
    const double distance = std::hypot(d.x(), d.y());
    // The hole belongs to no section.
    if (distance < kHoleRadius)
        return -1;
    const QList<double> shares = shownShares();
    double total = 0;
    for (double s : shares)
        total += s;
    if (total <= 0)
        return -1;
    // Clockwise from the top, as drawn.
    double angle = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    // atan2 gives negative angles for the left half; a point straight left of the centre comes out
    // as -90 and becomes 270.
    if (angle < 0)
        angle += 360;
    double start = 0;
    for (int i = 0; i < shares.size(); ++i) {
        // Divided by the real total, because rounded shares need not add up to 100: shares of 60,
        // 41 and 0 give the first one 60 / 101 of the circle, about 214 degrees.
        const double sweep = shares[i] / total * 360;
        // The highlighted section is hit as far out as it is drawn; otherwise the pointer on its
        // enlarged rim would drop the highlight.
        const double reach = kHoleRadius + baseRadius() + (i == m_state.highlighted() ? kHighlightGrowth : 0);
        // The start angle belongs to a section and its end does not, so a point on a border hits
        // one section. Once the angle matches, the distance alone decides.
        if (shares[i] > 0 && angle >= start && angle < start + sweep)
            return distance <= reach ? i : -1;
        start += sweep;
    }
    return -1;
}

void StorageChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<StorageSection> sections = m_state.sections();
    const QList<double> shares = shownShares();
    double total = 0;
    for (double s : shares)
        total += s;
    // With nothing to show, the division by the total below must not be reached.
    if (total <= 0)
        return;
    const QPointF centre = QRectF(rect()).center();
    double start = 0;
    for (int i = 0; i < sections.size(); ++i) {
        if (shares[i] <= 0)
            continue; // a zero section is not drawn
        const bool lit = i == m_state.highlighted();
        const double outer = kHoleRadius + baseRadius() + (lit ? kHighlightGrowth : 0);
        const double sweep = shares[i] / total * 360;
        QPainterPath path;
        const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
        const QRectF innerBox(centre.x() - kHoleRadius, centre.y() - kHoleRadius, 2 * kHoleRadius, 2 * kHoleRadius);
        // Qt's angles run counter-clockwise from three o'clock.
        const double qtStart = 90 - start;
        if (sweep >= 359.99) {
            // One section takes everything: a whole ring (an arc of 360 degrees closes on itself).
            path.setFillRule(Qt::OddEvenFill);
            // With the odd-even rule the inner ellipse cuts the hole out of the outer one.
            path.addEllipse(outerBox);
            path.addEllipse(innerBox);
        } else {
            // A start of 0 becomes Qt's 90 (the top) and a start of 90 becomes 0 (three o'clock);
            // the negative sweep runs clockwise. The inner arc goes back the opposite way, so its
            // join and the closing line form the two straight sides.
            path.arcMoveTo(outerBox, qtStart);
            path.arcTo(outerBox, qtStart, -sweep);
            path.arcTo(innerBox, qtStart - sweep, sweep);
            path.closeSubpath();
        }
        p.setPen(Qt::NoPen);
        p.setBrush(sections[i].colour);
        p.drawPath(path);

        if (!sections[i].title.isEmpty()) {
            // The title sits in the middle of the band. Sine gives x and minus cosine gives y, as
            // angles count from the top and y grows downwards: a section from 0 to 180 degrees has
            // its middle at 90, right of the centre.
            const double middle = qDegreesToRadians(start + sweep / 2);
            const double along = kHoleRadius + (outer - kHoleRadius) / 2;
            const QPointF at(centre.x() + along * std::sin(middle), centre.y() - along * std::cos(middle));
            QFont f = font();
            f.setBold(true);
            f.setPixelSize(lit ? 25 : 16);
            p.setFont(f);
            const QRectF box(at.x() - 60, at.y() - 20, 120, 40);
            // A dark copy shifted by one pixel goes first, as a shadow that keeps the white text
            // readable on light colours.
            p.setPen(QColor(0, 0, 0, 200));
            p.drawText(box.translated(1, 1), Qt::AlignCenter, sections[i].title);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, sections[i].title);
        }
        start += sweep;
    }
}

void StorageChart::mouseMoveEvent(QMouseEvent *event)
{
    m_state.onChartPointer(sectionAt(event->position()), true);
}

void StorageChart::mousePressEvent(QMouseEvent *event)
{
    m_state.onChartPointer(sectionAt(event->position()), true);
}

void StorageChart::mouseReleaseEvent(QMouseEvent *)
{
    // Letting go clears the highlight even with the pointer still over a section; the next move
    // sets it again.
    m_state.onChartPointer(-1, false);
}

void StorageChart::leaveEvent(QEvent *)
{
    m_state.onChartPointer(-1, false);
}

StoragePage::StoragePage(AppContext &context, StoragePageState::Services services, QWidget *parent)
    : QWidget(parent), m_context(context), m_state(std::move(services))
{
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(pickText("存储空间管理", "Storage Management"), context, this));

    auto *scroll = transparentScrollArea(this);
    auto *content = new QWidget(scroll);
    // relayout addresses the two blocks by index, so the chart must be added first (0) and the
    // cards second (1).
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom, content);
    m_columns->setContentsMargins(16, 8, 16, 0);
    m_columns->setSpacing(16);

    m_chartBlock = new QWidget(content);
    auto *chartCol = new QVBoxLayout(m_chartBlock);
    chartCol->setContentsMargins(0, 0, 0, 0);
    m_chart = new StorageChart(m_state, m_chartBlock);
    chartCol->addWidget(m_chart, 1);
    auto *legend = new QHBoxLayout;
    legend->addStretch(1);
    // The legend is built once, which is enough because it shows labels and colours but no shares.
    for (const StorageSection &s : m_state.sections()) {
        auto *square = new QLabel(m_chartBlock);
        square->setFixedSize(12, 12);
        square->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(s.colour.name()));
        legend->addWidget(square);
        legend->addWidget(new QLabel(s.label, m_chartBlock));
        legend->addSpacing(14);
    }
    legend->addStretch(1);
    chartCol->addLayout(legend);
    m_columns->addWidget(m_chartBlock);

    m_cards = new QWidget(content);
    auto *cardsCol = new QVBoxLayout(m_cards);
    cardsCol->setContentsMargins(0, 0, 0, 0);
    cardsCol->setSpacing(12);
    struct Card {
        QString title, text;
        bool cleans;
    };
    // The order is shared with the sizes in redraw and with the click handler, where index 0
    // cleans the audio cache.
    const Card cards[] = {
        {pickText("音频文件（缓存）", "Audio Files (Cache)"),
         pickText("不包含已下载的文件，清理后将无法在本地播放",
                  "Does not include downloaded files, cleaning will make them unplayable locally"),
         true},
        {pickText("元数据", "Metadata"),
         pickText("元数据是应用使用过程中产生的临时数据，清理后不影响应用正常使用",
                  "Metadata is temporary data generated during the use of the app, cleaning does not affect normal "
                  "use of the app"),
         true},
        {pickText("其他数据", "Other Data"),
         pickText("其他数据包括系统运行所需的离线文件、资源等，这部分数据不能清理",
                  "Other data includes offline files, resources, etc. required for system operation, this part of "
                  "data cannot be cleaned"),
         false},
    };
    for (int i = 0; i < 3; ++i) {
        auto *card = new QFrame(m_cards);
        card->setProperty("surface", QStringLiteral("card"));
        card->setObjectName(QStringLiteral("storageCard%1").arg(i));
        auto *cc = new QVBoxLayout(card);
        cc->setContentsMargins(16, 14, 16, 14);
        cc->setSpacing(6);
        auto *top = new QHBoxLayout;
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        titles->addWidget(fontLabel(cards[i].title, 15, false, card));
        auto *size = fontLabel(QString(), 24, true, card);
        size->setObjectName(QStringLiteral("size"));
        m_sizes << size;
        titles->addWidget(size);
        top->addLayout(titles, 1);
        if (cards[i].cleans) {
            auto *clean = new QPushButton(pickText("清理", "Clean"), card);
            clean->setObjectName(QStringLiteral("clean"));
            clean->setProperty("variant", QStringLiteral("primarySoft"));
            clean->setMinimumSize(72, 34);
            clean->setCursor(Qt::PointingHandCursor);
            // The index is captured by value, since the loop variable is gone by the time of a
            // click. The returned task is not awaited; a QCoro task starts at once and goes on
            // without its handle.
            connect(clean, &QPushButton::clicked, this, [this, i] {
                if (i == 0)
                    m_state.cleanAudioCache();
                else
                    m_state.cleanMetadata();
            });
            top->addWidget(clean, 0, Qt::AlignVCenter);
        }
        cc->addLayout(top);
        auto *text = new QLabel(cards[i].text, card);
        text->setWordWrap(true);
        text->setProperty("role", QStringLiteral("muted"));
        cc->addWidget(text);
        cardsCol->addWidget(card);
    }
    cardsCol->addStretch(1);
    m_columns->addWidget(m_cards);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);

    connect(&m_state, &StoragePageState::changed, this, &StoragePage::redraw);
    connect(&context.layout, &ScreenLayoutNotifier::changed, this, &StoragePage::relayout);
    // The page first shows the usage already known; refresh then measures and reaches the labels
    // through the connection made above.
    relayout();
    redraw();
    m_state.refresh();
}

void StoragePage::redraw()
{
    const StorageUsage u = m_state.usage();
    // Same order as the cards, since m_sizes was filled while building them.
    const qint64 sizes[] = {u.songs, u.metadata, u.system};
    for (int i = 0; i < 3; ++i)
        m_sizes[i]->setText(formatByteSize(sizes[i], 2));
}

void StoragePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The chart's height follows from the page's size, so each resize works it out again.
    relayout();
}

void StoragePage::relayout()
{
    const bool landscape = m_context.layout.isLandscape();
    const int barSpace = int(bottomBarSpace(0, m_context.settings.musicControllerOffset()));
    m_columns->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, both blocks share the width equally; stacked, neither is stretched.
    m_columns->setStretch(0, landscape ? 1 : 0);
    m_columns->setStretch(1, landscape ? 1 : 0);
    m_columns->setContentsMargins(16, 8, 16, barSpace);
    // Portrait: 0.6 x the width; landscape: the page's height less 30.
    const int available = landscape ? width() / 2 - 24 : width() - 32;
    // In portrait a width of 400 leaves 368 and gives a height of 220. In landscape a height of
    // 700 with a bar space of 80 gives 700 - 56 - 30 - 80 = 534.
    const int chartHeight = landscape ? std::max(200, height() - 56 - 30 - barSpace) : int(0.6 * available);
    // A narrow portrait page still gets a usable chart: a width of 200 would give 100 and is
    // raised to 160.
    m_chart->setFixedHeight(std::max(160, chartHeight));
}

} // namespace lumora
