#pragma once

#include "core/library/QueryParams.h"

#include <QString>

namespace lumora {

// A place in the app: a path and its query parameters (texts, in order).
struct Location {
    QString path = QStringLiteral("/");
    QueryParams query;

    // "/songs?type=album&id=1" with the standard URI encoding of the values.
    static Location parse(const QString &text);
    QString text() const;
    std::optional<QString> param(const QString &key) const { return queryParam(query, key); }
    bool operator==(const Location &) const = default;
};

Location locationWith(const QString &path, const QueryParams &query);

} // namespace lumora
