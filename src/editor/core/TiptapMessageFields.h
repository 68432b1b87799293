#pragma once

#include "PageReportedText.h"
#include "TiptapTypes.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Reading the keys of the page's messages. A key counts only when its value
// has the expected JSON type; otherwise the caller's default applies.
namespace TiptapMessageFields {

// A number without fraction that fits in 64 bits.
std::optional<qint64> integer(const QJsonObject& message, QLatin1StringView key);
std::optional<QString> string(const QJsonObject& message, QLatin1StringView key);
std::optional<bool> boolean(const QJsonObject& message, QLatin1StringView key);
std::optional<double> number(const QJsonObject& message, QLatin1StringView key);

// The "json" value as text: absent or null give "", a string is kept as it
// is, an object or a list becomes compact JSON; anything else gives "".
QString jsonText(const QJsonValue& value);

// An edit of a reported text: an object with integer "from" and "to" and a
// string "text".
std::optional<PageReportedText::Edit> textEdit(const QJsonObject& message, QLatin1StringView key);

TiptapStats stats(const QJsonObject& message);
DocumentOutline outline(const QJsonObject& message);
// The parts of a "split" reply: only when "ok" is true and all three texts are there.
std::optional<SplitParts> splitParts(const QJsonObject& message);

}  // namespace TiptapMessageFields
