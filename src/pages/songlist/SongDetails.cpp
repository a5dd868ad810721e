/*
 * Turns a song into labelled text rows for the details page and builds the link to a custom song
 * page. songDetailSections fills the sections from one Song with the help of the two number
 * formatters, and only names what a tap on a row means; the page carries it out. hasCustomDetail
 * decides whether a link can be offered, and customDetailLink builds it from the configured
 * address and the song's path. Nothing here keeps state between calls.
 */
#include "pages/songlist/SongDetails.h"

#include "core/Helpers.h"
#include "pages/songlist/SongListGlyphs.h"
#include "server/ServerHelpers.h"

#include <QUrl>
#include <QUrlQuery>

namespace lumora {

// Negative lengths count as 0 and give "00:00". Two digits is a minimum width and minutes never
// roll over into hours, so 3725 seconds gives "62:05" and 6000 gives "100:00".
QString formatDurationMinutes(int seconds)
{
    const int s = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', 17);
    // Precision grows until the text parses back to the same double: -7.5 fails with one digit and
    // passes with two. Seventeen significant digits are enough for every finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    // 0 is written as "0" and becomes "0.0". Text in exponent form is left alone, since a suffix
    // after the exponent would spoil the number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

namespace {
QString dateText(const std::optional<QDateTime> &when)
{
    return when ? when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : pickText("未知", "Unknown");
}
} // namespace

QList<SongDetailSection> songDetailSections(const std::optional<Song> &song, ServerKind kind)
{
    using Tap = SongDetailRow::Tap;
    // With no song a default one is read, so the rows need no null checks of their own; `loaded`
    // keeps the taps off in that case.
    const Song s = song.value_or(Song{});
    const bool loaded = song.has_value();
    const QString noData = pickText("无数据", "No Data");
    const QString unknown = pickText("未知", "Unknown");
    const std::optional<QString> saved = s.localInfo ? s.localInfo->savedLyrics : std::nullopt;
    const bool hasLyric = !isNullOrBlank(saved) || !isNullOrBlank(s.lyric);

    SongDetailSection basic{pickText("基础", "Basic"), {}};
    // The lyrics row has three states: blank without a song, "No Data" without a lyric, and a
    // tappable entry when either kind of lyric has text. The icon also steers the page's layout,
    // which sets the value at the right edge for rows that have one.
    basic.rows = {
        {pickText("标题", "Title"), s.title, loaded ? Tap::copyTitle : Tap::none, glyph::musicNote},
        {pickText("专辑", "Album"), s.album, loaded ? Tap::album : Tap::none, glyph::album},
        {pickText("专辑艺术家", "Album Artist"), isNullOrBlank(s.albumArtist) ? s.artist : *s.albumArtist,
         loaded ? Tap::albumArtist : Tap::none, glyph::person},
        {pickText("歌手", "Artist"), s.artist, Tap::none, glyph::person},
        {pickText("歌词", "Lyrics"), !loaded ? QString() : hasLyric ? pickText("查看歌词", "View Lyrics") : noData,
         loaded && hasLyric ? Tap::lyrics : Tap::none, glyph::lyrics},
        // An unknown year shows blank, as in every list.
        {pickText("年代", "Year"), s.year && *s.year > 0 ? QString::number(*s.year) : QString(), Tap::none, 0},
        {pickText("碟号", "Disc Number"), s.discNumber ? QString::number(*s.discNumber) : noData, Tap::none, 0},
        {pickText("音轨号", "Track Number"), s.track ? QString::number(*s.track) : noData, Tap::none, 0},
    };
    SongDetailSection extended{pickText("扩展", "Extended"), {}};
    // Rows from here on give only label and value, so they keep the defaults of no tap and no
    // icon.
    extended.rows.append({pickText("文件路径", "File Path"), isNullOrBlank(s.path) ? unknown : *s.path});
    if (loaded && s.localInfo && !isNullOrBlank(s.localInfo->cachedFilePath))
        extended.rows.append({pickText("下载位置", "Download Location"), *s.localInfo->cachedFilePath});
    extended.rows.append({pickText("文件大小", "File Size"), formatByteSize(s.size, 2)});
    extended.rows.append({pickText("文件格式", "File Format"), isNullOrBlank(s.suffix) ? unknown : *s.suffix});
    extended.rows.append({pickText("时长", "Duration"), formatDurationMinutes(s.duration)});
    extended.rows.append({pickText("比特率", "Bit Rate"), QString::number(s.bitRate) + QStringLiteral(" kbps")});
    extended.rows.append({pickText("播放次数", "Play Count"), QString::number(s.playCount)});
    extended.rows.append({pickText("上次播放时间", "Last Played Time"), dateText(s.lastPlayTime)});
    extended.rows.append({pickText("创建时间", "Creation Time"), dateText(s.createTime)});
    QList<SongDetailSection> out{basic, extended};
    if (kind == ServerKind::navidrome) {
        SongDetailSection gain{pickText("回放增益", "Replay Gain"), {}};
        // The page recognises this section by its count of exactly four rows and sets the values
        // at the right edge; adding or removing a row changes that layout.
        gain.rows = {
            {pickText("专辑回放增益", "Album Replay Gain"), shortestDecimal(s.albumGain) + QStringLiteral(" db")},
            {pickText("专辑峰值振幅", "Album Peak Amplitude"), shortestDecimal(s.albumPeak)},
            {pickText("音轨回放增益", "Track Replay Gain"), shortestDecimal(s.trackGain) + QStringLiteral(" db")},
            {pickText("音轨峰值振幅", "Track Peak Amplitude"), shortestDecimal(s.trackPeak)},
        };
        out.append(gain);
    }
    return out;
}

bool hasCustomDetail(const std::optional<Song> &song, const QString &songDetailUrl)
{
    return !isNullOrBlank(songDetailUrl) && song && !isNullOrBlank(song->path);
}

QString customDetailLink(const QString &songDetailUrl, const QString &pathRegex, const QString &path)
{
    QString p = path;
    if (!isNullOrBlank(pathRegex)) {
        // "from,to", split at the first comma no backslash escapes.
        int split = -1;
        // With "/music,/mnt" the split is at 6, giving "/music" and "/mnt". In "a\,b,c" the first
        // comma is escaped, so the split falls on the second. Without a free comma the path stays
        // as it is.
        for (int i = 0; i < pathRegex.size(); ++i)
            if (pathRegex[i] == QLatin1Char(',') && (i == 0 || pathRegex[i - 1] != QLatin1Char('\\'))) {
                split = i;
                break;
            }
        if (split >= 0) {
            QString from = pathRegex.left(split);
            QString to = pathRegex.mid(split + 1);
            // Unescaping has to wait until after the split, or an escaped comma could no longer be
            // told from the separator.
            from.replace(QStringLiteral("\\,"), QStringLiteral(","));
            to.replace(QStringLiteral("\\,"), QStringLiteral(","));
            // The replacement is literal text, not a pattern, and applies to every occurrence in
            // the path. An empty "from" is skipped because it would match between all characters.
            if (!from.isEmpty())
                p.replace(from, to);
        }
    }
    QUrl url(songDetailUrl);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("target"), QStringLiteral("detail"));
    // The path is encoded before it enters the query so that "&" or "#" in a file name can't end
    // the value early: "/a&b" goes in as "%2Fa%26b". Query items already in the configured address
    // are kept.
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(p)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace lumora
