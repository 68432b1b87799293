/*
 * Turns manuscript HTML into a flat list of chapters, subheadings, paragraphs and scene breaks,
 * with a word count. parse strips comments, builds the node tree and has items cut its top level
 * into headings and sheets; sheetBlocks then walks each sheet, using inlineRuns for formatted text
 * and recursing for lists and containers. A scene break is added only after a paragraph, and
 * trailing ones are removed before a title and at the end. The word count travels by reference
 * through the recursion and covers body paragraphs, not headings or list markers.
 */
#include "ManuscriptLayout.h"

#include "CommentStripping.h"
#include "HTMLTree.h"
#include "HtmlBlocks.h"

#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace ManuscriptLayout {

namespace {

using Kind = BodyBlock::Kind;

// Deeper than this, an element's content is taken as plain text: walking it
// further would only spend the stack.
constexpr int maxDepth = 200;

// A heading of a group, or the loose content between headings (a sheet).
struct Item {
    int level = 0;  // 0: a sheet
    ManuscriptRuns runs;
    QList<HTMLNode> nodes;

    bool isHeading() const { return level > 0; }
};

// Space in Unicode's sense, no-break space included, so a paragraph of no-break spaces counts as
// blank.
bool isWhite(QChar c)
{
    return c.isSpace();
}

// Expects lower-case names. An hr also has two letters and starts with h; the digit range rules it
// out.
std::optional<int> headingLevel(const HTMLNode& node)
{
    const QString& name = node.name;
    if (!node.isElement() || name.size() != 2 || name[0] != u'h')
        return std::nullopt;
    const char16_t digit = name[1].unicode();
    if (digit < u'1' || digit > u'6')
        return std::nullopt;
    return int(digit - u'0');
}

// Pictures and formulas, which a manuscript leaves out, and elements whose
// content no page shows as text: scripts, styles, a document's head,
// frames and objects.
bool isNotText(const QString& name)
{
    static const QSet<QString> names{u"img"_s,    u"math"_s,  u"svg"_s,    u"iframe"_s,
                                     u"object"_s, u"embed"_s, u"applet"_s, u"frameset"_s};
    return names.contains(name) || HTMLTree::holdsHiddenText(name);
}

// The text of a node and all below it, without recursion; each block and
// line break within it stands as `separator`, so its words stay apart.
QString flatText(const HTMLNode& root, QChar separator)
{
    QString text;
    // Nodes still to visit. A null entry marks where a block's content ends, so that a separator
    // follows the block as well as preceding it.
    QList<const HTMLNode*> stack{&root};
    while (!stack.isEmpty()) {
        const HTMLNode* node = stack.takeLast();
        if (!node) {  // the end of a block
            text += separator;
            continue;
        }
        if (node->isText()) {
            text += node->text;
            continue;
        }
        if (isNotText(node->name))
            continue;
        if (!HtmlBlocks::runsInLine(node->name) || node->name == "br"_L1) {
            text += separator;
            stack.append(nullptr);
        }
        // Pushed in reverse, because nodes are taken from the end: the first child is visited
        // first and the text keeps its order.
        for (qsizetype i = node->children.size() - 1; i >= 0; --i)
            stack.append(&node->children[i]);
    }
    return text;
}

// Keeps neighbouring runs different in format as long as each run is added through here. Adding
// "a" and then "b" in one format gives the single run "ab".
void appendRun(ManuscriptRuns& runs, ManuscriptRun run)
{
    if (!runs.isEmpty() && runs.last().sameFormat(run))
        runs.last().text += run.text;
    else
        runs.append(std::move(run));
}

// Hands each element's children a copy of the format with that element's flag added, so formats
// nest and end with their element: an i inside a b gives bold italic. Elements not named here,
// such as span, pass the format on unchanged.
void collectRuns(const QList<HTMLNode>& nodes, const ManuscriptRun& format, ManuscriptRuns& runs, int depth = 0)
{
    for (const HTMLNode& node : nodes) {
        if (node.isText() || depth > maxDepth) {
            ManuscriptRun run = format;
            run.text = node.isText() ? node.text : flatText(node, u' ');
            // In a run, a newline means a forced line break, which br produces below; one in the
            // source text is mere white space.
            run.text.replace(u'\n', u' ');
            if (!run.text.isEmpty())
                appendRun(runs, std::move(run));
            continue;
        }
        const QString& name = node.name;
        ManuscriptRun inner = format;
        if (name == "strong"_L1 || name == "b"_L1) {
            inner.bold = true;
        } else if (name == "em"_L1 || name == "i"_L1) {
            inner.italic = true;
        } else if (name == "u"_L1) {
            inner.underline = true;
        } else if (name == "s"_L1 || name == "strike"_L1 || name == "del"_L1) {
            inner.strike = true;
        } else if (name == "br"_L1) {
            inner.text = u"\n"_s;
            appendRun(runs, std::move(inner));
            continue;
        } else if (isNotText(name)) {
            continue;
        }
        collectRuns(node.children, inner, runs, depth + 1);
    }
}

// Neighbouring runs of one format are merged.
ManuscriptRuns inlineRuns(const QList<HTMLNode>& nodes)
{
    ManuscriptRuns runs;
    collectRuns(nodes, ManuscriptRun(), runs);
    return runs;
}

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Drops leading runs that hold nothing but spaces and tabs, then the spaces at both ends, so "  Hi
// " becomes "Hi". A tab in a first run that also holds text stays, and so do no-break spaces and
// line breaks.
ManuscriptRuns trimmedRuns(ManuscriptRuns runs)
{
    while (!runs.isEmpty() && std::all_of(runs.first().text.cbegin(), runs.first().text.cend(), isBlankOrTab))
        runs.removeFirst();
    if (runs.isEmpty())
        return runs;
    QString& first = runs.first().text;
    qsizetype lead = 0;
    while (lead < first.size() && first[lead] == u' ')
        ++lead;
    first.remove(0, lead);
    QString& last = runs.last().text;
    qsizetype end = last.size();
    while (end > 0 && last[end - 1] == u' ')
        --end;
    last.truncate(end);
    // The last run may have been spaces alone, in which case it is empty by now.
    runs.removeIf([](const ManuscriptRun& run) { return run.text.isEmpty(); });
    return runs;
}

QString joinedText(const ManuscriptRuns& runs)
{
    QString text;
    for (const ManuscriptRun& run : runs)
        text += run.text;
    return text;
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isWhite);
}

