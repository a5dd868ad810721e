/*
 * Lets the user pick a playback speed with a slider or preset buttons and applies it through
 * NowPlayingActions. m_speed is the value shown: dragging changes it for display, while
 * choosePreset and releaseSliderAt also apply it. All of these paths end in refresh, which
 * rewrites the current line and marks the matching preset.
 */
#include "nowplaying/PlaySpeedDialog.h"

#include "core/Texts.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/PlayerViewsHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace lumora {

namespace {
constexpr double kPresets[] = {0.8, 1.0, 1.2, 1.5, 2.0};
}

PlaySpeedDialog::PlaySpeedDialog(PlayerViewsHost &host, NowPlayingActions &actions, QWidget *parent)
    : QWidget(parent), m_host(host), m_actions(actions), m_speed(actions.currentSpeed())
{
    setObjectName(QStringLiteral("playSpeedDialog"));
    const PlayerViewStyle style = host.style();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 16);
    col->setSpacing(16);
    auto *title = new QLabel(pickText("播放速度", "Play speed"), this);
    QFont tf = font();
    tf.setPixelSize(17);
    tf.setWeight(QFont::Bold);
    title->setFont(tf);
    title->setContentsMargins(16, 0, 16, 0);
    col->addWidget(title);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("playSpeedCurrent"));
    m_current->setContentsMargins(16, 0, 16, 0);
    col->addWidget(m_current);

    auto *sliderBox = new QWidget(this);
    auto *sliderCol = new QVBoxLayout(sliderBox);
    sliderCol->setContentsMargins(16, 0, 16, 0);
    m_slider = new QSlider(Qt::Horizontal, sliderBox);
    m_slider->setObjectName(QStringLiteral("playSpeedSlider"));
    // The slider holds whole numbers, so it counts tenths: 12 stands for 1.2x.
    m_slider->setRange(0, 20);
    // Rounding avoids losing a step when the product falls just under a whole number. The signal
    // is connected further down, so this leaves m_speed alone: a speed of 1.25 puts the handle at
    // 13 while the label keeps 1.25.
    m_slider->setValue(int(std::round(m_speed * 10)));
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(10);
    sliderCol->addWidget(m_slider);
    auto *scale = new QHBoxLayout;
    for (const char *label : {"0.0x", "1.0x", "2.0x"}) {
        auto *l = new QLabel(QString::fromLatin1(label), sliderBox);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(style.mutedText.name(QColor::HexArgb)));
        scale->addWidget(l, 1, label[0] == '0' ? Qt::AlignLeft : label[0] == '1' ? Qt::AlignHCenter : Qt::AlignRight);
    }
    sliderCol->addLayout(scale);
    sliderBox->setFixedHeight(100);
    col->addWidget(sliderBox);
    // Dragging updates only the display; the speed is applied once, when the handle is let go.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        m_speed = v / 10.0;
        refresh();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { releaseSliderAt(m_slider->value() / 10.0); });

    auto *presets = new QHBoxLayout;
    presets->setContentsMargins(16, 0, 16, 0);
    presets->setSpacing(16);
    for (double preset : kPresets) {
        auto *b = new QPushButton(speedText(preset) + QLatin1Char('x'), this);
        b->setObjectName(QStringLiteral("playSpeedPreset"));
        // refresh reads this property back to find out which button matches the speed.
        b->setProperty("speed", preset);
        b->setFixedSize(48, 48);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, preset] { choosePreset(preset); });
        presets->addWidget(b);
        m_presets << b;
    }
    presets->addStretch();
    col->addLayout(presets);
    col->addStretch();
    refresh();
}

QString PlaySpeedDialog::currentLine() const
{
    return pickText("当前: ", "Current: ") + speedText(m_speed) + QLatin1Char('x');
}

void PlaySpeedDialog::choosePreset(double speed)
{
    m_speed = speed;
    m_actions.applyPlaySpeed(speed);
    // Unblocked, a moved handle would send valueChanged, which overwrites m_speed with the
    // slider's tenths and refreshes a second time.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(int(std::round(speed * 10)));
    refresh();
}

void PlaySpeedDialog::releaseSliderAt(double speed)
{
    // The floor is applied at release rather than in the slider's range, so the label can read 0
    // during a drag and changes to 0.1 afterwards.
    m_speed = std::max(speed, 0.1);
    m_actions.applyPlaySpeed(m_speed);
    refresh();
}

void PlaySpeedDialog::refresh()
{
    m_current->setText(currentLine());
    const QColor accent = m_host.style().primary;
    QColor border = accent, fill = accent;
    border.setAlphaF(0.5f);
    fill.setAlphaF(0.1f);
    for (QPushButton *b : m_presets) {
        // The speeds are doubles reached by different routes, so they are compared with a small
        // tolerance. A speed between presets, such as 1.3, marks no button.
        const bool chosen = std::abs(b->property("speed").toDouble() - m_speed) < 1e-9;
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 24px; background: %2;"
                                        " padding: 0; }")
                             .arg(border.name(QColor::HexArgb),
                                  chosen ? fill.name(QColor::HexArgb) : QStringLiteral("transparent")));
    }
}

} // namespace lumora
