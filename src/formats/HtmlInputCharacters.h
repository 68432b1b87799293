#pragma once

#include <QString>

// The characters of HTML as the parser's input stream (HtmlFragment) reads
// them, for markup written to need no parse: a carriage return, alone or
// before a line feed, becomes a line feed; control characters other than
// white space and non-characters become U+FFFD; an unpaired surrogate,
// which the fragment's text cannot hold in UTF-8, a question mark.
namespace HtmlInputCharacters {

// Whether the parser reads the code point as it stands.
bool isReadAsWritten(char32_t codePoint);

// The text as the parser reads it; the text itself where nothing changes.
QString asRead(const QString& text);

}  // namespace HtmlInputCharacters
