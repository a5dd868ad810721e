#include "nowplaying/VolumePopup.h"

#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayerViewPaint.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/VolumePopupState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumora {

VolumePopup::VolumePopup(PlayerViewsHost &host, Clock &clock, double volume, std::function<void(double)> onVolume,
                         std::function<void(bool)> onDragging, QWidget *parent)
    : QWidget(parent), m_host(host),
      m_state(new VolumePopupState(clock, volume, std::move(onVolume), std::move(onDragging), this))
{
    setObjectName(QStringLiteral("volumePopup"));
    setMouseTracking(true);
    setFixedSize(sizeHint());
    m_revealAnimation.setDuration(int(VolumePopupState::kRevealMs));
    connect(&m_revealAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_reveal = v.toDouble();
        update();
    });
    connect(m_state, &VolumePopupState::changed, this, [this] { update(); });
    connect(m_state, &VolumePopupState::shownChanged, this, &VolumePopup::runReveal);
}

QRect VolumePopup::panelRect() const
{
    return {44, 0, int(VolumePopupState::kTrack), 40};
}

void VolumePopup::runReveal(bool forward)
{
    m_revealAnimation.stop();
    m_revealAnimation.setStartValue(m_reveal);
    m_revealAnimation.setEndValue(forward ? 1.0 : 0.0);
    m_revealAnimation.start();
}

void VolumePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int level = m_state->level();
    const char16_t g = level == 0 ? glyph::volumeOff : level == 2 ? glyph::volumeUp : glyph::volumeDown;
    drawGlyph(p, buttonRect(), g, QColor::fromRgba(m_state->shown() ? 0xFF757575 : 0xB3FFFFFF), m_host.iconFont(24));
    if (m_reveal <= 0.001)
        return;
    const QRectF panel = panelRect();
    p.setOpacity(m_reveal);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(panel.left(), panel.top(), panel.width() * m_reveal, panel.height()), 10, 10);
    p.setClipPath(clip);
    p.fillRect(panel, QColor::fromRgba(0x1AFFFFFF));
    p.fillRect(QRectF(panel.left(), 0, m_state->sliderValue(), 40), Qt::white);
    const double preview = m_state->previewValue();
    if (preview > 0)
        p.fillRect(QRectF(panel.left(), 0, preview, 40),
                   QColor::fromRgba(preview > m_state->sliderValue() ? 0x3DFFFFFF : 0x42000000));
    QFont f = font();
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor::fromRgba(0xFF757575));
    p.drawText(panel.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_state->percentText());
}

void VolumePopup::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (buttonRect().contains(at)) {
        // Ignored while the panel is shown.
        if (!m_state->shown())
            m_state->show();
        return;
    }
    if (m_state->shown() && panelRect().contains(at)) {
        m_pressed = true;
        m_state->pointerPressed(at.x() - panelRect().left());
    }
}

void VolumePopup::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_state->shown())
        return;
    const QPoint at = event->position().toPoint();
    const bool inside = panelRect().contains(at);
    if (inside != m_inPanel && !m_pressed) {
        m_inPanel = inside;
        if (inside)
            m_state->pointerEntered();
        else
            m_state->pointerLeft();
    }
    if (inside || m_pressed)
        m_state->pointerMoved(at.x() - panelRect().left(), m_pressed);
}

void VolumePopup::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_state->pointerReleased();
}

void VolumePopup::leaveEvent(QEvent *)
{
    if (m_inPanel && !m_pressed) {
        m_inPanel = false;
        m_state->pointerLeft();
    }
}

} // namespace lumora
