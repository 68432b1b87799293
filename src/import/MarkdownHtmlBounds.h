#pragma once

#include "HtmlNesting.h"
#include "MarkdownHtmlSink.h"

#include <array>

// Keeps the Markdown reader's elements within the bounds that imported HTML
// is kept in (HtmlBounds), token by token, before they reach another sink:
// a start tag that would nest deeper than HtmlBounds::maxDepth, or open
// formatting past HtmlNesting::maxFormatting, is dropped with its end tag,
// and formatting that would be reopened around every later block past the
// budget is ended instead. Text always passes. So a line of 300,000 "<u>"
// builds a tree of bounded depth, in linear time, and the result is the one
// the same elements get as markup bounded, parsed and cleaned.
class MarkdownHtmlBounds final : public MarkdownHtmlSink {
public:
    // `reopenBudget`: how many formatting elements may be reopened in all
    // (HtmlBounds::reopenBudget).
    MarkdownHtmlBounds(MarkdownHtmlSink& target, qsizetype reopenBudget);

private:
    void startElement(Tag tag) override;
    void startOrderedList(int start) override;
    void startLink(QString href) override;
    void insertImage(QString src, QString alt) override;
    void endElement(Tag tag) override;
    void insertText(QStringView escaped) override;

    bool open(Tag tag);
    void openVoid(Tag tag);
    void writeExplicitEnds();

    MarkdownHtmlSink& target_;
    HtmlNesting nesting_;
    std::array<qsizetype, int(Tag::Mark) + 1> dropped_{};  // start tags dropped, by tag, whose end tags go too
};
