// The tree construction rules of HTML5 for the elements the Markdown reader
// makes, in the body of a document: paragraphs close as a parser closes
// them, formatting elements that stay open are reopened in the next run of
// text, and end tags that cross others go through the adoption agency.
#include "MarkdownHtmlTree.h"

#include "HtmlAllowList.h"

#include <algorithm>

namespace {

using Tag = MarkdownHtmlTree::Tag;

bool isHeading(Tag tag)
{
    // Relies on H1 to H6 standing next to each other in the enum.
    return tag >= Tag::H1 && tag <= Tag::H6;
}

bool isVoid(Tag tag)
{
    return tag == Tag::Hr || tag == Tag::Br || tag == Tag::Img;
}

// The elements that end a search for an open element, so that an end tag inside a table cell
// cannot close something outside the table.
bool isScopeBoundary(Tag tag)
{
    return tag == Tag::Root || tag == Tag::Table || tag == Tag::Td || tag == Tag::Th;
}

// Characters the parser that cleans imported HTML does not take as they are:
// control characters (but tab, line feed, form feed and carriage return) and
// noncharacters, which it reads as the replacement character; a null
// character, which it drops from text and replaces in an attribute; a
// carriage return, which it reads as a line feed; and a lone surrogate, which
// the encoding for it wrote as a question mark.
bool isReplacedByParser(char32_t c)
{
    // The last test matches the final two code points of every plane: 0x1FFFE and 0x1FFFF both
    // give 0xFFFE under the mask.
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F)
        || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Judges one UTF-16 unit. A surrogate fails here even when it is half of a valid pair; asParsed
// then looks at the pair and copies it unless its code point is replaced.
bool isReadAsItStands(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n' || u == u'\f';
    return !(u >= 0x7F && u <= 0x9F) && !(u >= 0xD800 && u <= 0xDFFF) && !(u >= 0xFDD0 && u <= 0xFDEF) && u < 0xFFFE;
}

// Matters for the null character alone: dropped from text, replaced in an attribute.
enum class Place { Text, Attribute };

QString asParsed(QStringView text, Place place)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isReadAsItStands(c)) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, text[i + 1]);
            if (isReplacedByParser(point))
                out += QChar::ReplacementCharacter;
            else
                out += text.sliced(i, 2);
            // The low half was dealt with along with the high one; read again, it would count as a
            // lone surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            out += u'?';
        } else if (c == QChar(0)) {
            if (place == Place::Attribute)
                out += QChar::ReplacementCharacter;
        } else if (c == u'\r') {
            out += u'\n';
            // A carriage return and the line feed after it give one line feed, so "a\r\nb" becomes
            // "a\nb".
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += QChar::ReplacementCharacter;
        }
    }
    return out;
}

// Lets text without special characters skip the rewriting copy; true only means that asParsed has
// to look.
bool needsParsing(QStringView text)
{
    return !std::all_of(text.begin(), text.end(), isReadAsItStands);
}

QString attributeValue(QString escaped)
{
    return needsParsing(escaped) ? asParsed(escaped, Place::Attribute) : escaped;
}

QString unescaped(const QString& escaped)
{
    if (!escaped.contains(u'&'))
        return escaped;
    // The ampersand comes last, so that nothing is decoded twice: "&amp;lt;" becomes "&lt;",
    // whereas with the ampersand first it would end up as "<".
    return QString(escaped)
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

}  // namespace

QStringView MarkdownHtmlSink::name(Tag tag)
{
    // Indexed by the enum's value, so both must keep the same order; a new tag needs its name at
    // the same place. The empty first name belongs to Root.
    static constexpr const char16_t* names[] = {
        u"", u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"blockquote", u"pre", u"ul", u"ol", u"li", u"table",
        u"tbody", u"tr", u"th", u"td", u"hr", u"br", u"img", u"a", u"code", u"strong", u"em", u"s", u"u", u"mark",
    };
    return names[int(tag)];
}

