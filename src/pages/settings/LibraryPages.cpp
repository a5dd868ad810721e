/*
 * Builds the settings pages for the server addresses, the long-audio rules, the streaming quality
 * and the automatic downloads. A model() call makes a fresh description from the current state,
 * and the callbacks in it write to the shared settings store, save the group and emit changed(),
 * after which model() has to be called again to see the result. The server page instead keeps
 * typed text in its own copies until save(), and the long-audio minutes are stored as they are
 * typed, without the signal. The quality pickers share one helper, whose list depends on the
 * server kind.
 */
#include "pages/settings/LibraryPages.h"

#include "app/NoticeState.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/downloads/DownloadDialogState.h"
#include "server/ServerHelpers.h"
#include "server/login/ServerAddress.h"

#include <algorithm>

namespace lumora {


// --- server lines ---

ServerLinesSettingsPage::ServerLinesSettingsPage(SettingsDeps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps))
{
    // The fields edit copies, so typed text that is not saved never reaches the configuration.
    const ServerConfig &c = m_deps.settings.serverConfig();
    m_main = c.mainHost.value_or(QString());
    m_backup = c.bakHost.value_or(QString());
}

// The field callbacks replace m_main and m_backup and emit nothing, so typing neither alters the
// stored addresses nor asks for a rebuild; save() reads the copies later. They capture this, so
// the page must outlive their use.
SettingsPageModel ServerLinesSettingsPage::model()
{
    SettingsPageModel m;
    m.title = pickText("连接线路配置", "Connection");
    m.actions.append({pickText("保存", "Save"), [this] { save(); }, QStringLiteral("save")});
    SettingsSection s;
    s.tiles.append(SettingsTile::field(QStringLiteral("main"), pickText("主线路", "Main network"), m_main,
                             pickText("请输入主线路地址", "Please enter the main line address"),
                             [this](const QString &t) { m_main = t; }));
    SettingsTile backup = SettingsTile::field(QStringLiteral("backup"), pickText("备用线路", "Backup network"), m_backup,
                                    pickText("请输入备用线路地址", "Please enter the backup line address"),
                                    [this](const QString &t) { m_backup = t; });
    backup.description = pickText("在主线路无法连接时，将使用备用线路连接服务器。建议主线路配置为内网地址，备用线路配置为外网地址。",
                                  "When the main line cannot be connected, the backup line will be used to connect to "
                                  "the server. It is recommended to configure the main line as the intranet address "
                                  "and the backup line as the extranet address.");
    s.tiles.append(backup);
    m.sections.append(s);
    return m;
}

// A blank main address returns before the configuration is touched, so both stored addresses stay
// as they were. A blank backup is allowed and is stored as absent rather than as an empty string.
bool ServerLinesSettingsPage::save()
{
    if (isNullOrBlank(m_main)) {
        m_deps.notices.showError(pickText("主线路地址不能为空", "The main line address cannot be empty"));
        return false;
    }
    ServerConfig &config = m_deps.settings.serverConfig();
    config.mainHost = normalizeServerAddress(m_main);
    config.bakHost = isNullOrBlank(m_backup) ? std::nullopt : std::optional<QString>(normalizeServerAddress(m_backup));
    // Listeners of the configuration are told, then the group is written.
    m_deps.settings.serverConfigHolder().notifyListeners();
    m_deps.settings.saveServerConfig();
    // The fields take the normalized addresses back, so the page shows what was stored, not what
    // was typed.
    m_main = *config.mainHost;
    m_backup = config.bakHost.value_or(QString());
    Q_EMIT changed();
    m_deps.notices.showSuccess(pickText("保存成功", "Save Success"));
    return true;
}

// --- long audio ---

LongAudioSettingsPage::LongAudioSettingsPage(SettingsDeps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)),
      m_minutes(QString::number(m_deps.settings.playerSettings().longAudioMinDuration))
{
}

