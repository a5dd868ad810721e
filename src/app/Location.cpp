/*
 * Converts between a location's text and its path with an ordered parameter list. parse()
 * normalises the path and decodes the parameters, and text() encodes them again.
 */
#include "app/Location.h"

#include <QUrl>
#include <QUrlQuery>

namespace lumora {

Location Location::parse(const QString &text)
{
    Location loc;
    const qsizetype q = text.indexOf(QLatin1Char('?'));
    QString path = q < 0 ? text : text.left(q);
    // An empty text becomes "/", and "songs/" becomes "/songs"; the size check below keeps the
    // root's only slash.
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    loc.path = path;
    if (q >= 0) {
        const QUrlQuery query(text.mid(q + 1));
        for (const auto &[k, v] : query.queryItems(QUrl::FullyDecoded))
            loc.query.append({k, v});
    }
    return loc;
}

QString Location::text() const
{
    QString out = path;
    bool first = true;
    for (const auto &[k, v] : query) {
        if (!v)
            continue; // a null parameter is absent from the location
        out += first ? QLatin1Char('?') : QLatin1Char('&');
        first = false;
        // Encoding turns a "&" inside a value into "%26", so it cannot be read as a separator. The
        // result is pure ASCII, which makes fromLatin1 lossless.
        out += QString::fromLatin1(QUrl::toPercentEncoding(k)) + QLatin1Char('=')
               + QString::fromLatin1(QUrl::toPercentEncoding(*v));
    }
    return out;
}

Location locationWith(const QString &path, const QueryParams &query)
{
    return Location{path, query};
}

} // namespace lumora
