/*
 * Shows the lyric of the current track in step with playback and links it with the offset panel,
 * the volume popup and the page state. Track changes and position events both lead to setLyric(),
 * which rebuilds the view's model only for a different text, and position events go on to
 * setPosition(). The view's progress is computed from the last position and the panel's offset
 * together, so a change of the lyric, the position or the offset pushes it again. A tapped line
 * goes the other way, through seekToLine() to the actions.
 */
#include "nowplaying/NowPlayingLyricPane.h"

#include "core/EventBus.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "lyrics/LyricOffsetPanel.h"
#include "lyrics/PlayerLyricPort.h"
#include "nowplaying/LrcButton.h"
#include "nowplaying/LyricOffsetStrip.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/VolumePopup.h"
#include "nowplaying/VolumePopupState.h"
#include "playback/PlayTracker.h"
#include "playback/PlayerController.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumora {

namespace {

QString noLyricsText() { return pickText("暂无歌词", "No lyrics"); }

} // namespace

// A missing lyric and a pair of empty texts both give "\n", so setLyric() treats them as the same
// lyric. The pair "a" and "b" gives "a\nb".
QString joinedLyricText(const std::optional<std::pair<QString, QString>> &lyric)
{
    if (!lyric)
        return QStringLiteral("\n");
    return lyric->first + QLatin1Char('\n') + lyric->second;
}

// Each side falls back on its own: a lyric with a main text but no translation keeps the main text
// and gets the placeholder only as its translation.
LyricModel lyricPanelModel(const std::optional<std::pair<QString, QString>> &lyric)
{
    const QString main = lyric && !lyric->first.isEmpty() ? lyric->first : noLyricsText();
    const QString translation = lyric && !lyric->second.isEmpty() ? lyric->second : noLyricsText();
    return LyricModel(main, translation);
}

// The reference members of Parts are kept, and the lambdas below capture some of them, so those
// objects must outlive the pane.
NowPlayingLyricPane::NowPlayingLyricPane(Parts parts, QWidget *parent) : QWidget(parent), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("lyricPane"));
    PlayerViewsHost &host = m_parts.host;
    LyricOffsetPanel::Dependencies deps;
    deps.player = m_parts.lyrics;
    deps.store = m_parts.store;
    deps.copyTextWithToast = [&host](const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        host.showToast(PlayerViewsHost::Toast::success, pickText("复制成功", "Copy Success"));
    };
    m_offset = new LyricOffsetPanel(std::move(deps), this);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(0);
    m_area = new QWidget(this);
    m_view = new LyricView(m_area);
    m_view->setPlaceholder(noLyricsText());
    m_strip = new LyricOffsetStrip(*m_offset, host.iconFont(22), m_area);
    // Installed only after the view and the strip exist, because a resize of the area makes
    // placeStrip() use both.
    m_area->installEventFilter(this);
    col->addWidget(m_area, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(32, 0, 16, 0);
    bottom->setSpacing(10);
    m_lrc = new LrcButton([this] { Q_EMIT lyricMenuButtonTapped(); }, this);
    NowPlayingActions &actions = m_parts.actions;
    // The level is applied before the event is posted, so a listener that reads the saved level
    // finds the new one. Without a bus only applyVolume() runs.
    m_volume = new VolumePopup(
        host, m_parts.clock, actions.volume(),
        [&actions, bus = m_parts.bus](double v) {
            logInfo(QStringLiteral("音量调整为：%1").arg(v));
            actions.applyVolume(v);
            // The player's own listener applies the saved level with its replay gain.
            if (bus)
                bus->post(VolumeChangedEvent{});
        },
        m_parts.onDragging, this);
    // The popup gets the volume once at construction; later changes announced by the actions reach
    // its state through this connection.
    connect(&actions, &NowPlayingActions::volumeChanged, m_volume, [this](double v) {
        m_volume->state().setVolume(v);
    });
    bottom->addWidget(m_lrc);
    bottom->addWidget(m_volume);
    bottom->addStretch();
    auto *row = new QWidget(this);
    row->setFixedHeight(40);
    row->setLayout(bottom);
    col->addWidget(row);

    // The page's flag and the offset panel's are one: the page's lyric menu button reads it.
    NowPlayingPageState &page = m_parts.page;
    connect(m_offset, &LyricOffsetPanel::visibleChanged, &page, &NowPlayingPageState::setOffsetPanelVisible);
    connect(&page, &NowPlayingPageState::offsetPanelVisibleChanged, m_offset, &LyricOffsetPanel::setVisible);
    connect(&page, &NowPlayingPageState::lyricOffsetChanged, m_offset, &LyricOffsetPanel::setOffset);
    // The progress depends on the offset, so the last position is pushed again. While playback is
    // paused no position event would do it, and the view would stay at the old offset.
    connect(m_offset, &LyricOffsetPanel::offsetChanged, this, [this](qint64 offset) {
        m_view->setOffset(offset);
        setPosition(m_positionMs);
    });
    // Comes after the connections above, so that a change signalled by this call also reaches the
    // view.
    m_offset->setOffset(page.lyricOffset());

    connect(m_view, &LyricView::seekRequested, this, &NowPlayingLyricPane::seekToLine);
    PlayerController &player = m_parts.player;
    // A saved or switched lyric changes the current track in place, without a
    // new current item: each position event looks again (the texts are shared,
    // and the model is rebuilt only when the joined text differs).
    connect(&player.playerEvents(), &PlayerEvents::positionChanged, this, [this](const PositionInfo &p) {
        const std::optional<PlayableTrack> track = m_parts.player.currentTrack();
        // The lyric goes first: setLyric() reapplies the previous position to a new model, and the
        // next call replaces it with the reported one.
        setLyric(track ? track->parsedLyrics : std::nullopt);
        setPosition(p.position.count());
    });
    connect(&player, &PlayerController::currentTrackChanged, this,
            [this](const std::optional<PlayableTrack> &t) { setLyric(t ? t->parsedLyrics : std::nullopt); });
    connect(&host, &PlayerViewsHost::settingsChanged, this, &NowPlayingLyricPane::refreshStyle);
    connect(&host, &PlayerViewsHost::themeChanged, this, &NowPlayingLyricPane::refreshStyle);
    refreshStyle();
    const std::optional<PlayableTrack> track = player.currentTrack();
    setLyric(track ? track->parsedLyrics : std::nullopt);
    // Takes the position from the backend, so that a pane opened while paused shows the right
    // line. Without a backend or a track it starts at 0.
    if (const PlayerBackend *backend = player.activeBackend(); backend && track)
        setPosition(backend->positionMs());
    else
        setPosition(0);
}