SettingsPageModel LongAudioSettingsPage::model()
{
    SettingsPageModel m;
    m.title = pickText("长音频", "Long Audio");
    PlayerSettings &p = m_deps.settings.playerSettings();
    SettingsSection condition;
    condition.title = pickText("长音频判定条件", "Long Audio Determination Condition");
    // The minutes field shows the text as typed, not the stored number, so the two differ while an
    // entry is empty or too small.
    SettingsTile minutes = SettingsTile::field(QStringLiteral("minutes"), pickText("时长大于 ", "Duration longer than "), m_minutes,
                                     pickText("请输入时长", "Please enter duration"),
                                     [this](const QString &t) { onLongAudioMinutesChanged(t); });
    minutes.digitsOnly = true;
    minutes.suffix = pickText(" 分钟", " minutes");
    condition.tiles.append(minutes);
    m.sections.append(condition);
    SettingsSection rules;
    rules.tiles.append(SettingsTile::toggle(QStringLiteral("exclude"), pickText("播放时忽略长音频", "Ignore long audio during playback"),
                                  p.excludeLongAudio, [this](bool on) {
                                      m_deps.settings.playerSettings().excludeLongAudio = on;
                                      m_deps.settings.savePlayerSettings();
                                      Q_EMIT changed();
                                  }));
    rules.tiles.append(SettingsTile::toggle(QStringLiteral("saveProgress"),
                                  pickText("单独保存长音频的播放进度", "Save playback progress of long audio separately"),
                                  p.saveLongAudioProgress, [this](bool on) {
                                      m_deps.settings.playerSettings().saveLongAudioProgress = on;
                                      m_deps.settings.savePlayerSettings();
                                      Q_EMIT changed();
                                  }));
    m.sections.append(rules);
    return m;
}

// Stores the minutes when the text is a whole number of at least 3; otherwise the last stored
// value stays. The text is kept in either case, so an unfinished entry survives a rebuild. Entered
// key by key, 45 saves 4 and then 45, while 15 starts with 1, which shows the notice and saves
// nothing until the 5 arrives.
void LongAudioSettingsPage::onLongAudioMinutesChanged(const QString &text)
{
    m_minutes = text;
    if (text.trimmed().isEmpty())
        return;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return;
    if (n <= 2) {
        m_deps.notices.showInfo(pickText("时长不能低于3分钟", "Duration cannot be less than 3 minutes"));
        return;
    }
    m_deps.settings.playerSettings().longAudioMinDuration = n;
    m_deps.settings.savePlayerSettings();
}

// --- qualities ---

QList<AudioQuality> selectableQualities(ServerKind kind)
{
    // Tries the values 0 to enumCount - 1, so the enum must be free of gaps.
    QList<AudioQuality> out;
    for (int i = 0; i < enumCount<AudioQuality>(); ++i)
        if (DownloadDialogState::isSelectableDownloadQuality(AudioQuality(i), kind))
            out << AudioQuality(i);
    // Sorted by the comparison of the download options; the stable sort keeps enum order between
    // qualities that compare equal.
    std::stable_sort(out.begin(), out.end(), [](AudioQuality a, AudioQuality b) {
        return DownloadDialogState::compareQualityOptions(a, b) < 0;
    });
    return out;
}

QString qualityTileLabel(AudioQuality quality)
{
    return DownloadDialogState::downloadQualityLabel(quality);
}

// Builds a single-choice section. The tile equal to current is marked; a stored quality that this
// server kind does not offer marks none. The key holds the enum index, so it does not change with
// the language of the label.
static SettingsSection qualitySection(const QString &title, ServerKind kind, AudioQuality current,
                                      std::function<void(AudioQuality)> choose)
{
    SettingsSection s;
    s.title = title;
    // The tap comes after this function has returned, so each callback holds its own copies of
    // choose and q.
    for (AudioQuality q : selectableQualities(kind))
        s.tiles.append(SettingsTile::choice(QStringLiteral("quality:%1").arg(enumIndex(q)), qualityTileLabel(q), q == current,
                                  [choose, q] { choose(q); }));
    return s;
}

AudioQualitySettingsPage::AudioQualitySettingsPage(SettingsDeps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps))
{
}

