/*
 * Stacks the song header, a collapsible lyric line, the seek area and the button row, and updates
 * each part from its own signal. The constructor connects the signals first and then fills the
 * parts from the present state, because the signals report only later changes. Whether the lyric
 * line shows depends on its text and on the tab state. A new text reruns that rule here, but
 * nothing in this class listens for tab or layout changes, so whoever makes them has to call
 * refreshLineRule().
 */
#include "nowplaying/NowPlayingControlPanel.h"

#include "lyrics/PlayerLyricPort.h"
#include "nowplaying/MarqueeText.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingControlsRow.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/SeekBar.h"
#include "nowplaying/SongHeader.h"
#include "playback/PlayerBackend.h"
#include "playback/PlayerController.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace lumora {

// The player, host, actions and state are held by reference here or in the lambdas below, so they
// must outlive the panel. A null lyrics port is allowed: no line text ever arrives and the lyric
// line stays collapsed.
NowPlayingControlPanel::NowPlayingControlPanel(PlayerController &player, PlayerLyricPort *lyrics,
                                               PlayerViewsHost &host, NowPlayingActions &actions,
                                               NowPlayingPageState &state, QWidget *parent)
    : QWidget(parent), m_player(player), m_host(host), m_state(state)
{
    setObjectName(QStringLiteral("nowPlayingControlPanel"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // This stretch and the one at the end of the column share the spare height, which keeps the
    // content vertically centred.
    col->addStretch();
    m_header = new SongHeader(host, actions, this);
    col->addWidget(m_header);

    MarqueeText::Options line;
    line.height = 40;
    line.velocity = 40;
    line.loop = true;
    m_line = new MarqueeText(line, this);
    m_line->setObjectName(QStringLiteral("panelLyricLine"));
    QFont lf = font();
    lf.setPixelSize(16);
    m_line->setFont(lf);
    m_line->setColor(Qt::white);
    m_line->setContentsMargins(32, 0, 32, 0);
    auto *lineBox = new QWidget(this);
    auto *lineRow = new QHBoxLayout(lineBox);
    lineRow->setContentsMargins(32, 0, 32, 0);
    lineRow->addWidget(m_line);
    // Height 0 and opacity 0 match the initial m_lineShown and m_lineFactor, so a panel that
    // starts without a line needs no animation.
    lineBox->setFixedHeight(0);
    col->addWidget(lineBox);
    auto *fade = new QGraphicsOpacityEffect(lineBox);
    fade->setOpacity(0);
    lineBox->setGraphicsEffect(fade);
    m_lineAnimation.setDuration(300);
    m_lineAnimation.setEasingCurve(QEasingCurve(QEasingCurve::InOutCubic));
    // One factor drives both height and opacity: at 0.5 the box is 20 px high and half
    // transparent. It is stored so that a reversed animation can start from it.
    connect(&m_lineAnimation, &QVariantAnimation::valueChanged, this, [this, lineBox, fade](const QVariant &v) {
        m_lineFactor = v.toDouble();
        lineBox->setFixedHeight(int(40 * m_lineFactor));
        fade->setOpacity(m_lineFactor);
    });

    auto *seekArea = new QWidget(this);
    auto *seekCol = new QVBoxLayout(seekArea);
    seekCol->setContentsMargins(24, 5, 24, 5);
    seekCol->setSpacing(0);
    m_seek = new SeekBar(seekArea);
    m_seek->onSeek = [&actions](qint64 ms) { actions.seek(ms); };
    seekCol->addWidget(m_seek);
    m_sleep = new QLabel(seekArea);
    m_sleep->setObjectName(QStringLiteral("sleepStatus"));
    m_sleep->setAlignment(Qt::AlignCenter);
    m_sleep->setStyleSheet(QStringLiteral("color: #8affffff; font-size: 14px;"));
    // Rich text lets a single label mix the icon font for the glyph with the normal font for the
    // time.
    m_sleep->setTextFormat(Qt::RichText);
    seekCol->addWidget(m_sleep);
    col->addWidget(seekArea);

    m_row = new NowPlayingControlsRow(player, host, actions, this);
    col->addWidget(m_row);
    col->addStretch();

    PlayerEvents &events = player.playerEvents();
    connect(&events, &PlayerEvents::positionChanged, m_seek, &SeekBar::setPosition);
    connect(&events, &PlayerEvents::currentItemChanged, this, [this](const std::optional<PlayableTrack> &t) {
        m_header->setTrack(t);
    });
    connect(&state, &NowPlayingPageState::loadingPulseChanged, this, [this](bool on) {
        m_seek->setThumbColour(on ? QColor::fromRgba(0xFF424242) : QColor(Qt::white));
    });
    if (lyrics)
        connect(lyrics, &PlayerLyricPort::lyricLineChanged, this, &NowPlayingControlPanel::setLine);
    connect(&host, &PlayerViewsHost::sleepTimerChanged, this, &NowPlayingControlPanel::refreshSleepStatus);
    m_header->setTrack(player.currentTrack());
    // Position reports only come with changes: a page opened while paused
    // starts from where the backend stands, not from zero.
    if (const PlayerBackend *backend = player.activeBackend(); backend && player.currentTrack()) {
        PositionInfo now;
        now.position = std::chrono::milliseconds(backend->positionMs());
        // The track stores its length in seconds; chrono does the unit conversion, so no factor of
        // 1000 appears here.
        now.duration = std::chrono::seconds(player.currentTrack()->durationSeconds);
        m_seek->setPosition(now);
    }
    refreshSleepStatus();
    refreshLineRule();
}

void NowPlayingControlPanel::setLine(const std::optional<CurrentLyricLine> &line)
{
    // Index -1 means that no line is current, which counts as having no text.
    m_lineText = line && line->index != -1 ? line->text : std::nullopt;
    // When the text goes away the marquee keeps its old words, so they fade out with the box
    // instead of vanishing at once.
    if (m_lineText)
        m_line->setText(*m_lineText);
    refreshLineRule();
}

// The line is hidden on the lyrics tab, without a text, and on the songs tab in the wide layout.
// With a text, the songs tab in a narrow layout shows it. With no current tab, only the text
// decides.
void NowPlayingControlPanel::refreshLineRule()
{
    const std::optional<NowPlayingTab> tab = m_state.tabs().currentTab();
    const bool wide = m_state.tabs().layout() && m_state.tabs().layout()->wide;
    const bool hidden = tab == NowPlayingTab::lyrics || !m_lineText || (tab == NowPlayingTab::songs && wide);
    // Each new lyric line ends up here; without this return every one would restart the animation
    // although nothing changes.
    if (m_lineShown == !hidden)
        return;
    m_lineShown = !hidden;
    m_lineAnimation.stop();
    // Starting from the current factor avoids a jump: a line hidden when it is 0.4 open closes
    // from 0.4, not from 1.
    m_lineAnimation.setStartValue(m_lineFactor);
    m_lineAnimation.setEndValue(m_lineShown ? 1.0 : 0.0);
    m_lineAnimation.start();
}

// Reads the timer afresh on every call, so the remaining time moves on only when the host emits
// sleepTimerChanged. A missing timer and a stopped one both hide the label.
void NowPlayingControlPanel::refreshSleepStatus()
{
    SleepTimerView *timer = m_host.sleepTimer();
    if (!timer || !timer->running()) {
        m_sleep->hide();
        return;
    }
    m_sleep->setText(QStringLiteral("<span style='font-family:\"%1\";font-size:16px'>%2</span>&nbsp;%3")
                         .arg(m_host.iconFont(16).family(), QString(QChar(glyph::timer)), timer->remainingText()));
    m_sleep->show();
}

} // namespace lumora
