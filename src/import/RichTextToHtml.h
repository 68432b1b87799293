#pragma once

#include "AttributedText.h"

#include <QString>
#include <QStringList>

// Attributed text (read from RTF, RTFD and the other rich-text formats, or
// prepared by the Scrivener text reader) into the editor's HTML: paragraphs,
// headings found by font size, lists, inline formatting, links, embedded
// images, and comment and annotation spans.
namespace DocumentImporter {

// The HTML of the whole text, passed through HtmlSanitizer. Never fails.
QString html(const AttributedText& text);

// The point size that covers the most characters; 12 without any font.
double bodyFontSize(const AttributedText& text);

// 1 to 3 for a paragraph whose font is markedly larger than the body, else 0.
int headingLevel(const AttributedText& paragraph, double bodySize);

// One attribute run's text, escaped and wrapped in its inline elements.
QString runHTML(const TextAttributes& attributes, TextRange range, const AttributedText& text);

// An image element with the attachment's bytes as a data URL; empty when
// the attachment has no contents.
QString imageHTML(const TextAttachment& attachment);

// The state of one conversion.
struct RichTextConversion {
    QString output;
    QStringList openLists;  // "ul" or "ol", innermost last
    double bodySize = 12.0;

    // Closes the innermost lists until `depth` remain open.
    void closeLists(int depth);
};

}  // namespace DocumentImporter
