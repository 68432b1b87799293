#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

// Names in a Word package, matched by namespace: whatever prefix a package
// binds a namespace to ("ns0:" where Word writes "w:"), an element or
// attribute of a namespace the reader knows is named with the usual prefix.
// Names of other namespaces, or of none, stay as written. The readers run
// QXmlStreamReader with namespace processing on.
namespace DocxImporter {

// The usual name of the element the reader stands on: "w:p" for a paragraph.
QString usualName(const QXmlStreamReader& xml);
// Whether the namespace is one whose names the reader knows.
bool isKnownNamespace(QStringView uri);
// The value of the attribute with the usual name ("w:val", "r:id", "Id"), if any.
std::optional<QString> attribute(const QXmlStreamReader& xml, const char* usualName);

}  // namespace DocxImporter