// Used before a title goes in and at the end of the body, where a scene break would have no text
// after it to set apart.
void dropTrailingScenes(QList<BodyBlock>& blocks)
{
    while (!blocks.isEmpty() && blocks.last().kind == Kind::scene)
        blocks.removeLast();
}

// Ignores a break at the start, after a heading or after another break. A sheet's own blocks
// therefore never open with a scene, and two never stand in a row.
void sceneRule(QList<BodyBlock>& blocks)
{
    if (!blocks.isEmpty() && blocks.last().kind == Kind::paragraph)
        blocks.append(BodyBlock::scene());
}

// Spaces are taken out first so that "text-align: center" matches with or without them. The match
// is case-sensitive and looks at this element alone, not at its parents.
bool centredStyle(const HTMLNode& node)
{
    const std::optional<QString> style = node.attribute(u"style"_s);
    if (!style)
        return false;
    QString compact = *style;
    compact.remove(u' ');
    return compact.contains("text-align:center"_L1);
}

void sheetBlocks(const QList<HTMLNode>& nodes, QList<BodyBlock>& blocks, int& words, int depth = 0);

// A paragraph of inline nodes: nothing when blank, the scene rule when it is
// a scene break.
void paragraphBlock(const QList<HTMLNode>& nodes, bool centred, QList<BodyBlock>& blocks, int& words)
{
    ManuscriptRuns runs = inlineRuns(nodes);
    // Taken before the runs are moved away below, as the word count still needs it.
    const QString text = joinedText(runs);
    if (isBlank(text))
        return;
    if (isSceneBreak(text)) {
        sceneRule(blocks);
        return;
    }
    blocks.append(BodyBlock::paragraph(trimmedRuns(std::move(runs)), centred));
    words += countWords(text);
}

// Lays out an item's content as blocks of its own, then puts the marker in front of each
// paragraph: the second item of an ordered list starts with "2. ". Headings and scene breaks
// inside an item are left out.
void listBlocks(const HTMLNode& list, bool ordered, QList<BodyBlock>& blocks, int& words, int depth)
{
    int number = 0;
    for (const HTMLNode& item : list.children) {
        if (!item.isElement() || item.name != "li"_L1)
            continue;
        // Counted before the content is looked at, so an empty item still uses up its number.
        ++number;
        const QString marker = ordered ? QString::number(number) + u". "_s : u"\u2022 "_s;
        QList<BodyBlock> inner;
        // Words are counted here, before the marker goes in, so list numbers do not add to the
        // total.
        sheetBlocks(item.children, inner, words, depth + 1);
        for (BodyBlock& block : inner) {
            if (block.kind != Kind::paragraph)
                continue;
            ManuscriptRuns runs{ManuscriptRun::plain(marker)};
            for (ManuscriptRun& run : block.runs)
                appendRun(runs, std::move(run));
            blocks.append(BodyBlock::paragraph(std::move(runs)));
        }
    }
}

