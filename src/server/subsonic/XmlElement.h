#pragma once

#include "core/Result.h"

#include <QCoroTask>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace lumora {

struct XmlTree;

// One element of a read-only XML tree (local names, namespaces dropped):
// just what the Subsonic mapping needs. An element is a small handle into
// its document's shared storage, which it keeps alive; a document costs a
// few machine words per element and attribute on top of its texts, whatever
// its shape.
class XmlElement {
public:
    XmlElement() = default; // no element: no name, no text, no children

    const QString &name() const;
    QString text() const; // the element's own text, not its children's

    std::optional<QString> attribute(const QString &key) const;
    QString attributeOr(const QString &key, const QString &fallback) const
    {
        return attribute(key).value_or(fallback);
    }

    class Children;
    Children children() const;
    std::optional<XmlElement> firstChild(const QString &childName) const;
    QList<XmlElement> childrenNamed(const QString &childName) const;

    // The top-level elements of a document; a syntax error is a Malformed failure.
    static Result<QList<XmlElement>> parseDocument(const QByteArray &bytes);
    // The same, read in slices with turns of the event loop between them,
    // so that a large reply does not hold the loop.
    static QCoro::Task<Result<QList<XmlElement>>> parseDocumentInTurns(QByteArray bytes);

private:
    XmlElement(std::shared_ptr<const XmlTree> tree, quint32 index) : m_tree(std::move(tree)), m_index(index) {}
    static XmlElement fromTree(std::shared_ptr<const XmlTree> tree, quint32 index);

    std::shared_ptr<const XmlTree> m_tree;
    quint32 m_index = 0;
};

// The child elements of one element, in document order.
class XmlElement::Children {
public:
    class Iterator {
    public:
        XmlElement operator*() const { return XmlElement(m_tree, m_index); }
        Iterator &operator++();
        bool operator==(const Iterator &other) const { return m_index == other.m_index; }

    private:
        friend class Children;
        Iterator(std::shared_ptr<const XmlTree> tree, quint32 index) : m_tree(std::move(tree)), m_index(index) {}
        std::shared_ptr<const XmlTree> m_tree;
        quint32 m_index;
    };

    Iterator begin() const { return Iterator(m_tree, m_first); }
    Iterator end() const { return Iterator(m_tree, m_end); }
    bool isEmpty() const { return m_first == m_end; }
    qsizetype size() const;
    XmlElement first() const { return *begin(); }

private:
    friend class XmlElement;
    Children(std::shared_ptr<const XmlTree> tree, quint32 first, quint32 end)
        : m_tree(std::move(tree)), m_first(first), m_end(end)
    {
    }
    std::shared_ptr<const XmlTree> m_tree;
    quint32 m_first = 0;
    quint32 m_end = 0;
};

} // namespace lumora
