/*
 * Lays out the playback buttons and mirrors the player's queue in them. Clicks only pass the
 * command on to the player or the actions, or ask for the queue panel; they repaint nothing
 * themselves. The new look comes back through the player's signals, which run refresh() for the
 * mode glyph and the previous and next buttons, while the play button follows playingChanged
 * directly. Width is a separate matter, handled on resize.
 */
#include "nowplaying/NowPlayingControlsRow.h"

#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayPauseSwipeButton.h"
#include "nowplaying/PlayerViewsHost.h"
#include "playback/PlayerController.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace lumora {

namespace {
// The glyph is plain button text, so it is readable only in the host's icon font. The button stays
// 44 by 44 whatever the glyph size, so the 26 and 30 px icons get equal click areas.
QToolButton *rowButton(PlayerViewsHost &host, QWidget *parent, const QString &name, char16_t g, int px = 30)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFont(host.iconFont(px));
    b->setText(QString(QChar(g)));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 44);
    return b;
}
} // namespace

// Any mode other than shuffle and one falls through to the plain repeat glyph.
char16_t playModeGlyph(PlayMode mode)
{
    return mode == PlayMode::shuffle ? glyph::shuffle : mode == PlayMode::one ? glyph::repeatOne : glyph::repeat;
}

NowPlayingControlsRow::NowPlayingControlsRow(PlayerController &player, PlayerViewsHost &host, NowPlayingActions &actions,
                                           QWidget *parent)
    : QWidget(parent), m_player(player), m_host(host)
{
    setObjectName(QStringLiteral("nowPlayingControlRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 30, 16, 30);
    m_mode = rowButton(host, this, QStringLiteral("playModeButton"), glyph::repeat, 26);
    m_previous = rowButton(host, this, QStringLiteral("previousButton"), glyph::skipPrevious);
    m_play = new PlayPauseSwipeButton(host, this);
    m_next = rowButton(host, this, QStringLiteral("nextButton"), glyph::skipNext);
    m_queue = rowButton(host, this, QStringLiteral("queueButton"), glyph::queueMusic, 26);
    // A stretch before each button and one after the last make equal gaps. The stretches remain
    // when the mode and queue buttons are hidden, so the other three stay centred.
    for (QWidget *w : std::initializer_list<QWidget *>{m_mode, m_previous, m_play, m_next, m_queue}) {
        row->addStretch();
        row->addWidget(w);
    }
    row->addStretch();
    connect(m_mode, &QToolButton::clicked, this, [this] { m_player.setPlayMode(); });
    connect(m_previous, &QToolButton::clicked, this, [this] { m_player.skipToPrevious(); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_player.skipToNext(); });
    connect(m_queue, &QToolButton::clicked, this, &NowPlayingControlsRow::queuePanelRequested);
    // The task that togglePlayPause() returns is not awaited, so the tap handler returns at once.
    // Both callbacks hold the actions by reference, so the actions must outlive the button.
    m_play->onTap = [&actions] { actions.togglePlayPause(); };
    m_play->onPageSettled = [&actions](int page) { actions.onVolumeSwipePageChanged(page); };
    connect(&player.playerEvents(), &PlayerEvents::playingChanged, m_play, &PlayPauseSwipeButton::setPlaying);
    connect(&player.playerEvents(), &PlayerEvents::currentItemChanged, this, &NowPlayingControlsRow::refresh);
    connect(&player, &PlayerController::queueItemsChanged, this, &NowPlayingControlsRow::refresh);
    // playingChanged reports changes only, so a row built during playback takes its first state
    // from the backend.
    if (PlayerBackend *b = player.activeBackend())
        m_play->setPlaying(b->isPlaying());
    refresh();
}

// Without a queue, previous and next are disabled and the mode button shows repeat.
void NowPlayingControlsRow::refresh()
{
    const PlayQueue *queue = m_player.queue();
    const QueueConditions c = m_player.queueConditions();
    const bool hasPrevious = queue && queue->previousIndex(c).has_value();
    const bool hasNext = queue && queue->nextIndex(c).has_value();
    m_mode->setText(QString(QChar(playModeGlyph(queue ? queue->playMode : PlayMode::all))));
    // The style sheet fixes the text colour, so the disabled look has to be set here too:
    // #62ffffff is white at about 38% opacity.
    auto style = [](QToolButton *b, bool on) {
        b->setEnabled(on);
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                             .arg(on ? QStringLiteral("#ffffff") : QStringLiteral("#62ffffff")));
    };
    style(m_previous, hasPrevious);
    style(m_next, hasNext);
    // These two are never disabled; the call just gives them the same look as the others.
    style(m_mode, true);
    style(m_queue, true);
}

// At 252 the margins (32) and the four 44 px tool buttons (176) leave 44 px for the play button.
// That width still hides the mode and queue buttons; 253 shows them.
void NowPlayingControlsRow::resizeEvent(QResizeEvent *event)
{
    const bool room = controlsRowHasSideButtons(width());
    m_mode->setVisible(room);
    m_queue->setVisible(room);
    QWidget::resizeEvent(event);
}

} // namespace lumora
