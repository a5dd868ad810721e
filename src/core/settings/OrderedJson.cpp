/*
 * Collects the entries of a JSON object in a vector and writes them out in that order. The add
 * overloads reduce each value either to a QJsonValue or to a shared nested object. toText then
 * walks the entries into one buffer, recursing for nested objects and leaving all other values,
 * and the keys, to Qt's encoder.
 */
#include "core/settings/OrderedJson.h"

#include <QJsonDocument>

namespace lumora {

namespace {

// Qt's own encoder writes every scalar, list and plain object; wrapping the
// value in a one-element array and dropping the brackets reuses it exactly.
QByteArray encodeValue(const QJsonValue &value)
{
    // The compact form puts no spaces or line breaks around the value, so the brackets are exactly
    // the first and last byte: ["a"] gives "a".
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QByteArray encodeKey(const QString &key)
{
    // Encoding the key as a string value adds its quotes and escapes special characters in it.
    return encodeValue(QJsonValue(key));
}

} // namespace

OrderedJson &OrderedJson::add(const QString &key, const QJsonValue &value)
{
    // Appends without looking for the key: one added twice appears twice in toText, while toObject
    // keeps the later value.
    m_entries.push_back(Entry{key, value, nullptr});
    return *this;
}

OrderedJson &OrderedJson::add(const QString &key, const OrderedJson &nested)
{
    // Stores a copy, so changes made to the caller's object afterwards do not show up here.
    m_entries.push_back(Entry{key, QJsonValue(), std::make_shared<const OrderedJson>(nested)});
    return *this;
}

OrderedJson &OrderedJson::add(const QString &key, const std::optional<OrderedJson> &nested)
{
    if (nested)
        return add(key, *nested);
    // An unset value keeps its key with an explicit null, so the set of keys written does not
    // depend on which values are set.
    return add(key, QJsonValue(QJsonValue::Null));
}

OrderedJson &OrderedJson::add(const QString &key, const std::optional<QString> &text)
{
    return add(key, text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null));
}

OrderedJson &OrderedJson::add(const QString &key, const std::optional<bool> &flag)
{
    return add(key, flag ? QJsonValue(*flag) : QJsonValue(QJsonValue::Null));
}

OrderedJson &OrderedJson::add(const QString &key, const std::optional<double> &number)
{
    return add(key, number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null));
}

OrderedJson &OrderedJson::add(const QString &key, const std::optional<qint64> &number)
{
    return add(key, number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null));
}

OrderedJson &OrderedJson::add(const QString &key, const std::optional<QStringList> &texts)
{
    if (texts)
        return add(key, *texts);
    return add(key, QJsonValue(QJsonValue::Null));
}

OrderedJson &OrderedJson::add(const QString &key, const QStringList &texts)
{
    return add(key, QJsonValue(QJsonArray::fromStringList(texts)));
}

QStringList OrderedJson::keys() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.key;
    return out;
}

void OrderedJson::appendText(QByteArray &out) const
{
    out += '{';
    bool first = true;
    for (const Entry &e : m_entries) {
        if (!first)
            out += ',';
        first = false;
        out += encodeKey(e.key);
        out += ':';
        // The pointer decides, not the value: a nested entry carries only a null QJsonValue beside
        // it.
        if (e.nested)
            e.nested->appendText(out);
        else
            out += encodeValue(e.value);
    }
    out += '}';
}

QByteArray OrderedJson::toText() const
{
    QByteArray out;
    appendText(out);
    return out;
}

QJsonObject OrderedJson::toObject() const
{
    QJsonObject out;
    for (const Entry &e : m_entries)
        out.insert(e.key, e.nested ? QJsonValue(e.nested->toObject()) : e.value);
    return out;
}

} // namespace lumora
