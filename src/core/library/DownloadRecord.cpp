#include "core/library/DownloadRecord.h"

#include "core/Log.h"
#include "core/library/RowReader.h"

namespace lumora {

const QStringList &DownloadRecord::columnNames()
{
    static const QStringList names{QStringLiteral("_id"),          QStringLiteral("title"),
                                   QStringLiteral("quality"),      QStringLiteral("download_url"),
                                   QStringLiteral("suffix"),       QStringLiteral("create_time"),
                                   QStringLiteral("downloaded_bytes"), QStringLiteral("total_bytes"),
                                   QStringLiteral("download_status")};
    return names;
}

Row DownloadRecord::toRow() const
{
    return Row(columnNames(),
               QVariantList{id, title, qint64(enumIndex(quality)), downloadUrl, suffix,
                            createTime.isValid() ? QVariant(createTime.toMSecsSinceEpoch()) : QVariant(qint64(0)),
                            downloadedBytes, totalBytes, qint64(enumIndex(downloadStatus))});
}

DownloadRecord DownloadRecord::fromRow(const Row &row)
{
    using L = QLatin1StringView;
    const RowReader r(row, L("download_task"));
    DownloadRecord d;
    d.id = r.textOr(L("_id"));
    d.title = r.textOr(L("title"));
    const auto quality = r.integer(L("quality"));
    if (auto q = quality ? enumFromIndex<AudioQuality>(*quality) : std::nullopt) {
        d.quality = *q;
    } else {
        d.quality = AudioQuality::unknown;
        logWarning(QStringLiteral("下载记录的音质无法读取：%1").arg(d.id));
    }
    d.downloadUrl = r.textOr(L("download_url"));
    d.suffix = r.textOr(L("suffix"));
    if (const auto ms = r.integer(L("create_time")))
        d.createTime = QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
    d.downloadedBytes = r.integerOr(L("downloaded_bytes"), 0);
    d.totalBytes = r.integerOr(L("total_bytes"), 0);
    const auto status = r.integer(L("download_status"));
    if (auto s = status ? enumFromIndex<DownloadStatus>(*status) : std::nullopt) {
        d.downloadStatus = *s;
    } else {
        d.downloadStatus = DownloadStatus::pending;
        logWarning(QStringLiteral("下载记录的状态无法读取：%1").arg(d.id));
    }
    return d;
}

} // namespace lumora
