#pragma once

#include <QString>

#include <optional>

namespace RtfFieldInstruction {

// The address of a HYPERLINK field instruction, such as
//   HYPERLINK "https://example.org/" \o "tip"   or   HYPERLINK \l "part2"
// (a \l bookmark becomes a "#" fragment). Nothing for other fields.
std::optional<QString> hyperlinkTarget(const QString& instruction);

}  // namespace RtfFieldInstruction
