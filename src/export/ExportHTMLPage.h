#pragma once

#include <QString>

struct ExportOptions;

// The standalone styled page that is the HTML export, the PDF's source and
// what printing prints: the title, the editor's math stylesheet and the
// stylesheet of the chosen style, paper and page breaks around the body,
// cleaned of active content, comments and annotations. No final line feed.
QString exportHTMLDocument(const QString& title, const QString& body, const ExportOptions& options);

// The text of the page's second style element.
QString exportStylesheet(const ExportOptions& options);

// "<style>" + the editor's "katex.min.css" + "</style>", read afresh on
// every call; empty when the editor's assets have no such file.
QString mathStylesheet();
