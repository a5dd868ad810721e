#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace lumora {

// Route parameters: text keys in a fixed order, each a text or null.
using QueryParams = QList<std::pair<QString, std::optional<QString>>>;

inline std::optional<QString> queryParam(const QueryParams &params, const QString &key)
{
    for (const auto &[k, v] : params)
        if (k == key)
            return v;
    return std::nullopt;
}

} // namespace lumora
