#include "core/library/LocalSongInfo.h"

#include "core/library/RowReader.h"

namespace lumora {

namespace {

const char *const kColumns[7] = {"_id", "cached_file_path", "recommend_date", "last_queue_order",
                                 "lyric_offset", "saved_lyrics", "last_play_progress"};

} // namespace

const QStringList &LocalSongInfo::columnNames()
{
    static const QStringList names{QStringLiteral("_id"),          QStringLiteral("cached_file_path"),
                                   QStringLiteral("recommend_date"), QStringLiteral("last_queue_order"),
                                   QStringLiteral("lyric_offset"),   QStringLiteral("saved_lyrics"),
                                   QStringLiteral("last_play_progress")};
    return names;
}

Row LocalSongInfo::toRow() const
{
    return Row(columnNames(), QVariantList{id, optionalRowValue(cachedFilePath), optionalRowValue(recommendDate), optionalRowValue(lastQueueOrder),
                                           optionalRowValue(lyricOffset), optionalRowValue(savedLyrics), optionalRowValue(lastPlayProgress)});
}

LocalSongInfo LocalSongInfo::fromRow(const Row &row)
{
    return fromReader(RowReader(row, QLatin1StringView("local_song")));
}

LocalSongInfo LocalSongInfo::fromReader(const RowReader &r)
{
    int positions[6];
    for (int i = 0; i < 6; ++i)
        positions[i] = r.indexOf(QLatin1StringView(kColumns[i + 1]));
    return fromReader(r, r.textOr(QLatin1StringView("_id")), positions);
}

LocalSongInfo LocalSongInfo::fromReader(const RowReader &r, const QString &id, const int (&positions)[6])
{
    LocalSongInfo info;
    info.knownColumns = 0;
    info.id = id;
    std::optional<QString> *texts[6] = {&info.cachedFilePath, &info.recommendDate, nullptr, nullptr,
                                        &info.savedLyrics, nullptr};
    std::optional<qint64> *numbers[6] = {nullptr, nullptr, &info.lastQueueOrder, &info.lyricOffset, nullptr,
                                         &info.lastPlayProgress};
    for (int i = 0; i < 6; ++i) {
        if (positions[i] < 0)
            continue;
        info.knownColumns |= 1u << i;
        if (texts[i])
            *texts[i] = r.textAt(positions[i]);
        else
            *numbers[i] = r.integerAt(positions[i], QLatin1StringView(kColumns[i + 1]));
    }
    return info;
}

bool LocalSongInfo::isBlank() const
{
    return !cachedFilePath && !recommendDate && !lastQueueOrder && !lyricOffset && !savedLyrics && !lastPlayProgress;
}

bool LocalSongInfo::operator==(const LocalSongInfo &o) const
{
    return id == o.id && cachedFilePath == o.cachedFilePath && recommendDate == o.recommendDate
           && lastQueueOrder == o.lastQueueOrder && lyricOffset == o.lyricOffset && savedLyrics == o.savedLyrics
           && lastPlayProgress == o.lastPlayProgress;
}

QString localSongColumns(const QString &alias)
{
    static const char *cols[] = {"cached_file_path", "recommend_date", "last_queue_order", "lyric_offset",
                                 "saved_lyrics"};
    QString out;
    for (const char *c : cols) {
        if (!out.isEmpty())
            out.append(QLatin1Char(','));
        out.append(alias).append(QLatin1Char('.')).append(QLatin1String(c));
    }
    return out;
}

} // namespace lumora