SettingsPageModel AudioQualitySettingsPage::model()
{
    SettingsPageModel m;
    m.title = pickText("在线音乐音质", "Online Music Quality");
    TransformSettings &t = m_deps.settings.transformSettings();
    const ServerKind kind = m_deps.settings.serverConfig().apiType;
    m.sections.append(qualitySection(pickText("Wi-Fi 网络下播放音质", "Wifi network Audio Quality"), kind,
                                     t.wifiOnlineAudioQuality, [this](AudioQuality q) {
                                         m_deps.settings.transformSettings().wifiOnlineAudioQuality = q;
                                         m_deps.settings.saveTransformSettings();
                                         Q_EMIT changed();
                                     }));
    SettingsSection format;
    format.title = pickText("转码格式", "Transcode Format");
    auto setFormat = [this](const QString &f) {
        m_deps.settings.transformSettings().transcodeFormat = f;
        m_deps.settings.saveTransformSettings();
        Q_EMIT changed();
    };
    format.tiles.append(SettingsTile::choice(QStringLiteral("mp3"), QStringLiteral("MP3"), t.transcodeFormat == QLatin1String("mp3"),
                                   [setFormat] { setFormat(QStringLiteral("mp3")); }));
    if (kind != ServerKind::audioStation) {
        SettingsTile aac = SettingsTile::choice(QStringLiteral("aac"), QStringLiteral("AAC"), t.transcodeFormat == QLatin1String("aac"),
                                      [setFormat] { setFormat(QStringLiteral("aac")); });
        aac.description = pickText("AAC 格式可能需要服务端添加配置才能正常播放。",
                                   "The AAC format may require additional server configuration to play properly.");
        format.tiles.append(aac);
    }
    m.sections.append(format);
    return m;
}

// --- auto download ---

QList<QPair<QString, QString>> autoDownloadSources(ServerKind kind, const QList<SongList> &playlists,
                                                   const QString &favoriteSongListId)
{
    // The first half of a pair is the key setSource() stores, so altering its text would cut off
    // choices already saved. A playlist with id 42 gets the key song_list=42, which does not
    // depend on its name or the language.
    QList<QPair<QString, QString>> out;
    out.append({QStringLiteral("starred_music"), pickText("我喜欢的音乐", "Favorite Songs")});
    if (kind != ServerKind::audioStation)
        out.append({QStringLiteral("frequently_song"), pickText("最常播放", "Frequently Played")});
    // The favourites playlist is left out because the starred_music entry already covers it.
    for (const SongList &list : playlists)
        if (list.id != favoriteSongListId)
            out.append({QStringLiteral("song_list=") + list.id, list.name});
    return out;
}

AutoDownloadSettingsPage::AutoDownloadSettingsPage(SettingsDeps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps))
{
}

// Until this is called, model() offers just the fixed sources, as the page does not load playlists
// itself.
void AutoDownloadSettingsPage::setPlaylists(QList<SongList> playlists)
{
    m_playlists = std::move(playlists);
    Q_EMIT changed();
}

// Changes one key and writes the whole list back, so keys of playlists that are not shown at the
// moment stay chosen. Switching a key on twice stores it once; switching it off removes duplicates
// too.
void AutoDownloadSettingsPage::setSource(const QString &key, bool on)
{
    TransformSettings &t = m_deps.settings.transformSettings();
    QStringList types = t.autoDownloadSongTypes.value_or(QStringList());
    if (on) {
        if (!types.contains(key))
            types.append(key);
    } else {
        types.removeAll(key);
    }
    // Switching off the last source stores an empty list, not an absent one; model() treats both
    // as nothing chosen.
    t.autoDownloadSongTypes = types;
    m_deps.settings.saveTransformSettings();
    Q_EMIT changed();
}

SettingsPageModel AutoDownloadSettingsPage::model()
{
    SettingsPageModel m;
    m.title = pickText("自动下载", "Download When Launched");
    TransformSettings &t = m_deps.settings.transformSettings();
    const ServerConfig &config = m_deps.settings.serverConfig();
    const QStringList types = t.autoDownloadSongTypes.value_or(QStringList());
    SettingsSection lists;
    lists.title = pickText("歌单", "Playlist");
    const auto sources = autoDownloadSources(config.apiType, m_playlists, config.favoriteSongListId.value_or(QString()));
    // key = key makes a copy for the callback; C++17 does not let a lambda capture a structured
    // binding by its bare name.
    for (const auto &[key, label] : sources)
        lists.tiles.append(SettingsTile::toggle(key, label, types.contains(key), [this, key = key](bool on) { setSource(key, on); }));
    if (!lists.tiles.isEmpty())
        lists.tiles.last().description =
            pickText("应用启动后，如果处于 Wi-Fi 网络，则会自动下载歌单内的歌曲。",
                     "After the application starts, if it is on a Wi-Fi network, it will automatically download the "
                     "songs in the playlist.");
    m.sections.append(lists);
    m.sections.append(qualitySection(pickText("下载音质", "Download Audio Quality"), config.apiType,
                                     t.autoDownloadAudioQuality, [this](AudioQuality q) {
                                         m_deps.settings.transformSettings().autoDownloadAudioQuality = q;
                                         m_deps.settings.saveTransformSettings();
                                         Q_EMIT changed();
                                     }));
    return m;
}

} // namespace lumora
