#include "server/subsonic/XmlElement.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <deque>
#include <functional>

#include "server/http/LoopTurns.h"

namespace lumora {

// The whole document in flat tables. Elements are kept in document order
// (an element, then its descendants), so an element's children follow it
// and the element's `end` is where its descendants stop. Names are stored
// once each; attribute values and texts are ranges of one character buffer.
// The tables are deques: growing one never copies what is already there.
struct XmlTree {
    struct Node {
        quint32 name = 0;
        quint32 firstAttribute = 0; // its attributes run to the next element's first
        quint32 textStart = 0;
        quint32 textLength = 0;
        quint32 end = 0; // one past its last descendant
    };
    struct Attribute {
        quint32 name = 0;
        quint32 valueStart = 0;
        quint32 valueLength = 0;
    };

    QStringList names;
    QString chars;
    std::deque<Node> nodes;
    std::deque<Attribute> attributes;

    quint32 attributeEnd(quint32 index) const
    {
        return index + 1 < nodes.size() ? nodes[index + 1].firstAttribute : quint32(attributes.size());
    }
    QString slice(quint32 start, quint32 length) const { return chars.mid(start, length); }
};

namespace {

const QString &noName()
{
    static const QString empty;
    return empty;
}

// Offsets are 32-bit: a reply beyond that is refused rather than misread.
constexpr qsizetype kMaxOffset = 0x7fffffff;
constexpr int kMaxDepth = 256;

} // namespace

const QString &XmlElement::name() const
{
    return m_tree ? m_tree->names[m_tree->nodes[m_index].name] : noName();
}

QString XmlElement::text() const
{
    if (!m_tree)
        return QString();
    const XmlTree::Node &n = m_tree->nodes[m_index];
    return m_tree->slice(n.textStart, n.textLength);
}

std::optional<QString> XmlElement::attribute(const QString &key) const
{
    if (!m_tree)
        return std::nullopt;
    const quint32 end = m_tree->attributeEnd(m_index);
    for (quint32 i = m_tree->nodes[m_index].firstAttribute; i < end; ++i) {
        const XmlTree::Attribute &a = m_tree->attributes[i];
        if (m_tree->names[a.name] == key)
            return m_tree->slice(a.valueStart, a.valueLength);
    }
    return std::nullopt;
}

XmlElement::Children XmlElement::children() const
{
    if (!m_tree)
        return Children(nullptr, 0, 0);
    return Children(m_tree, m_index + 1, m_tree->nodes[m_index].end);
}

XmlElement::Children::Iterator &XmlElement::Children::Iterator::operator++()
{
    m_index = m_tree->nodes[m_index].end;
    return *this;
}

qsizetype XmlElement::Children::size() const
{
    qsizetype n = 0;
    for (quint32 i = m_first; i < m_end; i = m_tree->nodes[i].end)
        ++n;
    return n;
}

std::optional<XmlElement> XmlElement::firstChild(const QString &childName) const
{
    for (const XmlElement &c : children())
        if (c.name() == childName)
            return c;
    return std::nullopt;
}

QList<XmlElement> XmlElement::childrenNamed(const QString &childName) const
{
    QList<XmlElement> out;
    for (const XmlElement &c : children())
        if (c.name() == childName)
            out << c;
    return out;
}

namespace {

// The tree built token by token, so that the reading can stop between two
// tokens and go on later.
class TreeBuilder {
public:
    explicit TreeBuilder(const QByteArray &bytes) : m_reader(bytes), m_tree(std::make_shared<XmlTree>())
    {
        if (bytes.size() > kMaxOffset)
            m_failure = Failure::malformed(QStringLiteral("XML reply too large"));
    }

    // Reads up to `tokens` tokens; false once the document is read or broken.
    bool advance(int tokens)
    {
        for (int i = 0; i < tokens; ++i) {
            if (m_reader.atEnd() || m_failure)
                return false;
            step();
        }
        return !m_reader.atEnd() && !m_failure;
    }

