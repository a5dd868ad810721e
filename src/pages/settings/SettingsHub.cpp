/*
 * Builds the settings tab's model and carries out what its rows do. Each call of model() copies
 * the current values into new tiles, so a tile that is already built keeps showing what it was
 * given. Handlers therefore emit changed(), and bus events about the library or the sleep timer
 * end in the same signal, upon which the listener has to call model() again. The work that is not
 * a plain setting, such as syncing or logging out, goes through hooks, which are tested before the
 * call because they may be unset. Most handlers hold a bare pointer to the hub, so it has to
 * outlive the models it hands out.
 */
#include "pages/settings/SettingsHub.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/settings/RelativeTime.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QPointer>

namespace lumora {

SettingsHub::SettingsHub(SettingsDeps deps, Hooks hooks, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_hooks(std::move(hooks))
{
    // The library status and the sleep timer change what the hub shows.
    onEvent<BackgroundTaskEvent>(m_deps.bus, this, [this](const BackgroundTaskEvent &e) {
        // The Sync Now tile asks isLibrarySyncRunning only while it is built, so without this
        // signal it would keep its old enabled state. Other task kinds cause no rebuild.
        if (e.kind == BackgroundTaskKind::loadingData || e.kind == BackgroundTaskKind::getServerStatus)
            Q_EMIT changed();
    });
    // The remaining time is likewise read only at build, so a timer set or cancelled elsewhere
    // must also end in changed().
    onEvent<SleepTimerChangedEvent>(m_deps.bus, this, [this](const SleepTimerChangedEvent &) { Q_EMIT changed(); });
}

// The order of the list is the order on the page. Some tiles come and go with the settings
// (cacheLimit, replayGain, incrementalSync, serverLines), so find a tile by its key and expect
// null, and do not count on its position.
SettingsPageModel SettingsHub::model() const
{
    SettingsPageModel m;
    m.title = pickText("设置", "Settings");
    m.sections = {transmissionSection(), playSection(), moreSection(), musicLibrarySection()};
    return m;
}

SettingsTile SettingsHub::navigation(const QString &key, const QString &title, const QString &route) const
{
    // The handler takes a copy of the deps and not the hub's pointer, so this kind of tile does
    // not need the hub itself. The references inside the copy still lead to the same settings, bus
    // and dialog host.
    SettingsDeps deps = m_deps;
    return SettingsTile::navigation(key, title, QString(), [deps, route] { deps.push(route); });
}


SettingsSection SettingsHub::transmissionSection() const
{
    SettingsSection s;
    s.title = pickText("传输与下载", "Transmission");
    SettingsStore &st = m_deps.settings;
    // Building is const, but the handlers run later, change settings and emit changed(), so they
    // need a non-const hub. This holds as long as the hub object itself is not created const.
    auto *self = const_cast<SettingsHub *>(this);
    s.tiles.append(SettingsTile::toggle(QStringLiteral("offline"), pickText("离线模式", "Offline Mode"),
                          st.transformSettings().forceOfflineMode, [self](bool on) {
                              SettingsStore &st = self->m_deps.settings;
                              st.transformSettings().forceOfflineMode = on;
                              st.saveTransformSettings();
                              Q_EMIT self->changed();
                              // After the save, so the check sees the new setting.
                              if (self->m_hooks.checkConnection)
                                  self->m_hooks.checkConnection(true);
                          }));
    s.tiles.append(SettingsTile::toggle(QStringLiteral("cacheWhenPlaying"), pickText("边听边存", "Cache When Playing"),
                          st.transformSettings().saveWhenStreaming, [self](bool on) {
                              SettingsStore &st = self->m_deps.settings;
                              st.transformSettings().saveWhenStreaming = on;
                              // The group already has the new value here, so a listener that
                              // rebuilds at once draws the new state and adds or drops the cache
                              // limit row below.
                              Q_EMIT self->changed();
                              st.saveTransformSettings();
                          }));
    // The limit matters to the user only while songs are kept during playback, so the row is left
    // out when that switch is off.
    if (st.transformSettings().saveWhenStreaming) {
        SettingsTile limit;
        limit.kind = SettingsTile::Kind::navigation;
        limit.key = QStringLiteral("cacheLimit");
        limit.title = pickText("音乐缓存限额", "Max Cache Size");
        limit.trailing = QStringLiteral("%1 GB").arg(st.transformSettings().downloadLimit);
        limit.chevron = true;
        // The list is made at the tap and not with the tile, so its check mark follows the limit
        // that is set at that moment.
        limit.onTap = [self] { self->m_deps.options(self->cacheLimitDialog()); };
        s.tiles.append(limit);
    }
    s.tiles.append(navigation(QStringLiteral("audioQuality"), pickText("在线音乐音质", "Online Music Quality"),
                              QStringLiteral("/settings/audio_quality")));
    s.tiles.append(navigation(QStringLiteral("autoDownload"), pickText("自动下载", "Download When Launched"),
                              QStringLiteral("/settings/transform/auto_download")));
    return s;
}

SettingsSection SettingsHub::playSection() const
{
    SettingsSection s;
    s.title = pickText("播放", "Play");
    SettingsStore &st = m_deps.settings;
    auto *self = const_cast<SettingsHub *>(this);
    s.tiles.append(SettingsTile::toggle(QStringLiteral("loop"), pickText("循环播放", "Loop Playback"), st.playModeSettings().loopMode,
                          [self](bool on) {
                              SettingsStore &st = self->m_deps.settings;
                              st.playModeSettings().loopMode = on;
                              Q_EMIT self->changed();
                              st.savePlayModeSettings();
                              // Of the switches built here, this is the one that also tells the
                              // rest of the app through the bus. It is posted after the save, so a
                              // receiver finds the setting already stored.
                              postEvent(self->m_deps.bus, SettingsChangedEvent{});
                          }));
    s.tiles.append(SettingsTile::toggle(QStringLiteral("autoPlay"), pickText("启动后自动播放", "Play When Launched"),
                          st.playerSettings().autoPlayOnStart, [self](bool on) {
                              SettingsStore &st = self->m_deps.settings;
                              st.playerSettings().autoPlayOnStart = on;
                              Q_EMIT self->changed();
                              st.savePlayerSettings();
                          }));
    SettingsTile sleep;
    sleep.kind = SettingsTile::Kind::simple;
    sleep.key = QStringLiteral("sleepTimer");
    sleep.title = pickText("定时停止播放", "Sleep Timer");
    // With no hook the text is empty, and the page view then draws no trailing label.
    sleep.trailing = m_hooks.sleepTimerRemaining ? m_hooks.sleepTimerRemaining() : QString();
    sleep.chevron = true;
    sleep.onTap = [self] {
        if (self->m_hooks.confirmCancelSleepTimer)
            self->m_hooks.confirmCancelSleepTimer();
        // Reads the remaining time again after the hook. If the hook returns before the user has
        // answered, the later SleepTimerChangedEvent brings the row up to date.
        Q_EMIT self->changed();
    };
    s.tiles.append(sleep);
    // The server kind is read at each build, so this row follows a change of server at the next
    // rebuild.
    if (st.serverConfig().apiType == ServerKind::navidrome)
        s.tiles.append(navigation(QStringLiteral("replayGain"), pickText("回放增益", "Replay Gain"),
                                  QStringLiteral("/settings/replay_gain")));
    s.tiles.append(
        navigation(QStringLiteral("longAudio"), pickText("长音频", "Long Audio"), QStringLiteral("/settings/long_audio")));
    return s;
}

SettingsSection SettingsHub::moreSection() const
{
    SettingsSection s;
    s.title = pickText("更多", "More");
    // These rows are fixed: none depends on a setting or a hook, and each only pushes its route.
    s.tiles = {
        navigation(QStringLiteral("theme"), pickText("主题", "Theme"), QStringLiteral("/settings/theme")),
        navigation(QStringLiteral("lyrics"), pickText("歌词", "Lyrics"), QStringLiteral("/settings/lyrics")),
        navigation(QStringLiteral("gesture"), pickText("增强手势", "Enhanced Gestures"), QStringLiteral("/settings/gesture")),
        navigation(QStringLiteral("customContent"), pickText("自定义内容", "Custom Content"),
                   QStringLiteral("/settings/custom_content")),
        navigation(QStringLiteral("customApi"), pickText("自定义 API", "Custom API"), QStringLiteral("/settings/custom_api")),
        navigation(QStringLiteral("storage"), pickText("存储空间管理", "Storage Management"),
                   QStringLiteral("/settings/storage")),
        navigation(QStringLiteral("help"), pickText("帮助", "Help"), QStringLiteral("/settings/helps")),
        navigation(QStringLiteral("about"), pickText("关于", "About"), QStringLiteral("/settings/about")),
    };
    return s;
}

SettingsSection SettingsHub::musicLibrarySection() const
{
    SettingsSection s;
    s.title = pickText("音乐资料库", "Music Library");
    SettingsStore &st = m_deps.settings;
    auto *self = const_cast<SettingsHub *>(this);
    SettingsTile sync;
    sync.kind = SettingsTile::Kind::simple;
    sync.key = QStringLiteral("syncNow");
    sync.title = pickText("立即同步", "Sync Now");
    // Disabled only if the hook is set and reports a running sync; with no hook the tile stays
    // enabled.
    sync.enabled = !(m_hooks.isLibrarySyncRunning && m_hooks.isLibrarySyncRunning());
    sync.onTap = [self] {
        if (self->m_hooks.syncLibrary)
            self->m_hooks.syncLibrary(true);
    };
    s.tiles.append(sync);
    if (st.serverConfig().apiType == ServerKind::navidrome)
        s.tiles.append(SettingsTile::toggle(QStringLiteral("incrementalSync"), pickText("增量同步", "Incremental Sync"),
                              st.dataFetchSettings().incrementalSync, [self](bool on) {
                                  SettingsStore &st = self->m_deps.settings;
                                  st.dataFetchSettings().incrementalSync = on;
                                  Q_EMIT self->changed();
                                  st.saveDataFetchSettings();
                              }));
    // The row is shown when the ID is unset and also when it is set but empty. The first test must
    // come first, since the second one dereferences the optional.
    if (!st.serverConfig().synoConnectId || st.serverConfig().synoConnectId->isEmpty())
        s.tiles.append(navigation(QStringLiteral("serverLines"), pickText("连接线路配置", "Server URL Config"),
                                  QStringLiteral("/settings/host")));
    SettingsTile password;
    // Filled in by hand because the tap calls a hook, while the hub's navigation() can only push a
    // route.
    password.kind = SettingsTile::Kind::navigation;
    password.key = QStringLiteral("changePassword");
    password.title = pickText("登录密码调整", "Change Password");
    password.chevron = true;
    password.onTap = [self] {
        if (self->m_hooks.changePassword)
            self->m_hooks.changePassword();
    };
    s.tiles.append(password);
    SettingsTile logout;
    logout.kind = SettingsTile::Kind::navigation;
    logout.key = QStringLiteral("logout");
    logout.title = pickText("退出登录", "Logout");
    // The text is fixed at build time, so the relative time in it grows stale until the next
    // rebuild.
    logout.description = connectionText();
    logout.chevron = true;
    logout.onTap = [self] {
        if (self->m_hooks.showLogoutConfirm)
            self->m_hooks.showLogoutConfirm();
    };
    s.tiles.append(logout);
    return s;
}

QString SettingsHub::connectionText() const
{
    // An unset hook, no value and an empty host all end in the same "unknown" text below, so the
    // line is never left without a host part.
    std::optional<QString> host = m_hooks.currentServerHost ? m_hooks.currentServerHost() : std::nullopt;
    QString text = pickText("当前连接地址: ", "Current server: ") +
                   (host && !host->isEmpty() ? *host : QStringLiteral("未知"));
    const std::optional<QDateTime> synced = m_deps.settings.dataFetchSettings().lastFetchTimeOfSong;
    // Before the first song fetch there is no time, and the text stays at one line. Otherwise the
    // line break inside the text makes it two.
    if (synced)
        text += pickText("\n数据同步于: ", "\nData synced at: ") + relativeTimeText(*synced, m_deps.clock.now());
    return text;
}

QList<int> SettingsHub::cacheLimitChoices()
{
    QList<int> out;
    // Shifts give the powers of two: i = 1 gives 2, i = 4 gives 16 and i = 9 gives 512.
    for (int i = 1; i <= 9; ++i)
        out.append(1 << i);
    return out;
}

OptionChoice SettingsHub::cacheLimitDialog()
{
    OptionChoice c;
    c.title = pickText("音乐缓存限额", "Max Cache Size");
    const int current = m_deps.settings.transformSettings().downloadLimit;
    // A stored limit that is not one of the choices, say 10, leaves every row without a check
    // mark.
    for (int v : cacheLimitChoices())
        c.items.append(OptionItem{QStringLiteral("%1 GB").arg(v), 0, v == current ? checkGlyph() : char16_t(0), v});
    // The dialog can still be open when the hub is destroyed. The guarded pointer then turns null
    // and the choice is dropped.
    QPointer<SettingsHub> self(this);
    c.onChosen = [self](int index) {
        if (!self)
            return;
        // Closes before the index is tested, so an index out of range still closes the dialog but
        // changes nothing.
        self->m_deps.closeDialog();
        const QList<int> values = cacheLimitChoices();
        if (index >= 0 && index < values.size())
            self->chooseCacheLimit(values[index]);
    };
    return c;
}

void SettingsHub::chooseCacheLimit(int gigabytes)
{
    logInfo(QStringLiteral("修改缓存限额为：%1 GB").arg(gigabytes));
    // The value is set and saved before changed(), so the rebuilt tile shows the new limit.
    m_deps.settings.transformSettings().downloadLimit = gigabytes;
    m_deps.settings.saveTransformSettings();
    Q_EMIT changed();
}

} // namespace lumora
