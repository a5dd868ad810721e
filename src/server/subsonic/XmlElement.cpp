#include "server/subsonic/XmlElement.h"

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
    // Open elements, innermost last; texts are added to every open element.
    QList<XmlElement> stack;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = reader.name().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                e.attributes.append({a.name().toString(), a.value().toString()});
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
            if (!stack.isEmpty()) {
                const QString t = reader.text().toString();
                for (XmlElement &open : stack)
                    open.text += t;
            }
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
