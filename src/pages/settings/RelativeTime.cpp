/*
 * Turns the gap between two moments into a short Chinese or English phrase by trying units from
 * years down to minutes and stopping at the first that fits at least once.
 */
#include "pages/settings/RelativeTime.h"

namespace lumora {

QString relativeTimeText(const QDateTime &then, const QDateTime &now, AppLocale locale)
{
    const bool zh = locale == AppLocale::Zh;
    const qint64 seconds = then.secsTo(now);
    // A moment later than `now` gives a negative gap and also lands here.
    if (seconds < 60)
        return zh ? QStringLiteral("刚刚") : QStringLiteral("just now");
    struct Unit {
        qint64 seconds;
        const char *zh;
        const char *one;
        const char *many;
    };
    static const Unit units[] = {
        {365LL * 86400, "年前", "a year ago", "years ago"}, {30LL * 86400, "个月前", "a month ago", "months ago"},
        {86400, "天前", "a day ago", "days ago"},          {3600, "小时前", "an hour ago", "hours ago"},
        {60, "分钟前", "a minute ago", "minutes ago"},
    };
    // Largest unit first, since the first hit returns. With 45 days, years give 0 and are skipped,
    // months give 45 / 30 = 1, so the text is "a month ago".
    for (const Unit &u : units) {
        const qint64 n = seconds / u.seconds;
        if (n < 1)
            continue;
        if (zh)
            return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(u.zh));
        return n == 1 ? QString::fromLatin1(u.one) : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(u.many));
    }
    return zh ? QStringLiteral("刚刚") : QStringLiteral("just now");
}

} // namespace lumora