// Appends to blocks in document order. Inline nodes wait in loose until a block element or the end
// closes them: some text and a bold element ahead of a p make one paragraph, and the p makes a
// second. The depth grows by one with each nested container or list item and bounds the recursion.
void sheetBlocks(const QList<HTMLNode>& nodes, QList<BodyBlock>& blocks, int& words, int depth)
{
    // Text and inline elements between blocks, gathered into one paragraph.
    QList<HTMLNode> loose;
    const auto endLoose = [&] {
        if (loose.isEmpty())
            return;
        // A lone text node has no formatting to collect, so it is trimmed and added directly.
        if (loose.size() == 1 && loose.first().isText()) {
            const QString text = loose.first().text.trimmed();
            if (!text.isEmpty()) {
                blocks.append(BodyBlock::paragraph({ManuscriptRun::plain(text)}));
                words += countWords(text);
            }
        } else {
            paragraphBlock(loose, false, blocks, words);
        }
        loose.clear();
    };
    for (const HTMLNode& node : nodes) {
        // Past the depth limit inline elements take the block path too, so that they are flattened
        // rather than walked.
        if (node.isText() || (depth <= maxDepth && !HtmlBlocks::isBlock(node))) {
            loose.append(node);
            continue;
        }
        // What was gathered so far has to go in ahead of the block that ends it, or the two would
        // swap places.
        endLoose();
        if (depth > maxDepth) {
            // U+2029, the paragraph separator, marks block borders in the flat text. Splitting at
            // it keeps paragraphs apart, though formatting, centring and headings are lost at this
            // depth.
            const QString flat = flatText(node, u'\u2029');
            for (const QStringView piece : QStringView(flat).tokenize(u'\u2029')) {
                const QString text = piece.trimmed().toString();
                if (!text.isEmpty()) {
                    blocks.append(BodyBlock::paragraph({ManuscriptRun::plain(text)}));
                    words += countWords(text);
                }
            }
            continue;
        }
        const QString& name = node.name;
        if (name == "p"_L1 || name == "pre"_L1) {
            paragraphBlock(node.children, centredStyle(node), blocks, words);
        } else if (name == "hr"_L1) {
            sceneRule(blocks);
        } else if (const std::optional<int> level = headingLevel(node)) {
            ManuscriptRuns runs = trimmedRuns(inlineRuns(node.children));
            // An empty heading adds nothing and leaves a scene break before it in place.
            if (runs.isEmpty())
                continue;
            dropTrailingScenes(blocks);
            blocks.append(*level == 1 ? BodyBlock::chapter(std::move(runs)) : BodyBlock::subheading(std::move(runs)));
        } else if (name == "ul"_L1 || name == "ol"_L1) {
            listBlocks(node, name == "ol"_L1, blocks, words, depth);
        } else if (name != "table"_L1 && !isNotText(name)) {
            // "blockquote", "div", "section", "li" and any other element
            // that holds blocks, such as "main", "aside" or "figure" in a
            // sheet written elsewhere: their content, as blocks.
            sheetBlocks(node.children, blocks, words, depth + 1);
        }
    }
    // Inline content after the last block has no later block to close it.
    endLoose();
}

// Splits the top level only: a heading is an item of its own, a section element gives its children
// as one sheet, and the nodes between are gathered into another. A heading, a section and a loose
// p give three items.
QList<Item> items(const QList<HTMLNode>& nodes)
{
    QList<Item> result;
    QList<HTMLNode> pending;
    const auto flush = [&] {
        // The exchange leaves pending empty, ready to gather the next sheet.
        if (!pending.isEmpty())
            result.append(Item{0, {}, std::exchange(pending, {})});
    };
    for (const HTMLNode& node : nodes) {
        if (const std::optional<int> level = headingLevel(node)) {
            flush();
            result.append(Item{*level, inlineRuns(node.children), {}});
        } else if (node.isElement() && node.name == "section"_L1) {
            flush();
            result.append(Item{0, {}, node.children});
        } else {
            pending.append(node);
        }
    }
    flush();
    return result;
}

}  // namespace

