/*
 * Wraps a body in a one-element list to write it and unwraps it to read it, since a JSON document
 * holds a list or an object at its top, not a bare value.
 */
#include "ScriptMessageBody.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ScriptMessageBody {

std::optional<QJsonValue> decode(const QString& transportText)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(transportText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

QString asText(const QJsonValue& body)
{
    if (body.isString())
        return body.toString();
    // For a body of 5 the text is "[5]", and cutting one byte off each end leaves "5".
    const QByteArray listText = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    // Strip the brackets of the one-element list.
    return QString::fromUtf8(listText.mid(1, listText.size() - 2));
}

}  // namespace ScriptMessageBody
