#pragma once

#include <QString>

#include <optional>

// What the link dialog makes of the texts it is given.
namespace LinkSheetRules {

// The address a link gets for what the writer typed: trimmed; anything with
// a scheme ("://", "mailto:") or an anchor ("#") as it is; an e-mail address
// gets "mailto:"; everything else "https://". Blank input gives none.
std::optional<QString> normalizedURL(const QString& input);

// The clipboard text when it is one web address ("http://" or "https://",
// no blank or line feed once trimmed); otherwise none.
std::optional<QString> pasteboardLink(const QString& clipboardText);

}  // namespace LinkSheetRules
