#include "core/settings/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace lumora {

SettingsStore::SettingsStore(PreferenceStore &preferences, CredentialStore &credentials, const Clock &clock,
                             QObject *parent)
    : QObject(parent), m_preferences(preferences), m_credentials(credentials), m_clock(clock)
{
}

std::optional<QJsonObject> SettingsStore::readGroupObject(const QString &key)
{
    const QString text = m_preferences.value(key);
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        reportBadGroup(key, u"不是有效的 JSON（%1，位置 %2）"_s.arg(error.errorString()).arg(error.offset), nullptr);
        return std::nullopt;
    }
    if (!doc.isObject()) {
        reportBadGroup(key, u"不是 JSON 对象"_s, nullptr);
        return std::nullopt;
    }
    return doc.object();
}

QString SettingsStore::takeSecrets(QJsonObject &object, const QList<SecretKey> &keys, bool *found)
{
    QString problem;
    *found = false;
    for (const SecretKey &secret : keys) {
        const QString jsonKey = QString::fromLatin1(secret.jsonKey);
        if (!object.contains(jsonKey))
            continue;
        const QJsonValue value = object.take(jsonKey);
        *found = true;
        if (value.isNull())
            continue;
        if (secret.isObject && value.isObject()) {
            const QJsonObject inner = value.toObject();
            m_credentials.setValue(QString::fromLatin1(secret.entry),
                                   inner.isEmpty() ? std::nullopt
                                                   : std::optional<QString>(QString::fromUtf8(
                                                         QJsonDocument(inner).toJson(QJsonDocument::Compact))));
        } else if (!secret.isObject && value.isString()) {
            m_credentials.setValue(QString::fromLatin1(secret.entry), value.toString());
        } else if (problem.isEmpty()) {
            problem = u"\"%1\" %2"_s.arg(jsonKey, secret.isObject ? u"不是对象"_s : u"不是文本"_s);
        }
    }
    return problem;
}

void SettingsStore::reportBadGroup(const QString &key, const QString &reason, const QJsonObject *withoutSecrets)
{
    const QString badKey = key + u".bad"_s;
    logWarning(u"设置组 %1 无法读取：%2；已改用默认值，原文保存在 %3"_s.arg(key, reason, badKey));
    if (withoutSecrets) {
        m_preferences.setValue(badKey,
                               QString::fromUtf8(QJsonDocument(*withoutSecrets).toJson(QJsonDocument::Compact)));
        // The text held secrets in the clear. Once they are safe in the
        // credential store it goes; otherwise it stays as it was so that they
        // survive the run.
        if (m_credentials.isPersistent())
            m_preferences.remove(key);
        return;
    }
    m_preferences.setValue(badKey, m_preferences.value(key));
    m_preferences.remove(key);
}

void SettingsStore::fillSecrets(ServerConfig &config) const
{
    config.password = m_credentials.value(QString::fromLatin1(CredentialStore::serverPasswordEntry));
    config.loginInfo = QJsonObject();
    if (const auto text = m_credentials.value(QString::fromLatin1(CredentialStore::serverLoginInfoEntry))) {
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        if (doc.isObject())
            config.loginInfo = doc.object();
        else
            logWarning(u"凭据存储中的登录信息无法读取，已忽略"_s);
    }
}

void SettingsStore::fillSecrets(CustomApiSettings &settings) const
{
    settings.authentication = m_credentials.value(QString::fromLatin1(CredentialStore::customApiAuthenticationEntry));
    settings.translationAppKey = m_credentials.value(QString::fromLatin1(CredentialStore::translationAppKeyEntry));
}

void SettingsStore::storeSecrets(const ServerConfig &config)
{
    m_credentials.setValue(QString::fromLatin1(CredentialStore::serverPasswordEntry), config.password);
    std::optional<QString> loginInfo;
    if (!config.loginInfo.isEmpty())
        loginInfo = QString::fromUtf8(QJsonDocument(config.loginInfo).toJson(QJsonDocument::Compact));
    m_credentials.setValue(QString::fromLatin1(CredentialStore::serverLoginInfoEntry), loginInfo);
}

void SettingsStore::storeSecrets(const CustomApiSettings &settings)
{
    m_credentials.setValue(QString::fromLatin1(CredentialStore::customApiAuthenticationEntry), settings.authentication);
    m_credentials.setValue(QString::fromLatin1(CredentialStore::translationAppKeyEntry), settings.translationAppKey);
}

void SettingsStore::writeGroupText(const QString &key, const QByteArray &text)
{
    m_preferences.setValue(key, QString::fromUtf8(text));
}

