/*
 * Translates between a file's own namespace prefixes and the fixed ones the readers compare
 * against. usualName() and attribute() both go through find(), a linear search of the table given
 * at construction; that table is only referred to, so it must outlive the object.
 */
#include "XmlNames.h"

const XmlNames::Namespace* XmlNames::find(QStringView uri) const
{
    // Names without a namespace stay as written, even if the table were to hold an empty uri.
    if (uri.isEmpty())
        return nullptr;
    for (const Namespace& known : m_known) {
        if (uri == known.uri)
            return &known;
    }
    return nullptr;
}

QString XmlNames::usualName(const QXmlStreamReader& xml) const
{
    const Namespace* known = find(xml.namespaceUri());
    return known ? known->prefix + xml.name() : xml.qualifiedName().toString();
}

bool XmlNames::isKnown(QStringView uri) const
{
    return find(uri) != nullptr;
}

std::optional<QString> XmlNames::attribute(const QXmlStreamAttributes& attributes, QLatin1String usualName) const
{
    // "w:val" splits into "w:" and "val". Without a colon indexOf() gives -1, so the prefix is
    // empty and the name is whole.
    const qsizetype colon = usualName.indexOf(u':');
    const QLatin1String prefix = usualName.first(colon + 1);
    const QLatin1String name = usualName.sliced(colon + 1);
    for (const QXmlStreamAttribute& attribute : attributes) {
        const Namespace* known = find(attribute.namespaceUri());
        // In a known namespace the file's own prefix is ignored; otherwise the name must match as
        // written. An unprefixed attribute has no namespace even on a w: element, so "src" is
        // found by the second test.
        if (known ? known->prefix == prefix && attribute.name() == name : attribute.qualifiedName() == usualName)
            return attribute.value().toString();
    }
    return std::nullopt;
}
