/*
 * Draws the background job indicator and answers taps from one cached state, m_shown. Task events
 * and new hooks run refresh(), which gets the state from shownFor() and sets visibility, mouse
 * handling, cursor and timer to match; paintEvent() and tap() then only read it. The version hook
 * is asked nowhere else, so a newly found version appears at the next task event or setHooks()
 * call.
 */
#include "app/BackgroundTaskButton.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppTheme.h"
#include "app/AppThemeNotifier.h"
#include "app/BackgroundTaskList.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace lumora {

namespace {
// The app's icon font: update, refresh and the still task icon.
constexpr char16_t updateGlyph = 0xe923, refreshGlyph = 0xe5d5, waitingGlyph = 0xe88b;
constexpr int kDots = 8;
} // namespace

BackgroundTaskButton::BackgroundTaskButton(AppContext &context, bool standAlone, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_context(context), m_standAlone(standAlone), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("backgroundTaskButton"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Eight steps of 90 ms make one turn of the ring take 720 ms.
    m_turn.setInterval(90);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kDots;
        update();
    });
    // The shell's list has taken the event in by the time this hears it.
    onEvent<BackgroundTaskEvent>(context.bus, this, [this](const BackgroundTaskEvent &) { refresh(); });
    // The ink colour is looked up while painting, so a repaint is enough after a theme change.
    connect(&context.theme, &AppThemeNotifier::themeChanged, this, [this] { update(); });
    refresh();
}

BackgroundTaskButton::Shown BackgroundTaskButton::shownFor(const QList<BackgroundTaskEvent> &tasks, bool standAlone,
                                                           bool newerVersionKnown)
{
    if (tasks.isEmpty()) {
        if (!standAlone)
            return Shown::nothing;
        return newerVersionKnown ? Shown::update : Shown::refresh;
    }
    // One job that has not started is enough for the still icon: with one running and one waiting
    // job the result is waiting, not spinner.
    const bool waiting = std::any_of(tasks.begin(), tasks.end(), [](const BackgroundTaskEvent &t) { return !t.started; });
    return waiting ? Shown::waiting : Shown::spinner;
}

void BackgroundTaskButton::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    refresh();
}

QSize BackgroundTaskButton::sizeHint() const
{
    return m_standAlone ? QSize(24, 24) : QSize(36, 36);
}

void BackgroundTaskButton::refresh()
{
    // Calling an empty std::function throws, so the hook is tested first; without it no newer
    // version is assumed.
    const bool newer = m_hooks.newerVersionKnown && m_hooks.newerVersionKnown();
    m_shown = shownFor(m_context.tasks.tasks(), m_standAlone, newer);
    setVisible(m_shown != Shown::nothing);
    // In the side navigation only the two buttons take taps of their own.
    setAttribute(Qt::WA_TransparentForMouseEvents,
                 m_standAlone && m_shown != Shown::update && m_shown != Shown::refresh);
    setCursor(m_shown == Shown::nothing ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The timer runs only while the ring is visible as the state. m_step is not reset, so the ring
    // goes on from where it last stood.
    if (m_shown == Shown::spinner)
        m_turn.start();
    else
        m_turn.stop();
    update();
}

void BackgroundTaskButton::tap()
{
    switch (m_shown) {
    case Shown::nothing: break;
    case Shown::update:
        if (m_hooks.showLatestVersion)
            m_hooks.showLatestVersion();
        break;
    case Shown::refresh:
        if (m_hooks.recheckServer)
            m_hooks.recheckServer();
        break;
    case Shown::waiting:
    case Shown::spinner:
        // In the side navigation these two states do nothing here, matching the mouse transparency
        // that refresh() sets for them.
        if (!m_standAlone)
            showBackgroundTasks(m_context, m_context.tasks.tasks());
        break;
    }
}

void BackgroundTaskButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must happen inside the button, so dragging out before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void BackgroundTaskButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = m_context.theme.current().isDark();
    const QColor ink = dark ? Qt::white : Qt::black;
    const QPointF centre = QRectF(rect()).center();
    auto glyph = [&](char16_t code, double degrees) {
        p.save();
        // Moving the origin to the centre makes the rotation turn the glyph in place, and the 24
        // by 24 box is laid around that origin. save() and restore() keep the shift from leaking
        // into later drawing.
        p.translate(centre);
        p.rotate(degrees);
        p.setFont(iconFont(20));
        p.setPen(ink);
        p.drawText(QRectF(-12, -12, 24, 24), Qt::AlignCenter, iconText(code));
        p.restore();
    };
    switch (m_shown) {
    case Shown::nothing: return;
    case Shown::update: glyph(updateGlyph, 0); return;
    case Shown::refresh: glyph(refreshGlyph, -45); return;
    case Shown::waiting: glyph(waitingGlyph, 0); return;
    case Shown::spinner: break;
    }
    // The ring of dots, 20 across, the brightest dot going round.
    const double radius = 8;
    for (int i = 0; i < kDots; ++i) {
        const double angle = 2 * M_PI * i / kDots;
        QColor c = ink;
        // Alpha runs from 0.25 to 1.0 around the ring. With m_step 3, dot 2 gives (2 - 3 + 8) % 8
        // = 7 and full strength, dot 3 gives 0 and the faintest. Adding kDots keeps the left
        // operand of % from going negative. Dot 0 is at the top and higher numbers follow
        // clockwise, so the bright dot moves clockwise as m_step grows.
        c.setAlphaF(0.25 + 0.75 * (((i - m_step + kDots) % kDots) / double(kDots - 1)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)), 1.8, 1.8);
    }
}

} // namespace lumora
