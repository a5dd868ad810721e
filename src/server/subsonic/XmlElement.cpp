#include "server/subsonic/XmlElement.h"

#include <QHash>
#include <QXmlStreamReader>

#include "server/http/LoopTurns.h"

namespace lumora {

std::optional<QString> XmlElement::attribute(const QString &key) const
{
    for (const auto &[k, v] : attributes)
        if (k == key)
            return v;
    return std::nullopt;
}

const XmlElement *XmlElement::firstChild(const QString &childName) const
{
    for (const XmlElement &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

QList<const XmlElement *> XmlElement::childrenNamed(const QString &childName) const
{
    QList<const XmlElement *> out;
    for (const XmlElement &c : children)
        if (c.name == childName)
            out << &c;
    return out;
}

namespace {

// The tree built token by token, so that the reading can stop between two
// and go on later.
class TreeBuilder {
public:
    explicit TreeBuilder(const QByteArray &bytes) : m_reader(bytes) {}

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

    Result<QList<XmlElement>> finish()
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
        return std::move(m_roots);
    }

private:
    // Names and attribute keys repeat on every element of a list: one shared
    // copy each keeps a reply of many small elements from costing a text
    // allocation per name.
    QString shared(QStringView text)
    {
        if (const auto it = m_names.constFind(text); it != m_names.constEnd())
            return *it;
        // The key views the stored value's own characters, which the value
        // keeps alive; never the reader's buffer.
        const QString copy = text.toString();
        m_names.insert(QStringView(copy), copy);
        return copy;
    }

    void step()
    {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = shared(m_reader.name());
            const QXmlStreamAttributes attributes = m_reader.attributes();
            e.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &a : attributes)
                e.attributes.append({shared(a.name()), a.value().toString()});
            m_stack.append(std::move(e));
            if (m_stack.size() > 256)
                m_failure = Failure::malformed(QStringLiteral("XML nested too deeply"));
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlElement done = m_stack.takeLast();
            if (m_stack.isEmpty())
                m_roots.append(std::move(done));
            else
                m_stack.last().children.append(std::move(done));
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

    QXmlStreamReader m_reader;
    QList<XmlElement> m_roots;
    // Open elements, innermost last.
    QList<XmlElement> m_stack;
    QHash<QStringView, QString> m_names;
    std::optional<Failure> m_failure;
};

// Tokens read between two looks at the clock.
constexpr int kTokensPerCheck = 512;

} // namespace

Result<QList<XmlElement>> XmlElement::parseDocument(const QByteArray &bytes)
{
    TreeBuilder tree(bytes);
    while (tree.advance(kTokensPerCheck)) {
    }
    return tree.finish();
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
    co_return tree.finish();
}

} // namespace lumora
