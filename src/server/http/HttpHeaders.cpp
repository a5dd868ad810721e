/*
 * Keeps header lines in a flat list and searches it from the front without regard to case; lookups
 * share find(), and replacing goes through remove().
 */
#include "server/http/HttpHeaders.h"

namespace lumora {

namespace {
bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

void HttpHeaders::set(const QByteArray &name, const QByteArray &value)
{
    remove(name);
    m_entries.append({name, value});
}

void HttpHeaders::remove(const QByteArray &name)
{
    m_entries.removeIf([&](const Entry &e) { return sameName(e.first, name); });
}

bool HttpHeaders::contains(const QByteArray &name) const
{
    return find(name).has_value();
}

QByteArray HttpHeaders::value(const QByteArray &name) const
{
    return find(name).value_or(QByteArray());
}

std::optional<QByteArray> HttpHeaders::find(const QByteArray &name) const
{
    // The first match wins: after add() of two lines with one name, the earlier value is returned.
    for (const Entry &e : m_entries)
        if (sameName(e.first, name))
            return e.second;
    return std::nullopt;
}

void HttpHeaders::merge(const HttpHeaders &other)
{
    // Removing comes before appending, so two lines of one name in `other` both survive.
    for (const Entry &e : other.m_entries)
        remove(e.first);
    m_entries.append(other.m_entries);
}

} // namespace lumora
