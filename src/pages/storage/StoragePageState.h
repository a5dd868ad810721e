#pragma once

#include "playback/storage/StorageUsage.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class StorageManager;

// One section of the storage chart.
struct StorageSection {
    QString label;
    int share = 0;      // whole percent, never below 0
    QColor colour;
    QString title;      // the share with "%" above 9 %, else empty
};

// The storage page ("/settings/storage") without its widgets: the chart's
// sections and highlight, the cards' sizes and the two cleans.
class StoragePageState : public QObject {
    Q_OBJECT
public:
    struct Services {
        StorageManager &storage;
        // The cache file of the song at the queue's current position, if any.
        std::function<std::optional<QString>()> currentSongCachePath;
        std::function<void(const QString &)> showLoading;
        std::function<void()> dismissLoading;
        std::function<void(const QString &)> showError;
    };
    explicit StoragePageState(Services services, QObject *parent = nullptr);

    StorageUsage usage() const;
    // Audio, metadata, other; a negative other share (both others rounded
    // up) is drawn as 0.
    QList<StorageSection> sections() const;
    int highlighted() const { return m_highlighted; }
    // A pointer event over the chart: `section` is the hit (-1 none),
    // `interacting` whether the pointer is over it pressed or moving.
    void onChartPointer(int section, bool interacting);

    // Measures again and redraws.
    QCoro::Task<> refresh();
    QCoro::Task<> cleanAudioCache();
    QCoro::Task<> cleanMetadata();

    static QString sectionTitle(int share);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> clean(QStringList folders, std::optional<QString> keep);

    Services m_services;
    int m_highlighted = -1;
};

} // namespace lumora
