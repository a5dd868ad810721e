#pragma once

#include "core/CheckedNumber.h"
#include "core/Enums.h"
#include "core/Result.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumora {

// Typed reads of one stored settings object. A missing key (absent or null)
// gives the caller's key default; a value of the wrong type, an enumeration
// index outside its list or a missing required key marks the object as
// unreadable (the first problem is kept for the log). Problems name the key,
// never the value: a stored value may be a secret.
class JsonFields {
public:
    explicit JsonFields(const QJsonObject &json) : m_json(json) {}

    // Present and not null.
    bool has(const QString &key) const;

    bool boolean(const QString &key, bool keyDefault);
    std::optional<bool> optionalBoolean(const QString &key);

    int integer(const QString &key, int keyDefault);
    std::optional<qint64> optionalInteger64(const QString &key);
    qint64 requiredInteger64(const QString &key);
    // A whole number from a server: one that T cannot hold is left unset
    // (the caller's default) rather than marking the object unreadable;
    // a value of another type or a fraction still does.
    template <std::integral T> std::optional<T> bounded(const QString &key)
    {
        const auto d = wholeNumber(key, "不是整数");
        if (!d)
            return std::nullopt;
        const auto value = exactWhole(key, *d);
        if (!value)
            return std::nullopt;
        return checked::narrowed<T>(*value);
    }
    // A 32-bit ARGB colour: a whole number from 0 to 0xFFFFFFFF.
    std::optional<qint64> optionalArgb(const QString &key);
    qint64 argb(const QString &key, qint64 keyDefault);

    double real(const QString &key, double keyDefault);
    std::optional<double> optionalReal(const QString &key);

    QString text(const QString &key, const QString &keyDefault);
    std::optional<QString> optionalText(const QString &key);
    QString requiredText(const QString &key);

    QStringList texts(const QString &key, const QStringList &keyDefault);
    std::optional<QStringList> optionalTexts(const QString &key);
    std::optional<QList<int>> optionalIntegers(const QString &key);

    std::optional<QJsonObject> optionalObject(const QString &key);

    template <typename E> E enumeration(const QString &key, E keyDefault)
    {
        const auto index = optionalInteger64(key);
        if (!index)
            return keyDefault;
        return enumAt<E>(key, *index).value_or(keyDefault);
    }

    template <typename E> E requiredEnumeration(const QString &key, E placeholder)
    {
        if (!has(key)) {
            fail(key, QStringLiteral("缺失"));
            return placeholder;
        }
        return enumeration<E>(key, placeholder);
    }

    bool ok() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }
    Failure failure() const { return Failure::malformed(m_problem); }

private:
    template <typename E> std::optional<E> enumAt(const QString &key, qint64 index)
    {
        const auto value = enumFromIndex<E>(index);
        if (!value)
            fail(key, QStringLiteral("枚举序号超出范围"));
        return value;
    }
    std::optional<double> wholeNumber(const QString &key, const char *what);
    std::optional<qint64> exactWhole(const QString &key, double whole) const;
    void fail(const QString &key, const QString &what);

    QJsonObject m_json;
    QString m_problem;
};

} // namespace lumora
