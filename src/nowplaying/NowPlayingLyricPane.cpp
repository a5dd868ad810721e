#include "nowplaying/NowPlayingLyricPane.h"

#include "core/Texts.h"
#include "lyrics/PlayerLyricPort.h"
#include "nowplaying/LrcButton.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/VolumePopup.h"
#include "nowplaying/VolumePopupState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lumora {

NowPlayingLyricPane::NowPlayingLyricPane(PlayerViewsHost &host, Clock &clock, NowPlayingActions &actions,
                                         PlayerLyricPort *lyrics, std::function<void(bool)> onDragging,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lyricPane"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 16, 24, 16);
    col->addStretch();
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("lyricPaneLine"));
    m_line->setWordWrap(true);
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 700;"));
    m_next = new QLabel(this);
    m_next->setWordWrap(true);
    m_next->setAlignment(Qt::AlignCenter);
    m_next->setStyleSheet(QStringLiteral("color: #8affffff; font-size: 16px;"));
    col->addWidget(m_line);
    col->addSpacing(8);
    col->addWidget(m_next);
    col->addStretch();
    auto *bottom = new QHBoxLayout;
    m_volume = new VolumePopup(
        host, clock, actions.volume(), [&actions](double v) { actions.applyVolume(v); }, std::move(onDragging), this);
    connect(&actions, &NowPlayingActions::volumeChanged, m_volume, [this](double v) {
        m_volume->state().setVolume(v);
    });
    m_lrc = new LrcButton([this] { Q_EMIT lyricMenuButtonTapped(); }, this);
    bottom->addWidget(m_volume);
    bottom->addStretch();
    bottom->addWidget(m_lrc);
    col->addLayout(bottom);
    if (lyrics) {
        connect(lyrics, &PlayerLyricPort::lyricLineChanged, this, &NowPlayingLyricPane::showLine);
    }
    showLine(std::nullopt);
}

void NowPlayingLyricPane::showLine(const std::optional<CurrentLyricLine> &line)
{
    if (!line || line->index == -1 || !line->text) {
        m_line->setText(pickText("暂无歌词", "No lyrics"));
        m_next->clear();
        return;
    }
    m_line->setText(*line->text);
    m_next->setText(line->secondText.value_or(QString()));
}

} // namespace lumora
