#pragma once

#include "MarkdownHtmlSink.h"

#include <vector>

// The Markdown reader's HTML, built as a browser builds the tree of its
// elements and written within the allow-list of imported HTML as it is
// written: links and images whose address could run script lose their
// element (a link keeps its text), and everything else is one of the few
// elements the reader makes. Elements that cross each other, or tags that
// never close, are mended exactly as an HTML5 parser mends them, so the
// result is the same as writing the elements out, parsing that and
// cleaning it, without the cost of either.
class MarkdownHtmlTree final : public MarkdownHtmlSink {
public:
    MarkdownHtmlTree();

    QString html() const;

private:
    void startElement(Tag tag) override;
    void startOrderedList(int start) override;
    void startLink(QString href) override;
    void insertImage(QString src, QString alt) override;
    void endElement(Tag tag) override;
    void insertText(QStringView escaped) override;

    struct Node {
        Tag tag = Tag::Root;
        bool isText = false;
        bool kept = true;        // links and images: the address is safe
        int attributes = -1;     // index into attributes_
        int parent = -1;
        int first = -1;
        int last = -1;
        int previous = -1;
        int next = -1;
        qsizetype textStart = 0;  // text nodes: a range of text_
        qsizetype textLength = 0;
    };
    struct Attributes {
        QString first;   // href, src or the list's start number
        QString second;  // alt
    };

    static constexpr int marker = -1;  // in the list of active formatting elements

    // Elements a parser treats as blocks: all but the inline ones.
    static bool isSpecial(Tag tag) { return tag <= Tag::Img; }

    int createElement(Tag tag, int attributes, bool kept);
    int cloneElement(int node);
    void append(int parent, int child);
    void detach(int child);
    int currentNode() const { return stack_.back(); }
    int insertElement(Tag tag, int attributes = -1, bool kept = true);
    void insertVoid(Tag tag, int attributes = -1, bool kept = true);
    void appendText(QStringView text);

    bool inScope(Tag tag) const;
    bool inScopeOfAny(bool (*match)(Tag)) const;
    bool inButtonScope(Tag tag) const;
    bool inListItemScope(Tag tag) const;
    bool inTableScope(Tag tag) const;
    void popUntil(Tag tag);
    void closeParagraphInButtonScope();
    void generateImpliedEndTags(Tag except);
    bool stackContains(int node) const;
    void removeFromStack(int node);
    void reconstructFormatting();
    void pushFormatting(int node);
    void clearFormattingToMarker();
    int lastFormattingBeforeMarker(Tag tag) const;
    bool adoptionAgency(Tag tag);
    void anyOtherEndTag(Tag tag);
    bool sameElement(int a, int b) const;

    void startFormatting(Tag tag, int attributes, bool kept);
    void endTable(Tag tag);

    std::vector<Node> nodes_;
    std::vector<Attributes> attributes_;
    std::vector<int> stack_;    // the open elements, the current node last
    std::vector<int> active_;   // the active formatting elements and markers
    QString text_;
};
