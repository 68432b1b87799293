#pragma once

#include "HTMLNode.h"

#include <QList>
#include <QString>

#include <optional>

// The Markdown export: block elements become blocks separated by one blank
// line, everything else inline text with emphasis markers, code spans,
// links and backslash escapes. Underline stays as inline HTML; colours,
// classes and comments are dropped, and so are scripts, styles and the
// other elements whose text no page shows. Never fails.

// Empty for a body with no text, else ending in exactly one line feed.
QString markdownDocument(const QString& bodyHTML);

QString markdownBlocks(const QList<HTMLNode>& nodes);
std::optional<QString> markdownBlock(const HTMLNode& element);
QString markdownList(const HTMLNode& element, bool ordered);
std::optional<QString> markdownTable(const HTMLNode& element);
QString markdownTableCell(const HTMLNode& cell);
QString markdownInline(const HTMLNode& node);
QString markdownInline(const QList<HTMLNode>& nodes);
QString markdownEscape(const QString& text);
QString markdownWrap(const QString& content, const QString& marker);
std::optional<QString> markdownImage(const HTMLNode& element);