MarkdownHtmlTree::MarkdownHtmlTree()
{
    // Node 0 is the root. It stays at the bottom of the stack, since the loops that pop stop at
    // size 1, so there is always a current node to append to.
    nodes_.push_back(Node{});
    stack_.push_back(0);
}

// Elements and their places in the tree.

int MarkdownHtmlTree::createElement(Tag tag, int attributes, bool kept)
{
    // The node belongs to no parent until append() links it. Elements are referred to by index,
    // which stays valid as nodes_ grows.
    Node node;
    node.tag = tag;
    node.attributes = attributes;
    node.kept = kept;
    nodes_.push_back(node);
    return int(nodes_.size()) - 1;
}

int MarkdownHtmlTree::cloneElement(int node)
{
    // Copies neither children nor links. The clone shares the attribute index, so a link reopened
    // many times stores its address once.
    return createElement(nodes_[node].tag, nodes_[node].attributes, nodes_[node].kept);
}

// The child must have no parent, as its links are overwritten here; a node already in the tree
// goes through detach() first.
void MarkdownHtmlTree::append(int parent, int child)
{
    Node& c = nodes_[child];
    c.parent = parent;
    c.next = -1;
    c.previous = nodes_[parent].last;
    if (c.previous >= 0)
        nodes_[c.previous].next = child;
    else
        nodes_[parent].first = child;
    nodes_[parent].last = child;
}

void MarkdownHtmlTree::detach(int child)
{
    Node& c = nodes_[child];
    // A fresh clone has no parent yet, so detaching it does nothing. Otherwise the node leaves
    // with its whole subtree.
    if (c.parent < 0)
        return;
    Node& parent = nodes_[c.parent];
    if (c.previous >= 0)
        nodes_[c.previous].next = c.next;
    else
        parent.first = c.next;
    if (c.next >= 0)
        nodes_[c.next].previous = c.previous;
    else
        parent.last = c.previous;
    c.parent = c.previous = c.next = -1;
}

int MarkdownHtmlTree::insertElement(Tag tag, int attributes, bool kept)
{
    const int element = createElement(tag, attributes, kept);
    append(currentNode(), element);
    stack_.push_back(element);
    return element;
}

// Not pushed on the stack, so nothing can nest in it and it needs no end tag.
void MarkdownHtmlTree::insertVoid(Tag tag, int attributes, bool kept)
{
    append(currentNode(), createElement(tag, attributes, kept));
}

void MarkdownHtmlTree::appendText(QStringView text)
{
    if (text.isEmpty())
        return;
    const int parent = currentNode();
    const int last = nodes_[parent].last;
    // All text shares one buffer, and a node can grow only while its piece is the buffer's end.
    // "ab" and then "cd" in the same place make one node of length 4; had other text been written
    // elsewhere in between, a second node would follow.
    if (last >= 0 && nodes_[last].isText && nodes_[last].textStart + nodes_[last].textLength == text_.size()) {
        text_ += text;
        nodes_[last].textLength += text.size();
        return;
    }
    Node node;
    node.isText = true;
    node.textStart = text_.size();
    node.textLength = text.size();
    text_ += text;
    nodes_.push_back(node);
    append(parent, int(nodes_.size()) - 1);
}

// The stack of open elements.

bool MarkdownHtmlTree::inScope(Tag tag) const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const Tag t = nodes_[*it].tag;
        // The tag is tested before the boundary, so a table or cell, itself a boundary, can still
        // be found.
        if (t == tag)
            return true;
        if (isScopeBoundary(t))
            return false;
    }
    return false;
}

bool MarkdownHtmlTree::inScopeOfAny(bool (*match)(Tag)) const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const Tag t = nodes_[*it].tag;
        if (match(t))
            return true;
        if (isScopeBoundary(t))
            return false;
    }
    return false;
}

