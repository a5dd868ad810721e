#include "server/subsonic/XmlElement.h"

#include <QHash>
#include <QXmlStreamReader>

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

Result<QList<XmlElement>> XmlElement::parseDocument(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    QList<XmlElement> roots;
    // Names and attribute keys repeat on every element of a list: one shared
    // copy each keeps a reply of many small elements from costing a text
    // allocation per name.
    QHash<QStringView, QString> names;
    auto shared = [&names](QStringView text) {
        if (const auto it = names.constFind(text); it != names.constEnd())
            return *it;
        // The key views the stored value's own characters, which the value
        // keeps alive; never the reader's buffer.
        const QString copy = text.toString();
        names.insert(QStringView(copy), copy);
        return copy;
    };
    // Open elements, innermost last. Text goes to the innermost one only:
    // copying it into every ancestor costs depth times the reply's size.
    QList<XmlElement> stack;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = shared(reader.name());
            const QXmlStreamAttributes attributes = reader.attributes();
            e.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &a : attributes)
                e.attributes.append({shared(a.name()), a.value().toString()});
            stack.append(std::move(e));
            if (stack.size() > 256)
                return Failure::malformed(QStringLiteral("XML nested too deeply"));
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlElement done = stack.takeLast();
            if (stack.isEmpty())
                roots.append(std::move(done));
            else
                stack.last().children.append(std::move(done));
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty())
                stack.last().text += reader.text();
            break;
        default: break;
        }
    }
    if (reader.hasError())
        return Failure::malformed(QStringLiteral("XML: %1 (line %2, column %3)")
                                      .arg(reader.errorString())
                                      .arg(reader.lineNumber())
                                      .arg(reader.columnNumber()));
    if (roots.isEmpty())
        return Failure::malformed(QStringLiteral("XML: no element"));
    return roots;
}

} // namespace lumora
