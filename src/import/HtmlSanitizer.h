#pragma once

#include <QString>

// The gate every importer's HTML passes (the Markdown reader builds its own
// within the same allow-list, see MarkdownHtmlTree). The HTML is parsed as the
// content of a document body, as tolerantly as a browser would, and written
// back with only what the allow-list keeps: no scripts, event handlers,
// styles, frames, embedded objects or script addresses survive. HTML that is
// already clean comes back unchanged.
namespace HtmlSanitizer {

QString sanitize(const QString& html);

// A whole document the same way, reduced to what becomes a sheet: the
// content of its first "article" element or else of its body (its head,
// title, scripts and styles go), with white space trimmed from both ends.
// One parse, so the time grows in step with the document.
QString sanitizeDocument(const QString& html);

}  // namespace HtmlSanitizer
