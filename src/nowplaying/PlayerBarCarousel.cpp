/*
 * Shows the title lines of the playing entry in a pager that can be dragged, tapped or wheeled.
 * Queue, settings, theme and lyric changes end in linesChanged, whose handler refills the two live
 * lines for the state's shown index. A drag only moves m_drag; the release picks a target,
 * m_settle slides there, and its finish calls swipeTo, which reports the page to m_state and so
 * starts the skip. Moves of the queue itself come the other way, through rebuild, syncAfterBuild
 * and jumpTo, and start no skip.
 */
#include "nowplaying/PlayerBarCarousel.h"

#include "lyrics/PlayerLyricPort.h"
#include "nowplaying/MarqueeText.h"
#include "nowplaying/PlayerBarState.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/TapDetector.h"
#include "playback/PlayerController.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace lumora {

namespace {
MarqueeText::Options firstLineOptions()
{
    MarqueeText::Options o;
    o.height = 20;
    o.velocity = 40;
    o.loop = true;
    o.startDelay = std::chrono::milliseconds(1000);
    return o;
}
QFont firstFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    return f;
}
QFont secondFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(14);
    return f;
}
} // namespace

PlayerBarCarousel::PlayerBarCarousel(PlayerController &player, PlayerLyricPort *lyrics, PlayerViewsHost &host,
                                     PlayerBarState &bar, QWidget *parent)
    : QWidget(parent), m_player(player), m_host(host), m_bar(bar), m_state(player), m_taps(new TapDetector(this))
{
    setObjectName(QStringLiteral("playerBarCarousel"));
    setCursor(Qt::PointingHandCursor);
    m_live = new QWidget(this);
    // Mouse events pass through the live view and its two lines to this widget, which does the
    // dragging while the view slides along under the pointer.
    m_live->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *col = new QVBoxLayout(m_live);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addStretch();
    m_first = new MarqueeText(firstLineOptions(), m_live);
    m_first->setObjectName(QStringLiteral("carouselFirstLine"));
    m_first->setFont(firstFont(font()));
    m_second = new QLabel(m_live);
    m_second->setObjectName(QStringLiteral("carouselSecondLine"));
    m_second->setFont(secondFont(font()));
    m_second->setMinimumWidth(0);
    // The label's text must not ask the layout for width; the linesChanged handler cuts it to fit
    // instead.
    m_second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(m_first);
    col->addWidget(m_second);
    col->addStretch();

    m_settle.setDuration(200);
    m_settle.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_drag = v.toDouble();
        layoutLive();
        update();
    });
    // Qt emits finished when the slide runs to its end, not when stop() cuts it short, so a slide
    // caught by a new press or a jump turns no page. m_drag returns to 0 together with the page
    // change, because the live view then takes the place where the neighbour was painted.
    connect(&m_settle, &QVariantAnimation::finished, this, [this] {
        m_drag = 0;
        if (m_settleTarget != m_page)
            swipeTo(m_settleTarget);
        layoutLive();
        update();
    });

    connect(&player.playerEvents(), &PlayerEvents::currentItemChanged, this, &PlayerBarCarousel::rebuild);
    connect(&player, &PlayerController::queueItemsChanged, this, &PlayerBarCarousel::rebuild);
    if (lyrics)
        connect(lyrics, &PlayerLyricPort::lyricLineChanged, this, [this](const std::optional<CurrentLyricLine> &l) {
            m_state.setLyricLine(l);
        });
    // A lyric line repaints only the two lines.
    connect(&m_state, &PlayerBarCarouselState::linesChanged, this, [this] {
        const auto lines = m_state.linesAt(m_state.shownIndex());
        m_first->setText(lines.first);
        m_second->setText(m_second->fontMetrics().elidedText(lines.second, Qt::ElideRight, m_live->width()));
        // The label itself holds the cut text, so the full line is kept in the tooltip, where
        // secondLine() reads it back.
        m_second->setToolTip(lines.second);
    });
    connect(&bar, &PlayerBarState::rebuildRequested, this, &PlayerBarCarousel::rebuild);
    m_taps->onTap = [this] {
        if (m_player.queue() && m_player.queue()->currentItem())
            m_host.setNowPlayingOpen(true);
    };
    rebuild();
}

QString PlayerBarCarousel::firstLine() const
{
    return m_first->text();
}

QString PlayerBarCarousel::secondLine() const
{
    return m_second->toolTip();
}

void PlayerBarCarousel::refreshColours()
{
    const bool dark = m_host.style().dark;
    m_first->setColor(m_bar.foreground(dark));
    QPalette pal = m_second->palette();
    pal.setColor(QPalette::WindowText, m_bar.secondaryText(dark));
    m_second->setPalette(pal);
}

// Fills the lines at once for the old shown index and again after the deferred sync. Several
// changes in a row queue several syncs, but once one has matched the index the next finds it equal
// and does not jump.
void PlayerBarCarousel::rebuild()
{
    refreshColours();
    Q_EMIT m_state.linesChanged();
    // After the build: put the pager on the current entry without a skip.
    QTimer::singleShot(0, this, &PlayerBarCarousel::syncAfterBuild);
    update();
}

