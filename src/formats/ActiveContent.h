#pragma once

#include "HTMLNode.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What in HTML runs or loads something of its own when a browser or a reading
// system opens it: scripts, frames, embedded objects and linked documents,
// meta refresh, event-handler attributes and script addresses. Pages and chapters written
// for others to open are cleared of it; everything else stays as it is,
// the writer's comment and annotation marks, formulas, tables, images and
// links included.
namespace ActiveContent {

// The address as a browser reads its scheme: control characters and spaces
// left out.
QString compactUrl(QStringView url);
// The lower-case text before the colon of a compact address, which may not
// be a well-formed scheme; nothing for a relative address (no colon, or a
// colon after "/", "?" or "#").
std::optional<QString> scheme(QStringView compactUrl);
// javascript:, vbscript: and livescript: addresses, and data: addresses of
// anything but an image.
bool isScriptUrl(QStringView url);

// The nodes without active elements (with their content), event-handler
// attributes and attributes holding script addresses (a style's url()s
// among them). `changed`, when
// given, tells whether anything was removed. Walks with a stack of its own.
QList<HTMLNode> removed(const QList<HTMLNode>& nodes, bool* changed = nullptr);
// The same for markup, read as HTMLTree reads it; markup without active
// content comes back unchanged, byte for byte. A body, html or frameset tag
// with attributes counts as active: a browser hands those to the page.
QString removed(const QString& html);
// Markup for a page the web engine shows: nested no deeper than
// HtmlBounds::pageDepth (deeper blocks give way to line breaks, their text
// kept) and cleared of active content.
QString pageMarkup(const QString& html);

}  // namespace ActiveContent
