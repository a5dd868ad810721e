#pragma once

#include "core/Enums.h"
#include "core/library/Row.h"

#include <QDateTime>
#include <QString>

namespace lumora {

// One download of a song file (table download_task).
struct DownloadRecord {
    QString id;                                        // _id: the song's id
    QString title;                                     // title
    AudioQuality quality = AudioQuality::standard;     // quality (stored as index)
    QString downloadUrl;                               // download_url
    QString suffix;                                    // suffix
    QDateTime createTime;                              // create_time (stored as ms since epoch)
    qint64 downloadedBytes = 0;                        // downloaded_bytes
    qint64 totalBytes = 0;                             // total_bytes
    DownloadStatus downloadStatus = DownloadStatus::pending; // download_status (stored as index)

    Row toRow() const;
    // An index outside its list reads as `unknown` quality / `pending` status
    // with a warning.
    static DownloadRecord fromRow(const Row &row);
    static const QStringList &columnNames();

    bool operator==(const DownloadRecord &other) const = default;
};

} // namespace lumora
