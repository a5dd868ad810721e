/*
 * Gives the player views one interface to the app shell and forwards each request to the service
 * that handles it. The constructor relays theme, settings, now-playing and sleep timer changes as
 * this object's own signals, and the views then query it again for the current values. Dialog
 * entries run through optional callbacks and report "not available" when none is set. The
 * favourite toggle is the longest path: it goes to the server first, then updates the local
 * library and the player, and finally announces the change on the event bus.
 */
#include "app/AppPlayerViewsHost.h"

#include "app/QueueSource.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/CoverPalette.h"
#include "app/DialogHost.h"
#include "app/DialogPanel.h"
#include "app/Icons.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "app/SleepTimerDialog.h"
#include "app/UiHelpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerController.h"
#include "playback/controls/SleepTimer.h"
#include "server/ServerApi.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace lumora {

namespace {
// The dialog frame around a player view's content, sized by the content.
class PlayerDialogFrame : public QWidget {
public:
    explicit PlayerDialogFrame(QWidget *content) : m_content(content)
    {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new DialogPanel(nullptr, content, std::nullopt, true, false, this));
    }
    // The size follows the parent's area, with 1280x800 standing in while the frame has no parent
    // yet.
    QSize sizeHint() const override
    {
        const QSize area = parentWidget() ? parentWidget()->size() : QSize(1280, 800);
        // A landscape area gives a full-height side panel: 1280x800 yields 512x800, while 800x600
        // would yield 320 and is raised to 360. A portrait or square area gives a full-width sheet
        // as tall as its content plus 24, capped at three quarters: at 400x800 the cap is 600.
        if (area.width() > area.height())
            return {std::max(int(area.width() * 0.4), 360), area.height()};
        return {area.width(), std::min(area.height() * 3 / 4, m_content->sizeHint().height() + 24)};
    }

private:
    QWidget *m_content;
};
} // namespace

namespace {
// Adapts the app's timer to the interface the player views read. It holds only a reference, so the
// timer must outlive it.
class TimerView : public SleepTimerView {
public:
    explicit TimerView(SleepTimer &timer) : m_timer(timer) {}
    bool running() const override { return m_timer.isRunning(); }
    QString remainingText() const override { return m_timer.remainingText(); }

private:
    SleepTimer &m_timer;
};
} // namespace

AppPlayerViewsHost::AppPlayerViewsHost(Services services, QObject *parent)
    : PlayerViewsHost(parent), m_services(std::move(services))
{
    AppContext &ctx = m_services.context;
    connect(&ctx.theme, &AppThemeNotifier::themeChanged, this, &PlayerViewsHost::themeChanged);
    // The theme reaches the views from two sources, the notifier's signal above and this bus
    // event, and both end in the same signal.
    onEvent<ThemeChangedEvent>(ctx.bus, this, [this](const ThemeChangedEvent &) { Q_EMIT themeChanged(); });
    onEvent<SettingsChangedEvent>(ctx.bus, this, [this](const SettingsChangedEvent &) { Q_EMIT settingsChanged(); });
    connect(&ctx.state, &AppState::nowPlayingVisibleChanged, this, &PlayerViewsHost::nowPlayingOpenChanged);
    // Without a timer m_timerView stays null, so sleepTimer() returns null and the menu action
    // reports that it is not available.
    if (m_services.sleepTimer) {
        m_timerView = std::make_unique<TimerView>(*m_services.sleepTimer);
        connect(m_services.sleepTimer, &SleepTimer::changed, this, &PlayerViewsHost::sleepTimerChanged);
    }
    m_defaultBackground = defaultBackdrop();
}

// Builds a fresh snapshot of the current theme on each call, so a view that keeps the result must
// ask again after themeChanged.
PlayerViewStyle AppPlayerViewsHost::style() const
{
    const AppTheme &theme = m_services.context.theme.current();
    PlayerViewStyle s;
    s.dark = theme.isDark();
    s.primary = theme.scheme.primary;
    s.text = theme.textColor();
    s.mutedText = theme.mutedTextColor();
    s.surface = theme.cardColor();
    return s;
}

