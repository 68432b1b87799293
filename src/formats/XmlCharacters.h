#pragma once

#include <QString>
#include <QStringView>

// XML 1.0 cannot carry every character a QString holds: C0 controls other
// than tab, line feed and carriage return, U+FFFE and U+FFFF, and lone
// surrogates. One of them anywhere makes a generated document malformed,
// which readers refuse to open, so writers drop them first.
namespace XmlCharacters {

bool isAllowed(char32_t codePoint);
// The text without the characters XML cannot carry; the same text when it
// has none.
QString cleaned(QStringView text);

}  // namespace XmlCharacters
