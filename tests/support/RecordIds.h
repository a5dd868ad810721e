#pragma once

#include <QStringList>

namespace lumora::test {

// The ids of a list of records (songs, albums, queue entries), in order:
// what most list checks compare.
template <typename Records>
QStringList idsOf(const Records &records)
{
    QStringList out;
    for (const auto &record : records)
        out << record.id;
    return out;
}

} // namespace lumora::test
