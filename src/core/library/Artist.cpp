/*
 * Moves an artist between memory and three outside forms (database row, JSON and route parameters)
 * and orders artists by index letter. Rows and parameters can be read back, while JSON is only
 * written. Rows leave out placeholder and checked, and the parameters leave out syncId as well, so
 * an artist read back has the defaults there. An unset value takes a different shape in each form,
 * and the small helpers keep it from turning into a real zero or text on the way.
 */
#include "core/library/Artist.h"

#include "core/library/DateTimeText.h"
#include "core/library/RowReader.h"

#include <QJsonValue>

#include <algorithm>

namespace lumora {

namespace {

using L = QLatin1StringView;

// These overloads turn an unset value into JSON null, so toJson writes the same keys for every
// artist.
QJsonValue json(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
QJsonValue json(const std::optional<int> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
QJsonValue json(const std::optional<double> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
// An invalid date counts as unset; otherwise the empty text of dateTimeToRowText would end up in
// the JSON.
QJsonValue json(const std::optional<QDateTime> &v)
{
    return v && v->isValid() ? QJsonValue(dateTimeToRowText(*v)) : QJsonValue(QJsonValue::Null);
}

// Unset stays unset instead of becoming 0, which would look like a real count.
std::optional<int> optInt(const std::optional<qint64> &v)
{
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

// Unset, empty and unreadable texts all give no value: "12" gives 12, while "", "abc" and
// "3000000000", which is beyond the range of int, give none.
std::optional<int> paramInt(const std::optional<QString> &v)
{
    if (!v || v->isEmpty())
        return std::nullopt;
    bool ok = false;
    const int i = v->toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

} // namespace

// Id and name stay empty. The index letter is set so that the row sorts together with the artists
// of that letter.
Artist Artist::makePlaceholder(const QString &indexLetter, const QString &position)
{
    Artist a;
    a.indexType = indexLetter;
    a.placeholder = position;
    return a;
}

// toRow lists its values in this same order, so the two must change together.
const QStringList &Artist::columnNames()
{
    static const QStringList names{QStringLiteral("_id"),          QStringLiteral("name"),
                                   QStringLiteral("biography"),    QStringLiteral("album_count"),
                                   QStringLiteral("song_count"),   QStringLiteral("play_count"),
                                   QStringLiteral("rating"),       QStringLiteral("size"),
                                   QStringLiteral("artist_image_url"), QStringLiteral("index_type"),
                                   QStringLiteral("play_date"),    QStringLiteral("starred"),
                                   QStringLiteral("sync_id")};
    return names;
}

Row Artist::toRow() const
{
    return Row(columnNames(), QVariantList{id, name, optionalRowValue(biography), qint64(albumCount), optionalRowValue(songCount),
                                           optionalRowValue(playCount), optionalRowValue(rating), optionalRowValue(size), optionalRowValue(artistImageUrl), indexType,
                                           dateTimeToRowValue(playDate), dateTimeToRowValue(starred), optionalRowValue(syncId)});
}

Artist Artist::fromRow(const Row &row)
{
    const RowReader r(row, L("artist"));
    Artist a;
    a.id = r.textOr(L("_id"));
    a.name = r.textOr(L("name"));
    a.biography = r.text(L("biography"));
    a.albumCount = int(r.integerOr(L("album_count"), 0));
    a.songCount = optInt(r.integer(L("song_count")));
    a.playCount = optInt(r.integer(L("play_count")));
    a.rating = optInt(r.integer(L("rating")));
    a.size = r.real(L("size"));
    a.artistImageUrl = r.text(L("artist_image_url"));
    // The same fallback as the member's default; it places the artist at the end of the list.
    a.indexType = r.textOr(L("index_type"), QStringLiteral("#"));
    a.playDate = r.dateTime(L("play_date"));
    a.starred = r.dateTime(L("starred"));
    a.syncId = r.text(L("sync_id"));
    return a;
}

OrderedJson Artist::toJson() const
{
    return OrderedJson()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("biography"), json(biography))
        .add(QStringLiteral("albumCount"), albumCount)
        .add(QStringLiteral("songCount"), json(songCount))
        .add(QStringLiteral("playCount"), json(playCount))
        .add(QStringLiteral("rating"), json(rating))
        .add(QStringLiteral("size"), json(size))
        .add(QStringLiteral("artistImageUrl"), json(artistImageUrl))
        .add(QStringLiteral("indexType"), indexType)
        .add(QStringLiteral("playDate"), json(playDate))
        .add(QStringLiteral("starred"), json(starred));
}

QueryParams Artist::toQueryParams() const
{
    auto num = [](const std::optional<int> &v) {
        // An unset number is passed as no value, so it stays distinct from "0".
        return v ? std::optional<QString>(QString::number(*v)) : std::nullopt;
    };
    // Gives a text in either case, empty for an unset or invalid date. fromQueryParams reads that
    // empty text back as unset.
    auto date = [](const std::optional<QDateTime> &v) {
        return std::optional<QString>(v && v->isValid() ? dateTimeToRowText(*v) : QString());
    };
    return QueryParams{
        {QStringLiteral("_id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("biography"), biography.value_or(QString())},
        {QStringLiteral("album_count"), QString::number(albumCount)},
        {QStringLiteral("song_count"), num(songCount)},
        {QStringLiteral("play_count"), num(playCount)},
        {QStringLiteral("rating"), num(rating)},
        {QStringLiteral("size"), size ? std::optional<QString>(QString::number(*size)) : std::nullopt},
        {QStringLiteral("artist_image_url"), artistImageUrl.value_or(QString())},
        {QStringLiteral("index_type"), indexType},
        {QStringLiteral("play_date"), date(playDate)},
        {QStringLiteral("starred"), date(starred)},
    };
}

Artist Artist::fromQueryParams(const QueryParams &params)
{
    auto text = [&](const char *key) { return queryParam(params, QString::fromLatin1(key)); };
    // Undoes the empty text that toQueryParams writes for an unset biography or image address. A
    // biography that was set but empty therefore comes back as unset.
    auto nonEmpty = [&](const char *key) -> std::optional<QString> {
        auto v = text(key);
        if (!v || v->isEmpty())
            return std::nullopt;
        return v;
    };
    // An absent, empty or unreadable date gives no value.
    auto date = [&](const char *key) -> std::optional<QDateTime> {
        auto v = text(key);
        return v ? dateTimeFromRowText(*v) : std::nullopt;
    };
    Artist a;
    a.id = text("_id").value_or(QString());
    a.name = text("name").value_or(QString());
    a.biography = nonEmpty("biography");
    a.albumCount = paramInt(text("album_count")).value_or(0);
    a.songCount = paramInt(text("song_count"));
    a.playCount = paramInt(text("play_count"));
    a.rating = paramInt(text("rating"));
    if (auto s = nonEmpty("size")) {
        bool ok = false;
        const double d = s->toDouble(&ok);
        if (ok)
            a.size = d;
    }
    a.artistImageUrl = nonEmpty("artist_image_url");
    a.indexType = nonEmpty("index_type").value_or(QStringLiteral("#"));
    a.playDate = date("play_date");
    a.starred = date("starred");
    return a;
}

int compareArtistIndex(QStringView a, QStringView b)
{
    const QStringView at = u"@";
    const QStringView hash = u"#";
    // Equal specials first: the rule list below would otherwise say that a
    // "#" is both before and after another "#".
    if ((a == at && b == at) || (a == hash && b == hash))
        return 0;
    // From here the first matching test decides, and the order matters. "@" against "#" stops at
    // this one with -1, and the reverse pair passes the first two and gets 1 from the test for a
    // "#" on the left.
    if (a == at)
        return -1;
    if (b == hash)
        return -1;
    if (a == hash)
        return 1;
    if (b == at)
        return 1;
    // Compares by character code, so case counts: "Z" comes before "a". The result is then cut
    // down to its sign, since compare promises no more than that.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareArtistIndex(const Artist &a, const Artist &b)
{
    return compareArtistIndex(QStringView(a.indexType), QStringView(b.indexType));
}

void sortArtistsByIndex(QList<Artist> &artists)
{
    // The strict "less than" is what the sort requires. Letters "B", "#", "A", "@" end up as "@",
    // "A", "B", "#", and a placeholder put ahead of its letter's artists stays ahead of them.
    std::stable_sort(artists.begin(), artists.end(),
                     [](const Artist &x, const Artist &y) { return compareArtistIndex(x, y) < 0; });
}

} // namespace lumora