NowPlayingLyricPane::~NowPlayingLyricPane() = default;

void NowPlayingLyricPane::setLyric(const std::optional<std::pair<QString, QString>> &lyric)
{
    const QString joined = joinedLyricText(lyric);
    // Position events call this all the time, so an unchanged text has to leave here before the
    // model is rebuilt.
    if (m_hasLyric && joined == m_lastLyricText)
        return;
    m_hasLyric = true;
    m_lastLyricText = joined;
    m_view->setModel(lyricPanelModel(lyric));
    // Trimming turns the "\n" of a missing lyric into an empty text, and drops the leading line
    // break when only a translation exists.
    m_view->setPlainText(joined.trimmed().isEmpty() ? QString() : joined.trimmed());
    // The last position was applied to the model just replaced, so it is set again for the new
    // one.
    setPosition(m_positionMs);
}

// Stores the raw position without the offset, so that a later offset change can recompute the
// progress from it.
void NowPlayingLyricPane::setPosition(qint64 positionMs)
{
    m_positionMs = positionMs;
    m_view->setProgress(lyricViewProgress(positionMs, m_offset->offset()));
}

void NowPlayingLyricPane::setAccentColour(std::optional<QColor> accent) { m_view->setAccentColour(std::move(accent)); }

// Connected to both the settings and the theme signal, because the style mixes the text size and
// colour from the settings with the host's primary colour.
void NowPlayingLyricPane::refreshStyle()
{
    const ThemeSettings &theme = m_parts.settings.themeSettings();
    m_view->setLyricStyle(
        initLyricViewStyle(theme.playingLyricTextSize, theme.playingLyricColor, m_parts.host.style().primary));
}

// Uses the same offset as setPosition(), since line times and playback positions differ by it.
void NowPlayingLyricPane::seekToLine(qint64 lineStartMs)
{
    const qint64 target = lyricSeekPositionMs(lineStartMs, m_offset->offset());
    logDebug(QStringLiteral("从歌词视图调整进度至 %1").arg(target));
    m_parts.actions.seek(target);
}

// The area has no layout, so its resize events are what place the view and the strip. The event is
// only observed and still reaches the area.
bool NowPlayingLyricPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        placeStrip();
    return QWidget::eventFilter(watched, event);
}

void NowPlayingLyricPane::placeStrip()
{
    m_view->setGeometry(m_area->rect());
    const QSize s = m_strip->sizeHint();
    // Sits 8 px from the right edge, vertically centred. A 40 by 200 strip in a 400 by 300 area
    // lands at x 352, y 50. In an area 150 high, y is held at 0 and the height is cut to 150.
    m_strip->setGeometry(m_area->width() - s.width() - 8, std::max(0, (m_area->height() - s.height()) / 2),
                         s.width(), std::min(s.height(), m_area->height()));
    // The view fills the whole area, so the strip has to be above it to be seen and clicked.
    m_strip->raise();
}

} // namespace lumora
