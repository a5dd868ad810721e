/*
 * Lays out and paints the floating player bar: cover button, carousel and queue button on a
 * rounded box. PlayerBarState supplies the tint and style, and its signals drive repaints through
 * a frame timer or applyStyle. Taps arrive through TapDetector callbacks set in the constructor,
 * which act on the player, the settings or the host. A secondary bar can take the place of the
 * control row inside the same box, with a short fade. boxRect is the shared geometry for both the
 * child widgets and the painting.
 */
#include "nowplaying/PlayerBar.h"

#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayerBarCarousel.h"
#include "nowplaying/PlayerBarCoverButton.h"
#include "nowplaying/PlayerBarState.h"
#include "nowplaying/PlayerViewPaint.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/TapDetector.h"
#include "playback/PlayerController.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace lumora {

namespace {
// The list symbol on a round touch area.
class QueueButton : public QWidget {
public:
    QueueButton(PlayerViewsHost &host, PlayerBarState &state, TapDetector &taps, QWidget *parent)
        : QWidget(parent), m_host(host), m_state(state), m_taps(taps)
    {
        setObjectName(QStringLiteral("playerBarQueueButton"));
        setFixedSize(52, 52);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the widget when the pointer enters or leaves, which the underMouse()
        // highlight depends on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 24));
            p.drawEllipse(rect().adjusted(4, 4, -4, -4));
        }
        drawGlyph(p, rect(), glyph::queueMusic, m_state.foreground(m_host.style().dark), m_host.iconFont(30));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Only the press is reported; the detector's callbacks separate a single tap from a double
        // one.
        if (e->button() == Qt::LeftButton)
            m_taps.pressed();
    }

private:
    PlayerViewsHost &m_host;
    PlayerBarState &m_state;
    TapDetector &m_taps;
};
} // namespace

