/*
 * Draws the round cover with its progress ring and fading overlay, and toggles playback when
 * pressed. Player events and the spin and bar states update stored values or ask for a repaint,
 * and paintEvent builds the picture from those values and the queue's current entry. The turning
 * cover and the spinner need steady repaints, which m_frames supplies; updateFrameTimer decides
 * whether it runs.
 */
#include "nowplaying/PlayerBarCoverButton.h"

#include "core/settings/SettingsStore.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayerBarState.h"
#include "nowplaying/PlayerViewPaint.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/ProgressRingPainter.h"
#include "nowplaying/TapDetector.h"
#include "playback/PlayerController.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumora {

PlayerBarCoverButton::PlayerBarCoverButton(PlayerController &player, PlayerViewsHost &host, PlayerBarState &state,
                                           QWidget *parent)
    : QWidget(parent), m_player(player), m_host(host), m_state(state), m_taps(new TapDetector(this))
{
    setObjectName(QStringLiteral("playerBarCover"));
    setFixedSize(52, 52);
    setCursor(Qt::PointingHandCursor);
    if (PlayerBackend *backend = player.activeBackend())
        m_playing = backend->isPlaying();
    m_fade.setDuration(200);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_overlay = v.toDouble();
        update();
    });
    // Each fade starts from the opacity reached so far, so a change of direction halfway, say at
    // 0.4, goes on from there without a jump.
    auto fadeTo = [this](bool active) {
        m_fade.stop();
        m_fade.setStartValue(m_overlay);
        m_fade.setEndValue(active ? 1.0 : 0.0);
        m_fade.start();
    };
    connect(&state.coverSpin(), &CoverSpinState::activeChanged, this, fadeTo);
    connect(&state.coverSpin().rotation(), &RotationController::changed, this, [this] {
        updateFrameTimer();
        update();
    });
    PlayerEvents &events = player.playerEvents();
    // Position events repaint only this button's ring.
    connect(&events, &PlayerEvents::positionChanged, this, [this](const PositionInfo &p) {
        const double progress = lumora::ringProgress(p);
        // Position events that leave the ring where it is cost no repaint.
        if (progress != m_progress) {
            m_progress = progress;
            update();
        }
    });
    connect(&events, &PlayerEvents::playingChanged, this, [this](bool playing) {
        m_playing = playing;
        update();
    });
    connect(&events, &PlayerEvents::processingStateChanged, this, [this](PlayerProcessingState s) {
        m_processing = s;
        updateFrameTimer();
        update();
    });
    connect(&events, &PlayerEvents::currentItemChanged, this, [this] { update(); });
    connect(&state, &PlayerBarState::rebuildRequested, this, [this] { update(); });
    m_frames.setInterval(33);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });

    m_taps->onTap = [this] {
        // The backend is looked up at each tap, so the toggle goes to the one active at that
        // moment.
        if (PlayerBackend *backend = m_player.activeBackend())
            backend->togglePlayPause();
    };
}

bool PlayerBarCoverButton::lightBlur() const
{
    return !m_host.style().dark && m_state.blurStyle();
}

QColor PlayerBarCoverButton::ringColour() const
{
    // currentSwatches() may refresh its cache and so is not const, hence the cast in this const
    // getter.
    const QColor cover = coverColourOf(const_cast<PlayerBarState &>(m_state).currentSwatches());
    return colorWithLightness(cover, lightBlur() ? 0.5 : 0.8);
}

void PlayerBarCoverButton::updateFrameTimer()
{
    const bool busy = m_processing == PlayerProcessingState::loading ||
                      m_processing == PlayerProcessingState::buffering;
    // A hidden button needs no frames. Visibility is part of the test, so showEvent has to run it
    // again to restart a timer that hideEvent stopped.
    const bool need = isVisible() && (m_state.coverSpin().rotation().running() || busy);
    // Starting an active QTimer again would restart its 33 ms wait, and frequent change signals
    // could then keep putting off the next frame.
    if (need && !m_frames.isActive())
        m_frames.start();
    else if (!need)
        m_frames.stop();
}

void PlayerBarCoverButton::showEvent(QShowEvent *)
{
    updateFrameTimer();
}

void PlayerBarCoverButton::hideEvent(QHideEvent *)
{
    m_frames.stop();
}

void PlayerBarCoverButton::mousePressEvent(QMouseEvent *event)
{
    // Acts on the press itself; there is no drag to tell apart here, unlike in the carousel, which
    // waits for the release.
    if (event->button() == Qt::LeftButton)
        m_taps->pressed();
}

void PlayerBarCoverButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame: a faint disc with a soft shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0x1F));
    p.drawEllipse(QRectF(0.5, 1.5, 51, 51));
    p.setBrush(QColor(255, 255, 255, 0x1F));
    p.drawEllipse(QRectF(0, 0, 52, 52));

    const PlayQueue *queue = m_player.queue();
    const PlayableTrack *track = queue ? queue->currentItem() : nullptr;
    const qint64 key = track && !track->coverImage.isNull() ? track->coverImage.cacheKey() : -1;
    // The cropped cover is made again only when the image changes. m_coverKey starts at -2, which
    // differs from the -1 for "no cover", so the first paint loads the default image too.
    if (key != m_coverKey) {
        m_coverKey = key;
        // The crop is 96 pixels for a 48-pixel circle, which leaves detail for scaled displays. A
        // key other than -1 implies a track, so the pointer can be used here.
        m_cover = key == -1 ? defaultCoverImage(96) : squareCrop(track->coverImage, 96);
    }
    const QRectF coverRect(2, 2, 48, 48);
    p.save();
    QPainterPath clip;
    clip.addEllipse(coverRect);
    p.setClipPath(clip);
    // White shows through where a cover has transparent pixels.
    p.fillRect(coverRect, Qt::white);
    // Turns the picture about (26, 26), the centre of the 52-pixel button; a turn of 0.25 gives 90
    // degrees. The restore below ends both the clip and the rotation, or the ring would be cut off
    // and turn along.
    p.translate(26, 26);
    p.rotate(m_state.coverSpin().rotation().turn() * 360.0);
    p.translate(-26, -26);
    p.drawImage(coverRect, m_cover);
    p.restore();

    ProgressRingPainter ring;
    ring.progress = m_progress;
    // The knob shows only during playback.
    ring.knobRadius = m_playing ? 3 : 0;
    const QColor cover = coverColourOf(m_state.currentSwatches());
    ring.progressColour = colorWithLightness(cover, 0.6);
    ring.knobColour = ringColour();
    ring.paint(p, size());

    if (m_overlay > 0.001) {
        p.setOpacity(m_overlay);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0x32));
        p.drawEllipse(coverRect);
        const bool busy = m_processing == PlayerProcessingState::loading ||
                          m_processing == PlayerProcessingState::buffering;
        if (busy) {
            QPen pen(QColor::fromRgba(0x8AFFFFFF), 3);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // The angle comes from the wall clock, one round per second: 250 ms into a second
            // gives 90 degrees. It moves only when something repaints the button.
            const int start = int((QDateTime::currentMSecsSinceEpoch() % 1000) * 360 / 1000);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus sign
            // makes the three-quarter arc run clockwise.
            p.drawArc(coverRect.adjusted(8, 8, -8, -8), -start * 16, 270 * 16);
        } else {
            drawGlyph(p, coverRect, m_playing ? glyph::pause : glyph::play, Qt::white, m_host.iconFont(30));
        }
    }
}

} // namespace lumora
