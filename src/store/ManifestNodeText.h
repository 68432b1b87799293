#pragma once

#include "ModelPtr.h"

#include <QByteArray>
#include <QStringView>

// The text of one binder node of "project.json", written straight from the
// model in exactly the form the manifest's JSON encoder gives it inside the
// whole file (same key order, indentation, escapes and number forms), so a
// node's text can be kept and put together with the others'.
//
// `level` is the indentation of the node's opening brace, in steps of four
// spaces: 2 for the nodes of "items" and "trash", two more for each group
// around it.
namespace ManifestNodeText {

// A sheet node, from its indentation to its closing brace.
QByteArray sheet(const SheetRef& sheet, int level);

// A group node around its children: `head` runs to the line that opens
// "children", `tail` from the line that closes it to the closing brace.
struct GroupText {
    QByteArray head;
    QByteArray tail;
};
GroupText group(const GroupRef& group, int level);

// A JSON string as the encoder writes it: quoted, UTF-8, with the escapes it
// uses (lower-case hexadecimal for control characters and unpaired
// surrogates).
void appendString(QByteArray& out, QStringView text);

}  // namespace ManifestNodeText