PlayerBar::PlayerBar(Parts parts, QWidget *parent) : QWidget(parent), m_parts(parts)
{
    setObjectName(QStringLiteral("playerBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Created before the children because cover, carousel and queue button all take a reference to
    // it.
    m_state = new PlayerBarState(parts.player, parts.host, parts.settings, parts.clock, this);
    m_content = new QWidget(this);
    m_row = new QWidget(m_content);
    m_row->setObjectName(QStringLiteral("control_bar"));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_cover = new PlayerBarCoverButton(parts.player, parts.host, *m_state, m_row);
    m_carousel = new PlayerBarCarousel(parts.player, parts.lyrics, parts.host, *m_state, m_row);
    m_queueTaps = new TapDetector(this);
    m_queueButton = new QueueButton(parts.host, *m_state, *m_queueTaps, m_row);
    row->addWidget(m_cover);
    row->addWidget(m_carousel, 1);
    row->addWidget(m_queueButton);

    SettingsStore &settings = parts.settings;
    m_cover->taps().onDoubleTap = [this] { m_parts.actions.favouriteCurrentFromBar(); };
    // The conditions are checked when the callback is called, so a changed setting, track or
    // favourites state counts without rebuilding the bar.
    m_cover->taps().doubleTapOffered = [this, &settings] {
        return settings.gestureSettings().doubleTapBarCover && m_parts.player.currentTrack() &&
               m_parts.host.favouritesAvailable();
    };
    m_carousel->taps().onDoubleTap = [this, &settings] {
        // The reference edits the stored settings in place; the save that follows writes the new
        // choice, and the toast names the mode now in force.
        GestureSettings &g = settings.gestureSettings();
        g.preferTranslationLyricBar = !g.preferTranslationLyricBar;
        settings.saveGestureSettings();
        m_parts.host.showToast(PlayerViewsHost::Toast::success,
                               g.preferTranslationLyricBar
                                   ? pickText("优先显示翻译歌词", "Prefer Display Translation Lyric")
                                   : pickText("优先显示下一句歌词", "Prefer Display Next Lyric"));
    };
    m_carousel->taps().doubleTapOffered = [&settings] { return settings.gestureSettings().doubleTapBarLyric; };
    m_queueTaps->onTap = [this] { openQueuePanel(); };
    m_queueTaps->onDoubleTap = [this] { m_parts.host.openQueueSourceList(); };
    m_queueTaps->doubleTapOffered = [&settings] { return settings.gestureSettings().doubleTapNowPlayingList; };

    // The tint repaints only while it fades.
    m_tintFrames.setInterval(16);
    // Roughly 60 repaints a second during a fade. The repaint is requested before the check, so
    // the final colour is still drawn on the tick that stops the timer.
    connect(&m_tintFrames, &QTimer::timeout, this, [this] {
        update();
        if (!m_state->tintAnimating())
            m_tintFrames.stop();
    });
    connect(m_state, &PlayerBarState::tintChanged, this, [this] { m_tintFrames.start(); });
    connect(m_state, &PlayerBarState::rebuildRequested, this, &PlayerBar::applyStyle);
    // Covers a fade already under way at construction; otherwise the first tick stops the timer
    // again.
    m_tintFrames.start();
    applyStyle();
}

PlayerBar::~PlayerBar() = default;

// Works out the painted box in the bar's own coordinates. With bar and window both 1000 px wide,
// left is 86 and the width 1000 - 86 - 16 = 898. Width and top are held at 0 or more, so a very
// small widget gives no negative values.
QRect PlayerBar::boxRect() const
{
    // Room for the side navigation of wide windows.
    const int left = 16 + (window() && window()->width() > 600 ? 70 : 0);
    const double offset = m_parts.settings.themeSettings().musicControllerOffset;
    const int bottom = 16 + int(offset);
    const int w = std::max(0, width() - left - 16);
    return {left, std::max(0, height() - bottom - kBoxHeight), w, kBoxHeight};
}

void PlayerBar::applyStyle()
{
    m_carousel->refreshColours();
    update();
}

void PlayerBar::resizeEvent(QResizeEvent *)
{
    // The contents sit 4 px inside the painted box, and a secondary bar gets exactly the room of
    // the control row.
    m_content->setGeometry(boxRect().adjusted(4, 4, -4, -4));
    m_row->setGeometry(m_content->rect());
    if (m_secondary)
        m_secondary->setGeometry(m_content->rect());
}

void PlayerBar::openQueuePanel()
{
    const PlayQueue *queue = m_parts.player.queue();
    // With no queue or an empty one the tap does nothing. Otherwise the bar only emits the
    // request; showing the panel is left to whoever is connected.
    if (!queue || queue->isEmpty())
        return;
    Q_EMIT queuePanelRequested();
}

// Passing null brings the control row back. Setting the same bar again returns early, so its fade
// does not restart. A new bar becomes a child of m_content, which then owns it, and a replaced one
// is hidden but stays a child of its parent.
void PlayerBar::setSecondaryBar(QWidget *bar)
{
    if (bar == m_secondary)
        return;
    if (m_secondary && m_secondary != bar)
        m_secondary->hide();
    m_secondary = bar;
    if (bar) {
        bar->setParent(m_content);
        bar->setGeometry(m_content->rect());
    }
    crossFade(bar ? bar : m_row);
}

void PlayerBar::crossFade(QWidget *to)
{
    // When the control row returns, m_secondary is already null and the old bar already hidden, so
    // there is nothing left to hide here.
    QWidget *from = to == m_row ? static_cast<QWidget *>(m_secondary) : m_row;
    if (from && from != to)
        from->hide();
    auto *effect = new QGraphicsOpacityEffect(to);
    // The widget takes ownership of the effect and deletes any earlier one.
    to->setGraphicsEffect(effect);
    to->show();
    to->raise();
    auto *fade = new QPropertyAnimation(effect, "opacity", to);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Clearing the effect deletes it and lets the widget paint directly again, rather than through
    // an opacity pass at full strength.
    connect(fade, &QPropertyAnimation::finished, to, [to] { to->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Blur style draws a glow, the blurred cover or a plain fill, and a thin border, then returns
// early. The other style draws a shadow and a pill in the tint colour.
void PlayerBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    const QColor tint = m_state->animatedTint();
    const bool dark = m_parts.host.style().dark;
    if (m_state->blurStyle()) {
        // Widgets have no backdrop blur: a frosted box over what lies behind,
        // lit by the tint's shadow.
        if (tint.alpha() > 0) {
            QColor shadow = colorWithLightness(tint, dark ? 0.25 : 0.85);
            shadow.setAlphaF(0.6f * tint.alphaF());
            // The largest and faintest layer comes first, and the overlap grows denser towards the
            // box. With an opaque tint the three layers have alpha 0.15, 0.2 and 0.3.
            for (int i = 3; i >= 1; --i) {
                QColor c = shadow;
                c.setAlphaF(shadow.alphaF() / (i + 1));
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), 32 + i, 32 + i);
            }
        }
        // Widgets cannot blur what lies behind them; the bar blurs the cover
        // of the song instead, which is what the page behind mostly shows.
        const std::optional<PlayableTrack> track = m_parts.player.currentTrack();
        const QImage cover = track ? track->coverImage : QImage();
        const qint64 key = cover.isNull() ? -1 : cover.cacheKey();
        // Painting repeats every 16 ms during a fade, so the blur is computed only when the
        // cover's cache key changes. A key of -1 stands for no cover and clears the kept image.
        if (key != m_blurredKey) {
            m_blurredKey = key;
            m_blurredCover = cover.isNull() ? QImage() : m_parts.host.blurredCover(cover);
        }
        QPainterPath shape;
        shape.addRoundedRect(box, 32, 32);
        if (!m_blurredCover.isNull()) {
            p.save();
            p.setClipPath(shape);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Scaled to cover the box without distortion and centred on it: in a wide bar a square
            // cover becomes as wide as the bar, and the clip leaves its middle band.
            const QSizeF scaled = QSizeF(m_blurredCover.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_blurredCover);
            // A light veil keeps the bar's text readable on any cover.
            p.fillRect(box, dark ? QColor(0, 0, 0, 96) : QColor(255, 255, 255, 150));
            // Removes the clip, which would otherwise cut off the outer half of the border line
            // drawn next.
            p.restore();
        } else {
            p.setBrush(dark ? QColor(40, 40, 48, 200) : QColor(250, 250, 252, 215));
            p.setPen(Qt::NoPen);
            p.drawPath(shape);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(dark ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 20), 1));
        p.drawPath(shape);
        return;
    }
    // `color`: a pill filled with the tint, with a soft elevation shadow.
    const double r = box.height() / 2;
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        // The shadow's strength follows the tint's alpha, 18 per layer at full opacity, so both
        // fade together.
        p.setBrush(QColor(0, 0, 0, int(18 * tint.alphaF())));
        p.drawRoundedRect(box.adjusted(-i / 2.0, i / 2.0, i / 2.0, i), r + i, r + i);
    }
    // The pen is still off from the shadow loop, so the pill gets no outline.
    p.setBrush(tint);
    p.drawRoundedRect(box, r, r);
}

} // namespace lumora
