#pragma once

#include "core/Enums.h"
#include "core/library/Song.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class DownloadQueue;
class SettingsStore;

// The platform's folder picker, behind an interface so the dialog's logic
// runs without a window.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folder, or none when the user cancelled.
    virtual std::optional<QString> pickFolder(const QString &title) = 0;
};

// The download dialog without its widgets: where and at which quality the
// songs go, and the start.
class DownloadDialogState : public QObject {
    Q_OBJECT
public:
    struct Services {
        Services(SettingsStore &s, DownloadQueue &q, FolderPicker &p, ServerKind kind = ServerKind::subsonic)
            : settings(s), queue(q), picker(p), serverKind(kind)
        {
        }
        SettingsStore &settings;
        DownloadQueue &queue;
        FolderPicker &picker;
        ServerKind serverKind;
        QString musicFolder;
        std::function<void()> close;
        std::function<void()> showLoading;
        std::function<void()> dismissLoading;
        std::function<void(const QString &)> showSuccess;
        std::function<void(const QString &)> showError;
    };
    DownloadDialogState(QList<Song> songs, Services services, QObject *parent = nullptr);

    QString location() const { return m_location; }
    // The chips, in order.
    QList<AudioQuality> offeredQualities() const;
    // The chip shown as chosen: none when the stored quality is not offered here.
    std::optional<AudioQuality> selectedQuality() const;
    void selectQuality(AudioQuality quality);

    QCoro::Task<int> startDownloadOfDialog();
    void changeDownloadLocation();

    static QString downloadQualityLabel(AudioQuality quality);
    static bool isSelectableDownloadQuality(AudioQuality quality, ServerKind kind);
    // origin > high > higher > standard > low > unknown.
    static int qualityRank(AudioQuality quality);
    // Negative when a comes first (the higher rank).
    static int compareQualityOptions(AudioQuality a, AudioQuality b);

Q_SIGNALS:
    void changed();

private:
    QList<Song> m_songs;
    Services m_services;
    QString m_location;
};

} // namespace lumora
