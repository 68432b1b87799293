#pragma once

#include "HtmlBounds.h"

#include <QString>

struct ExportOptions;

// How deep the body of a page for the web engine nests at most.
inline constexpr int exportPageDepth = HtmlBounds::pageDepth;

// A sheet's markup as every exported or previewed page holds it: nested no
// deeper than `exportPageDepth`, cleaned of active content, comments and
// annotations.
QString exportPageBody(const QString& body);

// The standalone styled page that is the HTML export, the PDF's source and
// what printing prints: the title, the editor's math stylesheet and the
// stylesheet of the chosen style, paper and page breaks around the body,
// cleaned of active content, comments and annotations, and nested no deeper
// than `exportPageDepth` (HtmlBounds: deeper markup is flattened, its text
// kept). No final line feed.
QString exportHTMLDocument(const QString& title, const QString& body, const ExportOptions& options);

// The text of the page's second style element.
QString exportStylesheet(const ExportOptions& options);

// "<style>" + the editor's "katex.min.css" + "</style>", read afresh on
// every call; empty when the editor's assets have no such file.
QString mathStylesheet();