    Result<QList<XmlElement>> finish(const std::function<XmlElement(std::shared_ptr<const XmlTree>, quint32)> &make)
    {
        if (m_failure)
            return *m_failure;
        if (m_reader.hasError())
            return Failure::malformed(QStringLiteral("XML: %1 (line %2, column %3)")
                                          .arg(m_reader.errorString())
                                          .arg(m_reader.lineNumber())
                                          .arg(m_reader.columnNumber()));
        if (m_roots.isEmpty())
            return Failure::malformed(QStringLiteral("XML: no element"));
        m_tree->chars.squeeze();
        std::shared_ptr<const XmlTree> shared = std::move(m_tree);
        QList<XmlElement> out;
        out.reserve(m_roots.size());
        for (quint32 index : std::as_const(m_roots))
            out.append(make(shared, index));
        return out;
    }

private:
    // Names and attribute keys repeat on every element of a list: each is
    // stored once. The key views the stored name's own characters, never
    // the reader's buffer.
    quint32 nameOf(QStringView text)
    {
        if (const auto it = m_nameIndex.constFind(text); it != m_nameIndex.constEnd())
            return *it;
        const auto index = quint32(m_tree->names.size());
        m_tree->names.append(text.toString());
        m_nameIndex.insert(QStringView(m_tree->names.constLast()), index);
        return index;
    }

    quint32 keep(QStringView text)
    {
        const auto start = quint32(m_tree->chars.size());
        m_tree->chars += text;
        return start;
    }

    void step()
    {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (m_stack.size() >= kMaxDepth) {
                m_failure = Failure::malformed(QStringLiteral("XML nested too deeply"));
                return;
            }
            XmlTree::Node node;
            node.name = nameOf(m_reader.name());
            node.firstAttribute = quint32(m_tree->attributes.size());
            for (const QXmlStreamAttribute &a : m_reader.attributes()) {
                const QStringView value = a.value();
                m_tree->attributes.push_back({nameOf(a.name()), keep(value), quint32(value.size())});
            }
            const auto index = quint32(m_tree->nodes.size());
            m_tree->nodes.push_back(node);
            if (m_stack.isEmpty())
                m_roots.append(index);
            m_stack.append({index, QString()});
            break;
        }
        case QXmlStreamReader::EndElement: {
            Open done = m_stack.takeLast();
            XmlTree::Node &node = m_tree->nodes[done.index];
            node.end = quint32(m_tree->nodes.size());
            if (!done.text.isEmpty()) {
                node.textStart = keep(done.text);
                node.textLength = quint32(done.text.size());
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Text goes to the innermost element only: copying it into every
            // ancestor costs depth times the reply's size.
            if (!m_stack.isEmpty())
                m_stack.last().text += m_reader.text();
            break;
        default: break;
        }
    }

    // Open elements, innermost last, each with its own text so far; the text
    // goes into the buffer when the element closes.
    struct Open {
        quint32 index;
        QString text;
    };

    QXmlStreamReader m_reader;
    std::shared_ptr<XmlTree> m_tree;
    QHash<QStringView, quint32> m_nameIndex;
    QList<Open> m_stack;
    QList<quint32> m_roots;
    std::optional<Failure> m_failure;
};

// Tokens read between two looks at the clock.
constexpr int kTokensPerCheck = 512;

} // namespace

XmlElement XmlElement::fromTree(std::shared_ptr<const XmlTree> tree, quint32 index)
{
    return XmlElement(std::move(tree), index);
}

Result<QList<XmlElement>> XmlElement::parseDocument(const QByteArray &bytes)
{
    TreeBuilder tree(bytes);
    while (tree.advance(kTokensPerCheck)) {
    }
    return tree.finish(&XmlElement::fromTree);
}

QCoro::Task<Result<QList<XmlElement>>> XmlElement::parseDocumentInTurns(QByteArray bytes)
{
    TreeBuilder tree(bytes);
    TurnSlice slice;
    while (tree.advance(kTokensPerCheck)) {
        if (slice.spent()) {
            co_await LoopTurns::ofThisThread().yieldTurn();
            slice.restart();
        }
    }
    co_return tree.finish(&XmlElement::fromTree);
}

} // namespace lumora
