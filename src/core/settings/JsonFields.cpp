/*
 * Reads typed fields from one JSON object without stopping at the first error. A missing or null
 * key is no problem and gives unset or the default; a value of the wrong type does the same but
 * also records a problem through fail(). Callers therefore read all their fields first and must
 * check for a problem before they use the results. The variants with a default mostly wrap the
 * optional ones, so the type checks sit in the latter.
 */
#include "core/settings/JsonFields.h"

#include "core/CheckedNumber.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace lumora {

bool JsonFields::has(const QString &key) const
{
    const QJsonValue v = m_json.value(key);
    return !v.isUndefined() && !v.isNull();
}

// Keeps the first problem only; later ones do not overwrite it.
void JsonFields::fail(const QString &key, const QString &what)
{
    if (m_problem.isEmpty())
        m_problem = QStringLiteral("\"%1\" %2").arg(key, what);
}

bool JsonFields::boolean(const QString &key, bool keyDefault)
{
    return optionalBoolean(key).value_or(keyDefault);
}

std::optional<bool> JsonFields::optionalBoolean(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    if (!v.isBool()) {
        fail(key, QStringLiteral("不是布尔值"));
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<double> JsonFields::wholeNumber(const QString &key, const char *what)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    const double d = v.toDouble();
    if (!v.isDouble() || !std::isfinite(d) || std::trunc(d) != d) {
        fail(key, QString::fromUtf8(what));
        return std::nullopt;
    }
    return d;
}

std::optional<qint64> JsonFields::exactWhole(const QString &key, double whole) const
{
    // Whole numbers beyond 2^53 are kept exactly by the JSON reader as
    // integers; the double only decides whether one fits at all.
    if (!checked::truncated<qint64>(whole))
        return std::nullopt;
    // For 9007199254740993 (2^53 + 1) the double holds 9007199254740992, while toInteger() returns
    // the exact number. The double serves only as its fallback.
    return m_json.value(key).toInteger(qint64(whole));
}

// Does not wrap or clamp: 3000000000 is whole but too large for an int, so it records a problem
// and gives the default.
int JsonFields::integer(const QString &key, int keyDefault)
{
    const auto d = wholeNumber(key, "不是整数");
    if (!d)
        return keyDefault;
    const auto value = checked::truncated<int>(*d);
    if (!value) {
        fail(key, QStringLiteral("超出整数范围"));
        return keyDefault;
    }
    return *value;
}

std::optional<qint64> JsonFields::optionalInteger64(const QString &key)
{
    const auto d = wholeNumber(key, "不是整数");
    if (!d)
        return std::nullopt;
    const auto value = exactWhole(key, *d);
    if (!value)
        fail(key, QStringLiteral("不是整数"));
    return value;
}

// The 0 returned for a missing or malformed key is a placeholder that looks like a real value;
// only the recorded problem tells them apart.
qint64 JsonFields::requiredInteger64(const QString &key)
{
    if (!has(key)) {
        fail(key, QStringLiteral("缺失"));
        return 0;
    }
    return optionalInteger64(key).value_or(0);
}

// Needs 64 bits because opaque colours exceed a signed int: 0xFFFFFFFF is 4294967295. Negative
// numbers are refused, so a colour saved as a signed 32-bit value does not pass.
std::optional<qint64> JsonFields::optionalArgb(const QString &key)
{
    const auto value = optionalInteger64(key);
    if (value && (*value < 0 || *value > 0xFFFFFFFFLL)) {
        fail(key, QStringLiteral("不是 32 位颜色值"));
        return std::nullopt;
    }
    return value;
}

qint64 JsonFields::argb(const QString &key, qint64 keyDefault)
{
    return optionalArgb(key).value_or(keyDefault);
}

double JsonFields::real(const QString &key, double keyDefault)
{
    return optionalReal(key).value_or(keyDefault);
}

std::optional<double> JsonFields::optionalReal(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    if (!v.isDouble()) {
        fail(key, QStringLiteral("不是数字"));
        return std::nullopt;
    }
    return v.toDouble();
}

QString JsonFields::text(const QString &key, const QString &keyDefault)
{
    return optionalText(key).value_or(keyDefault);
}

std::optional<QString> JsonFields::optionalText(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    if (!v.isString()) {
        fail(key, QStringLiteral("不是文本"));
        return std::nullopt;
    }
    return v.toString();
}

// Requires the key, not content: an empty string is accepted.
QString JsonFields::requiredText(const QString &key)
{
    if (!has(key)) {
        fail(key, QStringLiteral("缺失"));
        return {};
    }
    return optionalText(key).value_or(QString());
}

QStringList JsonFields::texts(const QString &key, const QStringList &keyDefault)
{
    return optionalTexts(key).value_or(keyDefault);
}

// All or nothing: one item that is not a text discards the items already read. An empty array
// gives an empty list, not unset.
std::optional<QStringList> JsonFields::optionalTexts(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    if (!v.isArray()) {
        fail(key, QStringLiteral("不是文本列表"));
        return std::nullopt;
    }
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isString()) {
            fail(key, QStringLiteral("不是文本列表"));
            return std::nullopt;
        }
        out << item.toString();
    }
    return out;
}

std::optional<QList<int>> JsonFields::optionalIntegers(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    if (!v.isArray()) {
        fail(key, QStringLiteral("不是整数列表"));
        return std::nullopt;
    }
    QList<int> out;
    for (const QJsonValue &item : v.toArray()) {
        const double d = item.toDouble();
        // The range is tested before the cast below, as converting a double that does not fit an
        // int is undefined behaviour. A null item fails too, unlike a null key.
        if (!item.isDouble() || std::trunc(d) != d || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max()) {
            fail(key, QStringLiteral("不是整数列表"));
            return std::nullopt;
        }
        out << int(d);
    }
    return out;
}

// Checks only that the value is an object; problems inside it are for the caller to find with a
// reader of its own.
std::optional<QJsonObject> JsonFields::optionalObject(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue v = m_json.value(key);
    if (!v.isObject()) {
        fail(key, QStringLiteral("不是对象"));
        return std::nullopt;
    }
    return v.toObject();
}

} // namespace lumora
