#pragma once

#include "MarkdownHtmlSink.h"

// The Markdown reader's elements written out as markup just as they come,
// without building a tree: what an HTML parser and the allow-list would be
// given to clean.
class MarkupTranscript final : public MarkdownHtmlSink {
public:
    const QString& markup() const { return markup_; }

private:
    void startElement(Tag tag) override { markup_ += QStringLiteral("<%1>").arg(name(tag)); }
    void startOrderedList(int start) override
    {
        markup_ += start == 1 ? QStringLiteral("<ol>") : QStringLiteral("<ol start=\"%1\">").arg(start);
    }
    void startLink(QString href) override { markup_ += QStringLiteral("<a href=\"%1\">").arg(href); }
    void insertImage(QString src, QString alt) override { markup_ += QStringLiteral("<img src=\"%1\" alt=\"%2\">").arg(src, alt); }
    void endElement(Tag tag) override { markup_ += QStringLiteral("</%1>").arg(name(tag)); }
    void insertText(QStringView escaped) override { markup_ += escaped; }

    QString markup_;
};
