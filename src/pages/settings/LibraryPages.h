#pragma once

#include "core/Enums.h"
#include "core/library/SongList.h"
#include "pages/settings/SettingsDeps.h"
#include "pages/settings/SettingsModel.h"

#include <QObject>

namespace lumora {

// "/settings/host": the main and the backup line of the server.
class ServerLinesSettingsPage : public QObject {
    Q_OBJECT
public:
    explicit ServerLinesSettingsPage(SettingsDeps deps, QObject *parent = nullptr);
    SettingsPageModel model();
    void setMainText(const QString &text) { m_main = text; }
    void setBackupText(const QString &text) { m_backup = text; }
    QString mainText() const { return m_main; }
    QString backupText() const { return m_backup; }
    // False when the main line is blank (nothing saved).
    bool save();

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
    QString m_main, m_backup;
};

// "/settings/long_audio": what counts as long audio and how it plays.
class LongAudioSettingsPage : public QObject {
    Q_OBJECT
public:
    explicit LongAudioSettingsPage(SettingsDeps deps, QObject *parent = nullptr);
    SettingsPageModel model();
    void onLongAudioMinutesChanged(const QString &text);

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
    QString m_minutes;
};

// The qualities a page offers on this server kind, highest first.
QList<AudioQuality> selectableQualities(ServerKind kind);
QString qualityTileLabel(AudioQuality quality);

// "/settings/audio_quality": the Wi-Fi stream quality and the transcoding format.
class AudioQualitySettingsPage : public QObject {
    Q_OBJECT
public:
    explicit AudioQualitySettingsPage(SettingsDeps deps, QObject *parent = nullptr);
    SettingsPageModel model();

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
};

// Source key to label, in the order the page shows them.
QList<QPair<QString, QString>> autoDownloadSources(ServerKind kind, const QList<SongList> &playlists,
                                                   const QString &favoriteSongListId);

// "/settings/transform/auto_download": what is downloaded after start-up.
class AutoDownloadSettingsPage : public QObject {
    Q_OBJECT
public:
    explicit AutoDownloadSettingsPage(SettingsDeps deps, QObject *parent = nullptr);
    SettingsPageModel model();
    void setPlaylists(QList<SongList> playlists);
    void setSource(const QString &key, bool on);

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
    QList<SongList> m_playlists;
};

} // namespace lumora
