#pragma once

#include "core/Result.h"

#include <QCoroTask>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace lumora {

// A read-only element tree of one XML reply (local names, namespaces
// dropped): just what the Subsonic mapping needs.
struct XmlElement {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QList<XmlElement> children;
    QString text; // the element's own text, not its children's

    std::optional<QString> attribute(const QString &key) const;
    QString attributeOr(const QString &key, const QString &fallback) const
    {
        return attribute(key).value_or(fallback);
    }
    const XmlElement *firstChild(const QString &childName) const;
    QList<const XmlElement *> childrenNamed(const QString &childName) const;

    // The top-level elements of a document; a syntax error is a Malformed failure.
    static Result<QList<XmlElement>> parseDocument(const QByteArray &bytes);
    // The same, read in slices with turns of the event loop between them,
    // so that a large reply does not hold the loop.
    static QCoro::Task<Result<QList<XmlElement>>> parseDocumentInTurns(QByteArray bytes);
};

} // namespace lumora