QFont AppPlayerViewsHost::iconFont(int pixelSize) const
{
    // The qualification is needed: inside the class the plain name finds this method, which would
    // then call itself without end.
    return lumora::iconFont(pixelSize);
}

CoverSwatches AppPlayerViewsHost::coverSwatches(const QImage &cover)
{
    return coverSwatchesOf(cover);
}

QImage AppPlayerViewsHost::blurredCover(const QImage &cover)
{
    // A track without a cover gets the backdrop prepared once in the constructor, so views need no
    // special case for a null image.
    return cover.isNull() ? m_defaultBackground : blurredThumbnail(cover, 14);
}

QCoro::Task<QVariant> AppPlayerViewsHost::showDialog(QWidget *content, bool centred)
{
    QVariant result = co_await m_services.context.dialogs.show(new PlayerDialogFrame(content), centred);
    co_return result;
}

QCoro::Task<> AppPlayerViewsHost::closeDialog()
{
    co_await m_services.context.dialogs.closeDialog();
}

void AppPlayerViewsHost::showToast(Toast kind, const QString &text)
{
    NoticeState &n = m_services.context.notices;
    switch (kind) {
    case Toast::info: n.showInfo(text); break;
    case Toast::success: n.showSuccess(text); break;
    case Toast::error: n.showError(text); break;
    }
}

bool AppPlayerViewsHost::nowPlayingOpen() const
{
    return m_services.context.state.nowPlayingVisible();
}

void AppPlayerViewsHost::setNowPlayingOpen(bool open)
{
    m_services.context.state.setNowPlayingVisible(open);
}

// Appends the query in encoded form, so titles with spaces or separators survive the trip.
// "/artist_info" with id 42 becomes "/artist_info?id=42", and an empty map leaves the path without
// a question mark.
void AppPlayerViewsHost::pushRoute(const QString &path, const QMap<QString, QString> &query)
{
    QUrlQuery q;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        q.addQueryItem(it.key(), it.value());
    m_services.context.router.push(q.isEmpty() ? path : path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded));
}

void AppPlayerViewsHost::openCurrentSongArtistPage()
{
    // A registered opener takes over completely, so neither the route push nor the closing of the
    // now-playing view below happens here.
    if (m_openArtistPage) {
        m_openArtistPage();
        return;
    }
    const auto track = m_services.player.currentTrack();
    if (!track) {
        logWarning(QStringLiteral("当前歌曲不存在，禁止跳转歌手页面"));
        return;
    }
    const std::optional<Song> song = m_services.library.loadSongById(track->id);
    if (!song) {
        logWarning(QStringLiteral("找不到当前歌曲，禁止跳转歌手页面"));
        return;
    }
    // The album artist is preferred; an absent or empty id falls back to the song's own artist.
    // The optional is dereferenced only once it is known to hold non-empty text.
    const QString id = song->albumArtistId.value_or(QString()).isEmpty() ? song->artistId : *song->albumArtistId;
    pushRoute(QStringLiteral("/artist_info"), {{QStringLiteral("id"), id}});
    setNowPlayingOpen(false);
}

void AppPlayerViewsHost::openQueueSourceList()
{
    const PlayQueue *queue = m_services.player.queue();
    const std::optional<QString> suggestionId =
        m_services.suggestionListId ? m_services.suggestionListId() : std::nullopt;
    // A missing queue is passed on as an absent source. A result without a page carries the text
    // that tells the user why nothing opens.
    const QueueSourceTarget target = queueSourceTarget(queue ? queue->pageInfo : std::nullopt, suggestionId);
    if (!target.page) {
        showToast(Toast::info, target.toast);
        return;
    }
    const PageInfo &info = *target.page;
    pushRoute(QStringLiteral("/songs"), {{QStringLiteral("type"), info.type},
                                         {QStringLiteral("pageTitle"), info.pageTitle},
                                         {QStringLiteral("pageSubTitle"), info.pageSubTitle},
                                         {QStringLiteral("id"), info.id}});
    setNowPlayingOpen(false);
}

