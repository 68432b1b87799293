#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The script that hands one command to the page: the command's JSON text in a
// template literal, passed to window.__tiptapReceive, which parses it itself.
// Before the page has defined its entry point the command is dropped quietly.
namespace TiptapScript {

// Escapes text for a JavaScript template literal: backslashes, backticks and
// dollar signs (so "${" cannot start a substitution).
QString escapeForTemplateLiteral(const QString& text);

// The script for one command; nothing when it cannot be serialised as UTF-8.
std::optional<QString> forCommand(const QJsonObject& command);

}  // namespace TiptapScript
