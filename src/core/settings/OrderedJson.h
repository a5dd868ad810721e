#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lumora {

// A JSON object that keeps its keys in the order they were added. QJsonObject
// sorts its keys, but the stored settings texts list them in the records'
// declaration order so that a person reading the preference file sees them as
// the records declare them.
class OrderedJson {
public:
    OrderedJson() = default;

    OrderedJson &add(const QString &key, const QJsonValue &value);
    OrderedJson &add(const QString &key, const OrderedJson &nested);
    // Null when unset.
    OrderedJson &add(const QString &key, const std::optional<OrderedJson> &nested);
    OrderedJson &add(const QString &key, const std::optional<QString> &text);
    OrderedJson &add(const QString &key, const std::optional<bool> &flag);
    OrderedJson &add(const QString &key, const std::optional<double> &number);
    OrderedJson &add(const QString &key, const std::optional<qint64> &number);
    OrderedJson &add(const QString &key, const std::optional<QStringList> &texts);
    OrderedJson &add(const QString &key, const QStringList &texts);
    // Disambiguate the common literal cases.
    OrderedJson &add(const QString &key, const QString &text) { return add(key, QJsonValue(text)); }
    OrderedJson &add(const QString &key, const char *text) { return add(key, QJsonValue(QString::fromUtf8(text))); }
    OrderedJson &add(const QString &key, bool flag) { return add(key, QJsonValue(flag)); }
    OrderedJson &add(const QString &key, int number) { return add(key, QJsonValue(number)); }
    OrderedJson &add(const QString &key, qint64 number) { return add(key, QJsonValue(number)); }
    OrderedJson &add(const QString &key, double number) { return add(key, QJsonValue(number)); }

    QStringList keys() const;
    bool isEmpty() const { return m_entries.empty(); }

    // Compact UTF-8 JSON text with the keys in insertion order.
    QByteArray toText() const;
    // The same content as a (key-sorted) QJsonObject, for readers.
    QJsonObject toObject() const;
    operator QJsonObject() const { return toObject(); }

private:
    struct Entry {
        QString key;
        QJsonValue value;                          // when not nested
        std::shared_ptr<const OrderedJson> nested; // an ordered object
    };
    void appendText(QByteArray &out) const;

    std::vector<Entry> m_entries;
};

} // namespace lumora
