#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Where the Markdown reader writes its elements, one token at a time: start
// and end tags of the few elements it makes, and text. Text and attribute
// values arrive escaped for element content ("&", "<" and ">" as entities;
// in attribute values the double quote too).
class MarkdownHtmlSink {
public:
    enum class Tag : std::uint8_t {
        Root,
        P, H1, H2, H3, H4, H5, H6, Blockquote, Pre, Ul, Ol, Li, Table, Tbody, Tr, Th, Td, Hr, Br, Img,
        A, Code, Strong, Em, S, U,  // formatting elements
        Mark,
    };

    virtual ~MarkdownHtmlSink() = default;

    void start(Tag tag) { ++tokens_, startElement(tag); }
    void orderedList(int start) { ++tokens_, startOrderedList(start); }
    void link(QString href) { ++tokens_, startLink(std::move(href)); }
    void image(QString src, QString alt) { ++tokens_, insertImage(std::move(src), std::move(alt)); }
    void end(Tag tag) { ++tokens_, endElement(tag); }
    void text(QStringView escaped)
    {
        if (!escaped.isEmpty())
            ++tokens_, insertText(escaped);
    }

    // How many tokens have been written so far.
    qsizetype tokenCount() const { return tokens_; }

    // The element's name in HTML.
    static QStringView name(Tag tag);

private:
    virtual void startElement(Tag tag) = 0;
    virtual void startOrderedList(int start) = 0;  // "ol", with a start attribute unless it is 1
    virtual void startLink(QString href) = 0;
    virtual void insertImage(QString src, QString alt) = 0;
    virtual void endElement(Tag tag) = 0;
    virtual void insertText(QStringView escaped) = 0;

    qsizetype tokens_ = 0;
};
