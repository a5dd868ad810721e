/*
 * Makes random text and readable sizes, with no state of its own.
 */
#include "core/Helpers.h"

#include <QRandomGenerator>

#include <cmath>

namespace lumora {

QString randomAlphanumeric(int length)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    if (length <= 0)
        return out;
    out.reserve(length);
    auto *rng = QRandomGenerator::system();
    // bounded(62) gives 0 to 61, which leaves out the array's closing zero byte.
    for (int i = 0; i < length; ++i)
        out.append(QLatin1Char(alphabet[rng->bounded(62)]));
    return out;
}

QString formatByteSize(qint64 bytes, int decimals)
{
    if (bytes < 1)
        return QStringLiteral("0 B");
    static const char *units[] = {" B", " KB", " MB", " GB", " TB"};
    // 1536 gives about 1.06, so i is 1 and two decimals print "1.50 KB".
    int i = int(std::floor(std::log(double(bytes)) / std::log(1024.0)));
    // 1024^5 bytes would need a sixth unit; held at 4, it prints as "1024 TB".
    i = std::clamp(i, 0, 4);
    const double value = double(bytes) / std::pow(1024.0, i);
    return QString::number(value, 'f', decimals) + QLatin1String(units[i]);
}

} // namespace lumora