// Accepts one to eight symbols from the list, with any white space between them: "* * *" and "#"
// pass, nine asterisks or "* a *" do not. Empty text is not a scene break.
bool isSceneBreak(QStringView text)
{
    static const QStringView symbols = u"*#~\u2022\u00B7\u2014\u2013=+-_\u2042\u00A7o0";
    int count = 0;
    for (const QChar c : text) {
        if (isWhite(c))
            continue;
        if (!symbols.contains(c) || ++count > 8)
            return false;
    }
    return count > 0;
}

// A word is a piece between white space or em and en dashes that holds at least one letter or
// digit. "well-known" is one word, "yes" and "no" joined by an em dash are two, and "***" is none.
int countWords(QStringView text)
{
    int words = 0;
    bool inPiece = false;
    bool pieceCounts = false;
    const auto endPiece = [&] {
        if (inPiece && pieceCounts)
            ++words;
        inPiece = pieceCounts = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isWhite(c) || c == u'\u2014' || c == u'\u2013') {
            endPiece();
            continue;
        }
        inPiece = true;
        // One letter or digit settles the piece; after that only its end matters.
        if (pieceCounts)
            continue;
        char32_t code = c.unicode();
        // Characters beyond U+FFFF take two code units, which must be joined before the test; the
        // index moves past the second.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        pieceCounts = QChar::isLetterOrNumber(code);
    }
    // The last piece has no separator after it to end it.
    endPiece();
    return words;
}

int chapterCount(const QList<BodyBlock>& blocks)
{
    return int(std::count_if(blocks.begin(), blocks.end(), [](const BodyBlock& b) { return b.kind == Kind::chapter; }));
}

// Works in two passes: the first learns which headings act as containers, the second builds the
// blocks. Each sheet is laid out by itself and then joined to the body, with a scene break between
// sheets unless a chapter title divides them.
Body parse(const QString& html)
{
    const QList<Item> parts = items(HTMLTree::parse(stripCommentsAndAnnotations(html)));

    // How often a heading of each level stands directly over a deeper one.
    int containerCounts[7] = {};
    // For h1, h2, sheet, h2, sheet the count for level 1 is 1, so the h1 is taken as the title
    // over everything and left out below. Two h1 that each stand over an h2 count 2, and both
    // become chapters.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].isHeading() && parts[i + 1].isHeading() && parts[i].level < parts[i + 1].level)
            ++containerCounts[parts[i].level];
    }

    Body body;
    // Set once a sheet has given blocks and cleared by a chapter heading, so a sheet right after a
    // heading gets no scene break.
    bool pendingScene = false;
    // True from a chapter heading until the next sheet with content.
    bool afterHeading = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Item& item = parts[i];
        if (item.isHeading()) {
            // A group's title is a chapter unless it stands alone over the
            // titles of its subgroups; a group that holds nothing to export
            // keeps its title, as in every other format.
            const bool overDeeper = i + 1 < parts.size() && parts[i + 1].isHeading() && parts[i + 1].level > item.level;
            if (overDeeper && containerCounts[item.level] <= 1)
                continue;
            dropTrailingScenes(body.blocks);
            body.blocks.append(BodyBlock::chapter(item.runs));
            afterHeading = true;
            pendingScene = false;
            continue;
        }
        QList<BodyBlock> fresh;
        int words = 0;
        sheetBlocks(item.nodes, fresh, words);
        // An empty sheet leaves both flags alone, so it neither earns a scene break nor hides the
        // heading before it.
        if (fresh.isEmpty())
            continue;
        const bool opensWithChapter = fresh.first().kind == Kind::chapter;
        // The last block has to be a paragraph, so a sheet that ended in its own scene break does
        // not get a second one.
        if (pendingScene && !body.blocks.isEmpty() && body.blocks.last().kind == Kind::paragraph && !opensWithChapter)
            body.blocks.append(BodyBlock::scene());
        if (opensWithChapter) {
            dropTrailingScenes(body.blocks);
            // A sheet that opens with its own chapter title replaces the group title directly
            // before it; otherwise the chapter would carry two titles.
            if (afterHeading && !body.blocks.isEmpty() && body.blocks.last().kind == Kind::chapter)
                body.blocks.removeLast();
        }
        body.blocks.append(std::move(fresh));
        body.words += words;
        pendingScene = true;
        afterHeading = false;
    }
    dropTrailingScenes(body.blocks);
    return body;
}

}  // namespace ManuscriptLayout
