#include "server/subsonic/XmlElement.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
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
        quint32 end = 0;            // one past its last descendant
        quint32 text = kNoText;     // its entry in `texts`
    };
    struct Range {
        quint32 start = 0;
        quint32 length = 0; // kOwnString: `start` indexes `ownStrings`
    };
    struct Attribute {
        quint32 name = 0;
        Range value;
    };
    static constexpr quint32 kNoText = 0xffffffff;
    static constexpr quint32 kOwnString = 0xffffffff;

    QStringList names;
    // Short values and texts, one after another.
    QString chars;
    // Long texts keep the string they were gathered in: copying one into
    // `chars` would hold it twice for a moment.
    QList<QString> ownStrings;
    std::deque<Node> nodes;
    std::deque<Attribute> attributes;
    std::deque<Range> texts;

    quint32 attributeEnd(quint32 index) const
    {
        return index + 1 < nodes.size() ? nodes[index + 1].firstAttribute : quint32(attributes.size());
    }
    QString textOf(const Range &r) const
    {
        return r.length == kOwnString ? ownStrings[r.start] : chars.mid(r.start, r.length);
    }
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
constexpr qsizetype kFeedBytes = 64 * 1024;
// From this length on a text keeps its own string.
constexpr qsizetype kOwnStringLength = 4096;

} // namespace

const QString &XmlElement::name() const
{
    return m_tree ? m_tree->names[m_tree->nodes[m_index].name] : noName();
}

QString XmlElement::text() const
{
    if (!m_tree)
        return QString();
    const quint32 text = m_tree->nodes[m_index].text;
    return text == XmlTree::kNoText ? QString() : m_tree->textOf(m_tree->texts[text]);
}

std::optional<QString> XmlElement::attribute(const QString &key) const
{
    if (!m_tree)
        return std::nullopt;
    const quint32 end = m_tree->attributeEnd(m_index);
    for (quint32 i = m_tree->nodes[m_index].firstAttribute; i < end; ++i) {
        const XmlTree::Attribute &a = m_tree->attributes[i];
        if (m_tree->names[a.name] == key)
            return m_tree->textOf(a.value);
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
    explicit TreeBuilder(const QByteArray &bytes) : m_bytes(bytes), m_tree(std::make_shared<XmlTree>())
    {
        if (bytes.size() > kMaxOffset)
            m_failure = Failure::malformed(QStringLiteral("XML reply too large"));
        else
            feed();
    }

    // Reads up to `tokens` tokens; false once the document is read or broken.
    bool advance(int tokens)
    {
        for (int i = 0; i < tokens; ++i)
            if (m_done || m_failure || !step())
                return false;
        return !m_done && !m_failure;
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
    // Fed in pieces: a reader handed the whole reply decodes all of it at
    // once, a second copy twice its size beside the tree.
    void feed()
    {
        const qsizetype piece = std::min(kFeedBytes, m_bytes.size() - m_fed);
        m_reader.addData(QByteArray::fromRawData(m_bytes.constData() + m_fed, piece));
        m_fed += piece;
    }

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

    XmlTree::Range keep(QStringView text)
    {
        const XmlTree::Range r{quint32(m_tree->chars.size()), quint32(text.size())};
        m_tree->chars += text;
        return r;
    }

    // One token; false at the end of the document or at an error.
    bool step()
    {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::Invalid && m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && m_fed < m_bytes.size()) {
            feed();
            return true;
        }
        if (m_reader.atEnd() || token == QXmlStreamReader::Invalid) {
            m_done = true;
            return false;
        }
        switch (token) {
        case QXmlStreamReader::StartElement: {
            if (m_stack.size() >= kMaxDepth) {
                m_failure = Failure::malformed(QStringLiteral("XML nested too deeply"));
                return false;
            }
            XmlTree::Node node;
            node.name = nameOf(m_reader.name());
            node.firstAttribute = quint32(m_tree->attributes.size());
            for (const QXmlStreamAttribute &a : m_reader.attributes()) {
                const QStringView value = a.value();
                m_tree->attributes.push_back({nameOf(a.name()), keep(value)});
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
                node.text = quint32(m_tree->texts.size());
                if (done.text.size() < kOwnStringLength) {
                    m_tree->texts.push_back(keep(done.text));
                } else {
                    done.text.squeeze();
                    m_tree->texts.push_back({quint32(m_tree->ownStrings.size()), XmlTree::kOwnString});
                    m_tree->ownStrings.append(std::move(done.text));
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Text goes to the innermost element only, gathered until it closes.
            if (!m_stack.isEmpty())
                m_stack.last().text += m_reader.text();
            break;
        default: break;
        }
        return true;
    }

    struct Open {
        quint32 index;
        QString text;
    };

    // The reply's bytes, which the reader's pieces point into.
    const QByteArray m_bytes;
    qsizetype m_fed = 0;
    QXmlStreamReader m_reader;
    std::shared_ptr<XmlTree> m_tree;
    QHash<QStringView, quint32> m_nameIndex;
    // Open elements, innermost last.
    QList<Open> m_stack;
    QList<quint32> m_roots;
    std::optional<Failure> m_failure;
    bool m_done = false;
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
