/*
 * Puts a player bar and a now-playing page in one full-height widget and moves that widget up and
 * down the shell. Mouse drags reach it through an application-wide event filter and go to
 * NowPlayingPanelState, which holds the fractions; its changed signal leads to apply(), which sets
 * geometry, opacity and visibility from them. Runs need tick() after they start, as the state has
 * no clock of its own. AppState's visible flag is followed here and is written back only when the
 * state asks for it.
 */
#include "app/NowPlayingPanel.h"

#include "app/AppState.h"
#include "app/NowPlayingPanelState.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QScrollBar>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace lumora {

namespace {
// Below this speed (pixels per second) a release is no fling.
constexpr double kMinFlingSpeed = 50;
// A pause this long before the release means the finger had stopped.
constexpr qint64 kStillMs = 80;
constexpr int kDecideDistance = 8;

bool isWithin(const QWidget *w, const QWidget *root)
{
    return root && w && (w == root || root->isAncestorOf(w));
}
} // namespace

NowPlayingPanel::NowPlayingPanel(AppState &state, QWidget *bar, ContentFactory content, QWidget *parent)
    : QWidget(parent), m_appState(state), m_bar(bar), m_makeContent(std::move(content))
{
    setObjectName(QStringLiteral("nowPlayingPanel"));
    m_state = new NowPlayingPanelState(state.nowPlayingVisible(), true, this);
    if (m_bar) {
        m_bar->setParent(this);
        m_barFade = new QGraphicsOpacityEffect(m_bar);
        m_barFade->setOpacity(1);
        m_barFade->setEnabled(false);
        m_bar->setGraphicsEffect(m_barFade);
        m_bar->show();
    }
    connect(&state, &AppState::nowPlayingVisibleChanged, this, [this](bool visible) {
        // The page is made before the run starts, so it is there from the first step.
        if (visible)
            ensureContent();
        m_state->followVisible(visible);
        tick();
    });
    connect(m_state, &NowPlayingPanelState::visibleRequested, this,
            [this](bool visible) { m_appState.setNowPlayingVisible(visible); });
    connect(m_state, &NowPlayingPanelState::changed, this, &NowPlayingPanel::apply);
    qApp->installEventFilter(this);
    if (state.nowPlayingVisible())
        ensureContent();
}

NowPlayingPanel::~NowPlayingPanel()
{
    // The app-wide listener goes before anything of ours.
    if (qApp)
        qApp->removeEventFilter(this);
    disconnect(&m_appState, nullptr, this, nullptr);
    // The page goes while this object is still whole, not later with QWidget's other children.
    delete m_content;
}

void NowPlayingPanel::place(const QRect &area, int collapsedHeight)
{
    m_area = area;
    m_collapsed = collapsedHeight;
    // setHeights() signals back into apply() at once, which reads the two members set above.
    m_state->setHeights(collapsedHeight, area.height());
}

void NowPlayingPanel::setOpenAllowed(bool allowed)
{
    m_state->setOpenAllowed(allowed);
}

void NowPlayingPanel::ensureContent()
{
    if (m_content || !m_makeContent)
        return;
    m_content = m_makeContent(this);
    if (!m_content)
        return;
    m_contentFade = new QGraphicsOpacityEffect(m_content);
    m_contentFade->setEnabled(false);
    m_content->setGraphicsEffect(m_contentFade);
    m_content->show();
    apply();
}

void NowPlayingPanel::apply()
{
    const int w = m_area.width(), full = m_area.height();
    const int offset = int(std::lround(m_state->panelOffset()));
    setGeometry(m_area.x(), m_area.y() + offset, w, full);
    const double open = m_state->openFraction();
    if (m_bar) {
        const double opacity = m_state->barOpacity();
        m_bar->setGeometry(0, 0, w, m_collapsed);
        m_barFade->setEnabled(opacity < 1);
        m_barFade->setOpacity(opacity);
        m_bar->setVisible(opacity > 0);
        m_bar->setAttribute(Qt::WA_TransparentForMouseEvents, !m_state->barTakesInput());
        // Keeps the bar above a page that was created after it, while the one fades into the
        // other.
        m_bar->raise();
    }
    if (m_content) {
        const double opacity = m_state->contentOpacity();
        m_content->setGeometry(0, 0, w, full);
        m_contentFade->setEnabled(opacity < 1);
        m_contentFade->setOpacity(opacity);
        // Shut and still: the page and what it holds (timers, the screen kept awake) go.
        if (open <= 0 && !m_state->animating() && !m_drag.active && !m_appState.nowPlayingVisible()) {
            // apply() can run inside a mouse event sent to one of the page's own children, so the
            // deletion waits for the event loop. The member is cleared first so that a new opening
            // builds a new page.
            QWidget *gone = m_content;
            m_content = nullptr;
            m_contentFade = nullptr;
            gone->hide();
            gone->deleteLater();
        }
    }
    update();
}