bool MarkdownHtmlTree::inButtonScope(Tag tag) const
{
    return inScope(tag);  // the reader makes no buttons
}

bool MarkdownHtmlTree::inListItemScope(Tag tag) const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const Tag t = nodes_[*it].tag;
        if (t == tag)
            return true;
        // A list also ends the search: an item's end tag in an inner list that has no open item
        // does not close the outer item.
        if (isScopeBoundary(t) || t == Tag::Ul || t == Tag::Ol)
            return false;
    }
    return false;
}

bool MarkdownHtmlTree::inTableScope(Tag tag) const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const Tag t = nodes_[*it].tag;
        if (t == tag)
            return true;
        // Cells do not end this search, so a row's end tag is honoured while a cell is still open.
        if (t == Tag::Root || t == Tag::Table)
            return false;
    }
    return false;
}

void MarkdownHtmlTree::popUntil(Tag tag)
{
    // Pops the match as well. Callers check the scope first, because without a match everything
    // down to the root would be closed. For headings any level matches, so the end of h2 closes an
    // open h1.
    while (stack_.size() > 1) {
        const Tag popped = nodes_[stack_.back()].tag;
        stack_.pop_back();
        if (popped == tag || (isHeading(tag) && isHeading(popped)))
            return;
    }
}

void MarkdownHtmlTree::generateImpliedEndTags(Tag except)
{
    while (stack_.size() > 1) {
        const Tag t = nodes_[currentNode()].tag;
        // Passing Root as the exception spares nothing, so both paragraphs and items are closed.
        if ((t != Tag::P && t != Tag::Li) || t == except)
            return;
        stack_.pop_back();
    }
}

void MarkdownHtmlTree::closeParagraphInButtonScope()
{
    if (!inButtonScope(Tag::P))
        return;
    generateImpliedEndTags(Tag::P);
    // Formatting open in the paragraph is popped with it but stays in active_, so it is reopened
    // at the next text.
    popUntil(Tag::P);
}

bool MarkdownHtmlTree::stackContains(int node) const
{
    // The formatting looked for was mostly opened last.
    return std::find(stack_.rbegin(), stack_.rend(), node) != stack_.rend();
}

void MarkdownHtmlTree::removeFromStack(int node)
{
    // Takes the element off the stack alone; its place in the tree and the elements above it stay
    // as they are.
    const auto it = std::find(stack_.begin(), stack_.end(), node);
    if (it != stack_.end())
        stack_.erase(it);
}

// Tokens.

void MarkdownHtmlTree::startFormatting(Tag tag, int attributes, bool kept)
{
    if (tag == Tag::A) {
        // Links do not nest: one still listed since the last marker is ended as if its end tag had
        // come. The agency may leave it listed or open, so it is then removed from both by its
        // index.
        if (const int open = lastFormattingBeforeMarker(Tag::A); open >= 0) {
            if (!adoptionAgency(Tag::A))
                anyOtherEndTag(Tag::A);
            const auto entry = std::find(active_.begin(), active_.end(), open);
            if (entry != active_.end())
                active_.erase(entry);
            removeFromStack(open);
        }
    }
    // Reopening comes first, so that the new element nests inside the formatting still in force.
    reconstructFormatting();
    pushFormatting(insertElement(tag, attributes, kept));
}

