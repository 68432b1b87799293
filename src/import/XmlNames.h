#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>
#include <span>

// Names in an XML part, matched by namespace: whatever prefix a file binds a
// namespace to ("ns0:" where Word writes "w:", "t:" where OpenDocument
// writes "text:"), an element or attribute of a namespace the reader knows
// is named with its usual prefix. Names of other namespaces, or of none,
// stay as written. The readers run QXmlStreamReader with namespace
// processing on; with it off (a part read again by its prefixes) every
// name stays as written.
class XmlNames {
public:
    struct Namespace {
        QLatin1String uri;
        QLatin1String prefix;  // with its colon; empty for a namespace whose names go bare
    };

    constexpr explicit XmlNames(std::span<const Namespace> known) : m_known(known) {}

    // The usual name of the element the reader stands on.
    QString usualName(const QXmlStreamReader& xml) const;
    // Whether the namespace is one whose names the reader knows.
    bool isKnown(QStringView uri) const;
    // The value of the attribute with the usual name, if any.
    std::optional<QString> attribute(const QXmlStreamAttributes& attributes, QLatin1String usualName) const;

private:
    const Namespace* find(QStringView uri) const;

    std::span<const Namespace> m_known;
};
