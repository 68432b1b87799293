#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A script message body and its text form: JSON text of a one-element list
// holding the body (so any JSON value, a bare string too, can be written).
namespace ScriptMessageBody {

// The body, or nothing when the text is not such a list.
std::optional<QJsonValue> decode(const QString& transportText);

// A body as one line of text: a string as it is, anything else as JSON.
QString asText(const QJsonValue& body);

}  // namespace ScriptMessageBody