void PlayerBarCarousel::syncAfterBuild()
{
    if (const std::optional<int> page = m_state.syncToQueue())
        jumpTo(*page);
    // jumpTo sends no linesChanged of its own, so the lines for a new index are filled in here.
    Q_EMIT m_state.linesChanged();
}

void PlayerBarCarousel::jumpTo(int page)
{
    // Drops a running slide, so that its old target cannot turn the page after the jump.
    m_settle.stop();
    m_drag = 0;
    m_page = page;
    m_state.onPageChanged(page); // equal to shownIndex: no skip
    layoutLive();
    update();
}

void PlayerBarCarousel::swipeTo(int page)
{
    // With 3 pages, a request for page 5 becomes 2 and one for -1 becomes 0. If that is the page
    // already shown, nothing is skipped.
    page = std::clamp(page, 0, std::max(0, m_state.pageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    // This moves the shown index, so linesChanged must come after it, or the handler would fill in
    // the old page's lines.
    m_state.onPageChanged(page);
    Q_EMIT m_state.linesChanged();
}

void PlayerBarCarousel::layoutLive()
{
    m_live->setGeometry(int(m_drag), 0, width(), height());
}

void PlayerBarCarousel::resizeEvent(QResizeEvent *)
{
    layoutLive();
    // The second line was cut for the old width. layoutLive has to come first, since the handler
    // measures the live view.
    Q_EMIT m_state.linesChanged();
}

void PlayerBarCarousel::paintEvent(QPaintEvent *)
{
    if (m_drag == 0)
        return;
    // The neighbour that the drag pulls in.
    const int neighbour = m_drag < 0 ? m_page + 1 : m_page - 1;
    if (neighbour < 0 || neighbour >= m_state.pageCount())
        return;
    const auto lines = m_state.linesAt(neighbour);
    QPainter p(this);
    // The neighbour lies one full width from the live page: at width 300, a drag of -80 puts the
    // next page at x = 220, and a drag of 80 puts the previous one at x = -220.
    const double x = m_drag < 0 ? m_drag + width() : m_drag - width();
    const bool dark = m_host.style().dark;
    p.setFont(firstFont(font()));
    p.setPen(m_bar.foreground(dark));
    // Two rows of 20 and a gap of 2 make 42. A height of 60 gives a top of 9 and a second row at
    // 31.
    const int top = (height() - 42) / 2;
    p.drawText(QRectF(x, top, width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(lines.first, Qt::ElideRight, width()));
    p.setFont(secondFont(font()));
    p.setPen(m_bar.secondaryText(dark));
    p.drawText(QRectF(x, top + 22, width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(lines.second, Qt::ElideRight, width()));
}

void PlayerBarCarousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position().toPoint();
    m_settle.stop();
}

void PlayerBarCarousel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const int dx = event->position().toPoint().x() - m_pressAt.x();
    // Up to 8 pixels of movement still count as a tap. Once past that, the press stays a drag even
    // if the pointer comes back.
    if (!m_dragging && std::abs(dx) > 8)
        m_dragging = true;
    if (!m_dragging)
        return;
    // No pull past the first or the last page.
    const bool canPrev = m_page > 0, canNext = m_page < m_state.pageCount() - 1;
    // A pull towards a missing page moves a quarter as far as the pointer: 40 pixels to the right
    // on the first page give 10.
    double d = dx;
    if ((d > 0 && !canPrev) || (d < 0 && !canNext))
        d /= 4;
    m_drag = d;
    layoutLive();
    update();
}

void PlayerBarCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (!m_dragging) {
        m_taps->pressed();
        return;
    }
    m_dragging = false;
    // m_page stays as it is until the slide ends, so paintEvent keeps drawing the same neighbour.
    // A turn needs more than a quarter of the width: at 300 pixels, a drag of -80 slides on to
    // -300 and the next page, while -60 slides back to 0.
    int target = m_page;
    if (m_drag < -width() / 4.0 && m_page < m_state.pageCount() - 1)
        target = m_page + 1;
    else if (m_drag > width() / 4.0 && m_page > 0)
        target = m_page - 1;
    m_settleTarget = target;
    m_settle.setStartValue(m_drag);
    m_settle.setEndValue(target == m_page ? 0.0 : (target > m_page ? -double(width()) : double(width())));
    m_settle.start();
}

void PlayerBarCarousel::wheelEvent(QWheelEvent *event)
{
    // A sideways wheel or touchpad flick turns one page.
    const int dx = event->angleDelta().x();
    // Smaller steps are dropped, not added up. A turn by wheel goes straight to swipeTo, without a
    // slide.
    if (std::abs(dx) < 60)
        return;
    swipeTo(m_page + (dx < 0 ? 1 : -1));
    event->accept();
}

} // namespace lumora