void SettingsStore::loadAllSettings()
{
    const auto key = [](const char *k) { return QString::fromLatin1(k); };
    m_transform = loadSettingsGroup(key(TransformSettings::preferenceKey), &TransformSettings::fromJson)
                      .value_or(TransformSettings());
    m_playMode = loadSettingsGroup(key(PlayModeSettings::preferenceKey), &PlayModeSettings::fromJson)
                     .value_or(PlayModeSettings());
    m_sortType = loadSettingsGroup(key(SortTypeSettings::preferenceKey), &SortTypeSettings::fromJson)
                     .value_or(SortTypeSettings());
    ServerConfig server =
        loadSettingsGroup(key(ServerConfig::preferenceKey), &ServerConfig::fromJson).value_or(ServerConfig::init());
    m_serverConfig.setValue(std::move(server));
    m_lastPlaylist = loadSettingsGroup(key(SavedPlayQueue::preferenceKey), &SavedPlayQueue::fromJson);
    m_player =
        loadSettingsGroup(key(PlayerSettings::preferenceKey), &PlayerSettings::fromJson).value_or(PlayerSettings());
    m_gesture =
        loadSettingsGroup(key(GestureSettings::preferenceKey), &GestureSettings::fromJson).value_or(GestureSettings());
    m_customApi = loadSettingsGroup(key(CustomApiSettings::preferenceKey), &CustomApiSettings::fromJson)
                      .value_or(CustomApiSettings());
    if (!m_preferences.contains(key(CustomApiSettings::preferenceKey)))
        fillSecrets(m_customApi); // secrets may be stored without the group
    m_customContent = loadSettingsGroup(key(CustomContentSettings::preferenceKey), &CustomContentSettings::fromJson)
                          .value_or(CustomContentSettings());
    m_theme = loadSettingsGroup(key(ThemeSettings::preferenceKey), &ThemeSettings::fromJson).value_or(ThemeSettings());
    m_dataFetch = loadSettingsGroup(key(DataFetchSettings::preferenceKey), &DataFetchSettings::fromJson)
                      .value_or(DataFetchSettings());
    m_replayGain = loadSettingsGroup(key(ReplayGainSettings::preferenceKey), &ReplayGainSettings::fromJson)
                       .value_or(ReplayGainSettings());
    m_windowFrame = loadSettingsGroup(key(WindowFrameSettings::preferenceKey), &WindowFrameSettings::fromJson)
                        .value_or(WindowFrameSettings());
    m_loaded = true;
}

void SettingsStore::saveTransformSettings()
{
    saveSettingsGroup(QString::fromLatin1(TransformSettings::preferenceKey), m_transform);
}

void SettingsStore::savePlayerSettings()
{
    saveSettingsGroup(QString::fromLatin1(PlayerSettings::preferenceKey), m_player);
}

void SettingsStore::saveDataFetchSettings()
{
    saveSettingsGroup(QString::fromLatin1(DataFetchSettings::preferenceKey), m_dataFetch);
}

void SettingsStore::saveServerConfig()
{
    saveSettingsGroup(QString::fromLatin1(ServerConfig::preferenceKey), m_serverConfig.value());
}

void SettingsStore::savePlayModeSettings()
{
    saveSettingsGroup(QString::fromLatin1(PlayModeSettings::preferenceKey), m_playMode);
}

void SettingsStore::saveGestureSettings()
{
    saveSettingsGroup(QString::fromLatin1(GestureSettings::preferenceKey), m_gesture);
}

void SettingsStore::saveSortTypeSettings()
{
    saveSettingsGroup(QString::fromLatin1(SortTypeSettings::preferenceKey), m_sortType);
}

void SettingsStore::saveCustomApiSettings()
{
    saveSettingsGroup(QString::fromLatin1(CustomApiSettings::preferenceKey), m_customApi);
}

void SettingsStore::saveCustomContentSettings()
{
    saveSettingsGroup(QString::fromLatin1(CustomContentSettings::preferenceKey), m_customContent);
}

void SettingsStore::saveThemeSettings()
{
    saveSettingsGroup(QString::fromLatin1(ThemeSettings::preferenceKey), m_theme);
}

void SettingsStore::saveReplayGainSettings()
{
    saveSettingsGroup(QString::fromLatin1(ReplayGainSettings::preferenceKey), m_replayGain);
}

void SettingsStore::saveWindowFrameSettings()
{
    saveSettingsGroup(QString::fromLatin1(WindowFrameSettings::preferenceKey), m_windowFrame);
}

void SettingsStore::saveLastPlaylist(const SavedPlayQueue &queue)
{
    m_lastPlaylist = queue;
    saveSettingsGroup(QString::fromLatin1(SavedPlayQueue::preferenceKey), queue);
}

void SettingsStore::removeLastPlaylist()
{
    m_lastPlaylist.reset();
    m_preferences.remove(QString::fromLatin1(SavedPlayQueue::preferenceKey));
}

void SettingsStore::applyLoginReset(ServerConfig newConfig)
{
    m_playMode = PlayModeSettings();
    m_player = PlayerSettings();
    m_dataFetch = DataFetchSettings();
    const bool audioStation = newConfig.apiType == ServerKind::audioStation;
    m_serverConfig.setValue(std::move(newConfig));
    if (audioStation) {
        m_transform = TransformSettings();
        saveTransformSettings();
    }
    savePlayModeSettings();
    saveServerConfig();
    savePlayerSettings();
    saveDataFetchSettings();
}

} // namespace lumora
