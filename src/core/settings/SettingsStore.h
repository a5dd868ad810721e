#pragma once

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Result.h"
#include "core/settings/CredentialStore.h"
#include "core/settings/CustomApiSettings.h"
#include "core/settings/CustomContentSettings.h"
#include "core/settings/DataFetchSettings.h"
#include "core/settings/GestureSettings.h"
#include "core/settings/PlayModeSettings.h"
#include "core/settings/PlayerSettings.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/ReplayGainSettings.h"
#include "core/settings/SavedPlayQueue.h"
#include "core/settings/ServerConfig.h"
#include "core/settings/ServerConfigHolder.h"
#include "core/settings/SortTypeSettings.h"
#include "core/settings/ThemeSettings.h"
#include "core/settings/TransformSettings.h"
#include "core/settings/WindowFrameSettings.h"

#include <QJsonObject>
#include <QObject>

#include <optional>
#include <type_traits>

namespace lumora {

// Every settings group of the app, read once at start and then held in
// memory for the run. Callers change the held records in place and ask the
// store to write a group back; a group is always written whole, as the
// ordered JSON text of its record under its preference key.
//
// Secrets (the server password and login info, the custom API authorization
// and the translation app key) never go into the preference texts: they are
// read from and written to the credential store. A stored group that still
// holds one has it moved into the credential store and is rewritten without it.
//
// Start-up: open the PreferenceStore, co_await CredentialStore::load(), then
// loadAllSettings(); the secrets are read from the credential store's copy.
//
// A stored group that cannot be read (not JSON, not an object, a value of the
// wrong type, an enumeration index out of range, a missing required key)
// takes its group defaults; one warning is logged and the text is moved to
// the key + ".bad" so that nothing is lost.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    SettingsStore(PreferenceStore &preferences, CredentialStore &credentials, const Clock &clock = Clock::system(),
                  QObject *parent = nullptr);

    // The record stored under key, or nothing when the key is absent, the
    // text empty, the preference store not open, or the group unreadable.
    template <typename T>
    std::optional<T> loadSettingsGroup(const QString &key, Result<T> (*fromJson)(const QJsonObject &));

    // Writes the record whole under key (and its secrets to the credential
    // store); does nothing while the preference store is not open.
    template <typename T> void saveSettingsGroup(const QString &key, const T &record);

    // Reads every group, in a fixed order, into its slot. Reads only memory.
    void loadAllSettings();
    bool isLoaded() const { return m_loaded; }

    TransformSettings &transformSettings() { return m_transform; }
    PlayModeSettings &playModeSettings() { return m_playMode; }
    SortTypeSettings &sortTypeSettings() { return m_sortType; }
    ServerConfigHolder &serverConfigHolder() { return m_serverConfig; }
    // The held object; a login reset puts another one in, so keep
    // serverConfigHolder().shared() rather than this reference across one.
    ServerConfig &serverConfig() { return m_serverConfig.value(); }
    std::optional<SavedPlayQueue> &lastPlaylist() { return m_lastPlaylist; }
    PlayerSettings &playerSettings() { return m_player; }
    GestureSettings &gestureSettings() { return m_gesture; }
    CustomApiSettings &customApiSettings() { return m_customApi; }
    CustomContentSettings &customContentSettings() { return m_customContent; }
    ThemeSettings &themeSettings() { return m_theme; }
    DataFetchSettings &dataFetchSettings() { return m_dataFetch; }
    ReplayGainSettings &replayGainSettings() { return m_replayGain; }
    WindowFrameSettings &windowFrameSettings() { return m_windowFrame; }

    void saveTransformSettings();
    void savePlayerSettings();
    void saveDataFetchSettings();
    // Writes the held configuration; notifies nobody.
    void saveServerConfig();
    void savePlayModeSettings();
    void saveGestureSettings();
    void saveSortTypeSettings();
    void saveCustomApiSettings();
    void saveCustomContentSettings();
    void saveThemeSettings();
    void saveReplayGainSettings();
    void saveWindowFrameSettings();
    // Puts the queue into the last-play-queue slot and writes it.
    void saveLastPlaylist(const SavedPlayQueue &queue);
    // Removes "last_playlist" from the preference store and empties the slot.
    void removeLastPlaylist();

    // After a successful login: fresh play-mode, player and data-fetch
    // settings, `newConfig` in the holder (listeners notified), fresh
    // transfer settings for AudioStation; then the groups are saved.
    void applyLoginReset(ServerConfig newConfig);

    ThemeMode themeModeFromSettings() const { return themeModeFor(m_theme.themeType); }

    PreferenceStore &preferences() { return m_preferences; }
    CredentialStore &credentials() { return m_credentials; }

