/*
 * Wraps a command's compact JSON in a JavaScript call, escaping it so that the template literal
 * evaluates back to the same JSON.
 */
#include "TiptapScript.h"

#include "StrictUtf8.h"

#include <QJsonDocument>

namespace TiptapScript {

QString escapeForTemplateLiteral(const QString& text)
{
    QString escaped = text;
    // Backslashes go first; done later, this would double the ones added before ` and $.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('`'), QLatin1String("\\`"));
    escaped.replace(QLatin1Char('$'), QLatin1String("\\$"));
    return escaped;
}

std::optional<QString> forCommand(const QJsonObject& command)
{
    const std::optional<QString> json = StrictUtf8::decode(QJsonDocument(command).toJson(QJsonDocument::Compact));
    if (!json)
        return std::nullopt;
    return QLatin1String("window.__tiptapReceive?.(`") + escapeForTemplateLiteral(*json) + QLatin1String("`)");
}

}  // namespace TiptapScript
