#pragma once

#include <QString>

#include <optional>

// The longest version name, in user-perceived characters.
inline constexpr qsizetype maxVersionNameLength = 120;

// A name as the writer typed it, made fit for one header line: line breaks
// of every kind (empty lines dropped) become single spaces, white space is
// trimmed from both ends, and the first 120 characters are kept, without
// trimming after the cut. Nothing for no name or one of white space only.
std::optional<QString> normalizeVersionName(const std::optional<QString>& name);