private:
    struct SecretKey {
        const char *jsonKey;
        const char *entry;
        bool isObject; // a JSON object kept as its compact text
    };
    template <typename T> static QList<SecretKey> secretKeysOf();

    std::optional<QJsonObject> readGroupObject(const QString &key);
    // Moves well-typed secrets of `object` into the credential store and
    // removes every secret key from it. Gives the problem of a wrong-typed
    // one, or an empty text.
    QString takeSecrets(QJsonObject &object, const QList<SecretKey> &keys, bool *found);
    // Warns and moves the stored text to key + ".bad". `withoutSecrets` is the
    // object to keep instead when the text held secrets.
    void reportBadGroup(const QString &key, const QString &reason, const QJsonObject *withoutSecrets);
    void fillSecrets(ServerConfig &config) const;
    void fillSecrets(CustomApiSettings &settings) const;
    void storeSecrets(const ServerConfig &config);
    void storeSecrets(const CustomApiSettings &settings);
    void writeGroupText(const QString &key, const QByteArray &text);

    PreferenceStore &m_preferences;
    CredentialStore &m_credentials;
    const Clock &m_clock;
    bool m_loaded = false;

    TransformSettings m_transform;
    PlayModeSettings m_playMode;
    SortTypeSettings m_sortType;
    ServerConfigHolder m_serverConfig;
    std::optional<SavedPlayQueue> m_lastPlaylist;
    PlayerSettings m_player;
    GestureSettings m_gesture;
    CustomApiSettings m_customApi;
    CustomContentSettings m_customContent;
    ThemeSettings m_theme;
    DataFetchSettings m_dataFetch;
    ReplayGainSettings m_replayGain;
    WindowFrameSettings m_windowFrame;
};

template <typename T> QList<SettingsStore::SecretKey> SettingsStore::secretKeysOf()
{
    if constexpr (std::is_same_v<T, ServerConfig>)
        return {{"password", CredentialStore::serverPasswordEntry, false},
                {"loginInfo", CredentialStore::serverLoginInfoEntry, true}};
    else if constexpr (std::is_same_v<T, CustomApiSettings>)
        return {{"authentication", CredentialStore::customApiAuthenticationEntry, false},
                {"translationAppKey", CredentialStore::translationAppKeyEntry, false}};
    else
        return {};
}

template <typename T>
std::optional<T> SettingsStore::loadSettingsGroup(const QString &key, Result<T> (*fromJson)(const QJsonObject &))
{
    std::optional<QJsonObject> object = readGroupObject(key);
    if (!object)
        return std::nullopt;
    bool heldSecrets = false;
    const QString secretProblem = takeSecrets(*object, secretKeysOf<T>(), &heldSecrets);
    Result<T> record = fromJson(*object);
    if (!secretProblem.isEmpty() || !record) {
        const QString reason = !secretProblem.isEmpty() ? secretProblem : record.failure().message;
        reportBadGroup(key, reason, heldSecrets ? &*object : nullptr);
        return std::nullopt;
    }
    T value = std::move(record).value();
    if constexpr (std::is_same_v<T, ServerConfig> || std::is_same_v<T, CustomApiSettings>) {
        fillSecrets(value);
        if (heldSecrets) {
            if (m_credentials.isPersistent()) {
                saveSettingsGroup(key, value);
                logInfo(QStringLiteral("已将设置组 %1 中的机密移入凭据存储").arg(key));
            } else {
                logWarning(QStringLiteral("凭据存储不可用，设置组 %1 中的机密暂不迁移").arg(key));
            }
        }
    }
    return value;
}

template <typename T> void SettingsStore::saveSettingsGroup(const QString &key, const T &record)
{
    if (!m_preferences.isOpen())
        return;
    if constexpr (std::is_same_v<T, ServerConfig>) {
        storeSecrets(record);
        writeGroupText(key, record.toJson(m_clock).toText());
    } else {
        if constexpr (std::is_same_v<T, CustomApiSettings>)
            storeSecrets(record);
        writeGroupText(key, record.toJson().toText());
    }
}

} // namespace lumora