SleepTimerView *AppPlayerViewsHost::sleepTimer()
{
    return m_timerView.get();
}

void AppPlayerViewsHost::sleepTimerMenuAction()
{
    if (!m_services.sleepTimer) {
        notAvailable();
        return;
    }
    SleepTimerFlows{m_services.context.dialogs, m_services.context.notices, *m_services.sleepTimer,
                    m_services.settings}
        .confirmCancelFromSongMenu();
}

void AppPlayerViewsHost::showDownloadDialog(const Song &song)
{
    if (m_services.showDownloadDialog)
        m_services.showDownloadDialog(song);
    else
        notAvailable();
}

void AppPlayerViewsHost::showLocalFileDeleteDialog(const Song &song)
{
    if (m_services.showLocalFileDeleteDialog)
        m_services.showLocalFileDeleteDialog(song);
    else
        notAvailable();
}

void AppPlayerViewsHost::showAddToPlaylistDialog(const QString &songId)
{
    if (m_services.showAddToPlaylistDialog)
        m_services.showAddToPlaylistDialog(songId);
    else
        notAvailable();
}

std::optional<Song> AppPlayerViewsHost::loadSongById(const QString &id)
{
    return m_services.library.loadSongById(id);
}

// Only the audioStation kind needs a configured favourites list, and an id of nothing but blanks
// counts as unset. The other server kinds can always take a favourite.
bool AppPlayerViewsHost::favouritesAvailable() const
{
    const ServerConfig &config = m_services.settings.serverConfig();
    return config.apiType != ServerKind::audioStation ||
           !config.favoriteSongListId.value_or(QString()).trimmed().isEmpty();
}

// Sets the songs to the state given by starred rather than flipping each one, and returns whether
// the server accepted them all. The id list is taken by value so that it stays alive while the
// coroutine is suspended.
QCoro::Task<bool> AppPlayerViewsHost::toggleFavourite(bool starred, QStringList songIds)
{
    QPointer<AppPlayerViewsHost> self(this);
    if (m_services.isOffline && m_services.isOffline()) {
        showToast(Toast::error, pickText("当前处于离线模式，无法操作", "Currently in offline mode, operation not allowed"));
        co_return false;
    }
    if (!favouritesAvailable()) {
        showToast(Toast::error, pickText("请先设置收藏歌单", "Set a favourites playlist first"));
        co_return false;
    }
    ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
    if (!api)
        co_return false;
    for (const QString &id : songIds) {
        const std::optional<QString> item = id;
        auto request = starred ? api->star(item) : api->unstar(item);
        // Requests go out one at a time, and the first failure ends the loop, so later ids are not
        // sent.
        Status status = co_await std::move(request);
        // The host may have been destroyed while the request was pending, so this check must come
        // before any member is touched.
        if (!self)
            co_return false;
        if (!status) {
            logError(QStringLiteral("收藏操作失败：") + status.failure().message);
            showToast(Toast::error, pickText("操作失败", "Operation failed"));
            co_return false;
        }
        // The local row changes only after the server has agreed. A song missing from the local
        // library is still changed on the server, and just this step is skipped.
        if (std::optional<Song> song = m_services.library.loadSongById(id)) {
            song->starred = starred ? std::optional<QDateTime>(QDateTime::currentDateTime()) : std::nullopt;
            m_services.library.updateSongRow(*song);
            m_services.player.onSongUpdated(*song);
        }
    }
    // Posted once after the whole list, so listeners refresh a single time however many songs
    // changed.
    postEvent(m_services.context.bus, LibraryDataChangedEvent{});
    co_return true;
}

void AppPlayerViewsHost::showSwitchLyricsDialog(const PlayableTrack &track)
{
    if (switchLyrics)
        switchLyrics(track);
    else
        notAvailable();
}

} // namespace lumora