void NowPlayingPanel::tick()
{
    if (!m_state->animating()) {
        if (m_tickTimer) {
            killTimer(m_tickTimer);
            m_tickTimer = 0;
        }
        apply();
        return;
    }
    if (!m_tickTimer) {
        m_tickTimer = startTimer(16, Qt::PreciseTimer);
        // The clock starts with the timer and not on later calls, so time already passed in a run
        // is not lost.
        m_frameClock.start();
    }
}

void NowPlayingPanel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_tickTimer)
        return QWidget::timerEvent(event);
    // Steps by the time really passed, so a late timer event makes a longer step instead of a
    // slower run.
    m_state->advance(double(m_frameClock.restart()));
    if (!m_state->animating())
        tick();
}

bool NowPlayingPanel::startsDrag(QWidget *target) const
{
    if (isWithin(target, m_bar))
        return m_state->barTakesInput();
    // On the page, sliders and scrolling lists keep their own drags.
    for (QWidget *w = target; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractSlider *>(w))
            return false;
        // A list that fits its view, with a scroll maximum of 0, has no drag to keep, so the walk
        // goes on.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            if (area->verticalScrollBar() && area->verticalScrollBar()->maximum() > 0)
                return false;
    }
    return true;
}

bool NowPlayingPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || !(isWithin(target, m_bar) || isWithin(target, m_content)))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF at = mouse->globalPosition();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_drag = Drag{};
        m_drag.pressed = startsDrag(target);
        if (m_drag.pressed && m_canOpen)
            m_state->setOpenAllowed(m_canOpen());
        m_drag.start = m_drag.last = at;
        m_dragClock.start();
        return false;
    case QEvent::MouseMove: {
        if (!m_drag.pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!m_drag.active) {
            const QPointF moved = at - m_drag.start;
            if (std::abs(moved.y()) < kDecideDistance && std::abs(moved.x()) < kDecideDistance)
                return false;
            // Sideways first: the carousel's or a list's own drag.
            if (std::abs(moved.y()) <= std::abs(moved.x())) {
                m_drag.pressed = false;
                return false;
            }
            // Set before ensureContent(): its apply() drops the page when the panel is shut,
            // still, not dragged and the flag is off, so the new page would be gone at once.
            m_drag.active = true;
            // The button will not get the release, so its pressed state is cleared here.
            if (auto *button = qobject_cast<QAbstractButton *>(target))
                button->setDown(false);
            ensureContent();
            // The first step covers the whole way from the press: from y 500 to 488 it passes -12,
            // so the pixels spent on deciding are not lost.
            m_state->onDragUpdate(at.y() - m_drag.start.y());
        } else {
            m_state->onDragUpdate(at.y() - m_drag.last.y());
        }
        const qint64 now = m_dragClock.elapsed();
        const qint64 dt = now - m_drag.lastMs;
        // Smoothed speed in pixels per second: from rest, two moves of 10 px in 20 ms each, 500
        // px/s, give 300 and then 420. A dt of 0 is skipped, as it cannot be divided by.
        if (dt > 0)
            m_drag.velocity = 0.6 * ((at.y() - m_drag.last.y()) * 1000.0 / double(dt)) + 0.4 * m_drag.velocity;
        m_drag.last = at;
        m_drag.lastMs = now;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool wasActive = m_drag.active;
        m_drag.pressed = false;
        if (!wasActive || mouse->button() != Qt::LeftButton)
            return false;
        // Cleared first, so that apply() may drop the page if the drag ended fully shut.
        m_drag.active = false;
        double velocity = m_drag.velocity;
        // With 0 the state decides by position instead of direction.
        if (m_dragClock.elapsed() - m_drag.lastMs > kStillMs || std::abs(velocity) < kMinFlingSpeed)
            velocity = 0;
        m_state->onDragEnd(velocity);
        tick();
        return true;
    }
    default:
        return false;
    }
}

void NowPlayingPanel::paintEvent(QPaintEvent *)
{
    // The page draws itself; behind the bar nothing shows through but the shell.
}

} // namespace lumora