void MarkdownHtmlTree::startElement(Tag tag)
{
    switch (tag) {
    case Tag::P:
    case Tag::Blockquote:
    case Tag::Pre:
    case Tag::Ul:
    case Tag::Ol:
    case Tag::Table:
        closeParagraphInButtonScope();
        insertElement(tag);
        return;
    case Tag::H1:
    case Tag::H2:
    case Tag::H3:
    case Tag::H4:
    case Tag::H5:
    case Tag::H6:
        closeParagraphInButtonScope();
        // A heading directly inside another ends it, so the two become siblings.
        if (isHeading(nodes_[currentNode()].tag))
            stack_.pop_back();
        insertElement(tag);
        return;
    case Tag::Li:
        // Closes the previous item of the same list. The search passes paragraphs but stops at
        // other special elements such as a list, so the first item of an inner list leaves the
        // outer item open.
        for (qsizetype i = qsizetype(stack_.size()) - 1; i > 0; --i) {
            const Tag t = nodes_[stack_[i]].tag;
            if (t == Tag::Li) {
                generateImpliedEndTags(Tag::Li);
                popUntil(Tag::Li);
                break;
            }
            if (isSpecial(t) && t != Tag::P)
                break;
        }
        closeParagraphInButtonScope();
        insertElement(tag);
        return;
    case Tag::Tbody:
    case Tag::Tr:
        insertElement(tag);
        return;
    case Tag::Th:
    case Tag::Td:
        insertElement(tag);
        // Keeps formatting from outside the cell from being reopened in it; the cell's end tag
        // clears the list back to here.
        active_.push_back(marker);
        return;
    case Tag::Hr:
        closeParagraphInButtonScope();
        insertVoid(tag);
        return;
    case Tag::Br:
        // A line break counts as inline content, so open formatting is restored around it; a rule,
        // being a block, does without.
        reconstructFormatting();
        insertVoid(tag);
        return;
    case Tag::Mark:
        reconstructFormatting();
        // Never enters active_, so unlike the formatting elements it is not reopened once a
        // block's end has closed it.
        insertElement(tag);
        return;
    case Tag::Code:
    case Tag::Strong:
    case Tag::Em:
    case Tag::S:
    case Tag::U:
        startFormatting(tag, -1, true);
        return;
    case Tag::Root:
    case Tag::Img:
    case Tag::A:
        return;  // given with their attributes
    }
}

void MarkdownHtmlTree::startOrderedList(int start)
{
    closeParagraphInButtonScope();
    // Lists count from 1 by default, so only another start is stored, as the first value that
    // html() writes out.
    if (start == 1) {
        insertElement(Tag::Ol);
        return;
    }
    attributes_.push_back({QString::number(start), QString()});
    insertElement(Tag::Ol, int(attributes_.size()) - 1);
}

void MarkdownHtmlTree::startLink(QString href)
{
    href = attributeValue(std::move(href));
    // Judged after the character clean-up and without entities, so the check sees the address as a
    // reader of the markup would. A refused link still takes part in the tree rules; html() leaves
    // out its tags and keeps its content.
    const bool safe = HtmlAllowList::isSafeUrl(unescaped(href), HtmlAllowList::UrlUse::Link);
    attributes_.push_back({std::move(href), QString()});
    startFormatting(Tag::A, int(attributes_.size()) - 1, safe);
}

void MarkdownHtmlTree::insertImage(QString src, QString alt)
{
    src = attributeValue(std::move(src));
    const bool safe = HtmlAllowList::isSafeUrl(unescaped(src), HtmlAllowList::UrlUse::Image);
    reconstructFormatting();
    attributes_.push_back({std::move(src), attributeValue(std::move(alt))});
    insertVoid(Tag::Img, int(attributes_.size()) - 1, safe);
}

void MarkdownHtmlTree::endElement(Tag tag)
{
    switch (tag) {
    case Tag::P:
        // An end tag without an open paragraph makes an empty one, as HTML5 requires.
        if (!inButtonScope(Tag::P))
            insertElement(Tag::P);
        generateImpliedEndTags(Tag::P);
        popUntil(Tag::P);
        return;
    case Tag::H1:
    case Tag::H2:
    case Tag::H3:
    case Tag::H4:
    case Tag::H5:
    case Tag::H6:
        // Any open heading will do, whatever its level, to match how popUntil() treats headings.
        if (!inScopeOfAny(isHeading))
            return;
        generateImpliedEndTags(Tag::Root);
        popUntil(tag);
        return;
    case Tag::Blockquote:
    case Tag::Pre:
    case Tag::Ul:
    case Tag::Ol:
        if (!inScope(tag))
            return;
        generateImpliedEndTags(Tag::Root);
        popUntil(tag);
        return;
    case Tag::Li:
        if (!inListItemScope(Tag::Li))
            return;
        generateImpliedEndTags(Tag::Li);
        popUntil(Tag::Li);
        return;
    case Tag::Th:
    case Tag::Td:
        if (!inTableScope(tag))
            return;
        generateImpliedEndTags(Tag::Root);
        popUntil(tag);
        // Formatting left open in the cell is forgotten here, so it does not spill into the next
        // one.
        clearFormattingToMarker();
        return;
    case Tag::Tr:
    case Tag::Tbody:
    case Tag::Table:
        if (!inTableScope(tag))
            return;
        popUntil(tag);
        return;
    case Tag::A:
    case Tag::Code:
    case Tag::Strong:
    case Tag::Em:
    case Tag::S:
    case Tag::U:
        // The agency declines when the list has no such element since the last marker; the tag
        // then closes a plain match on the stack, if there is one.
        if (!adoptionAgency(tag))
            anyOtherEndTag(tag);
        return;
    case Tag::Mark:
        anyOtherEndTag(tag);
        return;
    case Tag::Root:
    case Tag::Hr:
    case Tag::Br:
    case Tag::Img:
        return;
    }
}

void MarkdownHtmlTree::insertText(QStringView escaped)
{
    if (!needsParsing(escaped)) {
        reconstructFormatting();
        appendText(escaped);
        return;
    }
    const QString text = asParsed(escaped, Place::Text);
    // Text made only of null characters comes to nothing. Returning before the reopening avoids
    // empty formatting elements.
    if (text.isEmpty())
        return;
    reconstructFormatting();
    appendText(text);
}

// Writing.

QString MarkdownHtmlTree::html() const
{
    QString out;
    out.reserve(text_.size() + qsizetype(nodes_.size()) * 6);
    const auto written = [&](const Node& node) { return !node.isText && node.kept; };
    // Walks the tree by its links and not by recursion, so deep nesting uses no call stack.
    // Without any child of the root, n is -1 and the result is empty.
    int n = nodes_[0].first;
    while (n >= 0) {
        const Node& node = nodes_[n];
        if (node.isText) {
            out += QStringView(text_).sliced(node.textStart, node.textLength);
        } else if (written(node)) {
            out += u'<';
            out += name(node.tag);
            if (node.attributes >= 0) {
                const Attributes& attributes = attributes_[node.attributes];
                if (node.tag == Tag::A) {
                    // Attribute values are already escaped and go out as they are.
                    out += u" href=\"" + attributes.first + u'"';
                } else if (node.tag == Tag::Img) {
                    out += u" src=\"" + attributes.first + u"\" alt=\"" + attributes.second + u'"';
                } else if (!attributes.first.isEmpty()) {
                    out += u" start=\"" + attributes.first + u'"';
                }
            }
            out += u'>';
        }
        // An image whose address is not kept goes; a link that is not kept
        // leaves its content.
        if (node.first >= 0 && !(node.tag == Tag::Img && !node.kept)) {
            n = node.first;
            continue;
        }
        // Climbs until a node has a next sibling, writing end tags on the way. In p(a em(b)),
        // after b it writes the end of em, then of p, and stops at the root. Elements without
        // children get their end tag here too.
        while (n > 0) {
            const Node& closing = nodes_[n];
            if (written(closing) && !isVoid(closing.tag)) {
                out += u"</";
                out += name(closing.tag);
                out += u'>';
            }
            if (closing.next >= 0) {
                n = closing.next;
                break;
            }
            n = closing.parent;
        }
        if (n == 0)
            break;
    }
    return out;
}
