/*
 * Walks the HTML tree depth first and builds the body as one string of paragraphs. walk() turns
 * nodes into calls on a Delegate, which keeps at most one paragraph open: its block tells the
 * style, its runs gather the text, and flushParagraph() writes both out. Counters and two stacks
 * remember the formatting, quotes, lists and items around the current position, so that loose text
 * takes the style of the place where it stands. finish() comes last, as it writes the paragraph
 * still open.
 */
#include "WMLBodyParser.h"

#include "HTMLTree.h"
#include "HtmlBlocks.h"
#include "HtmlEscape.h"
#include "XmlCharacters.h"

#include <QList>

#include <optional>

namespace WMLBodyParser {

namespace {

// An empty paragraph whose bottom border is the rule; border widths count in eighths of a point,
// so 6 is 0.75 pt.
const QString horizontalRule = QStringLiteral(
    "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"auto\"/></w:pBdr></w:pPr></w:p>");

// WordprocessingML numbers list levels 0 to 8, so lists nested deeper stay at level 8.
constexpr int deepestListLevel = 8;

struct Block {
    enum class Kind { heading, listItem, listContinuation, paragraph, quote };

    Kind kind = Kind::paragraph;
    int level = 0;          // heading 1 to 6, list level from 0
    bool ordered = false;   // a list item of a numbered list
};

// "h3" gives 3, while "h7" and "hr" give 0, which the callers read as no heading.
int headingLevel(const QString& name)
{
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
        return name[1].digitValue();
    return 0;
}

// Turns the start, end and text events of the HTML into paragraphs. An
// element that stands apart from the text around it (`apart`) and is not
// one of the editor's own ends the paragraph of loose text before it and
// the one it holds, as "aside" or "div" in a sheet written elsewhere.
class Delegate {
public:
    void start(const QString& name, bool apart)
    {
        if (headingLevel(name) > 0) {
            flushParagraph();
            // A heading does not ask nextParagraphBlock(), so one that opens a list item leaves
            // the bullet or number to the item's next text.
            m_block = Block{Block::Kind::heading, headingLevel(name)};
            ++m_textBlocks;
        } else if (name == QLatin1String("p")) {
            const Block block = nextParagraphBlock();
            flushParagraph();
            m_block = block;
            ++m_textBlocks;
        } else if (name == QLatin1String("blockquote")) {
            flushParagraph();
            ++m_quoteDepth;
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            flushParagraph();
            m_listOrdered.append(name == QLatin1String("ol"));
        } else if (name == QLatin1String("li")) {
            flushParagraph();
            // The bullet or number waits for the item's first text, p or formula, so an item
            // without content writes nothing.
            m_itemStarted.append(false);
        } else if (name == QLatin1String("hr")) {
            flushParagraph();
            m_out += horizontalRule;
        } else if (name == QLatin1String("br")) {
            m_runs += QStringLiteral("<w:r><w:br/></w:r>");
        } else if (name == QLatin1String("strong") || name == QLatin1String("b")) {
            // Counted, not flagged: with a strong inside a b, the text after the inner end is
            // still bold.
            ++m_bold;
        } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
            ++m_italic;
        } else if (name == QLatin1String("u")) {
            ++m_underline;
        } else if (name == QLatin1String("s") || name == QLatin1String("strike") || name == QLatin1String("del")) {
            ++m_strike;
        } else if (apart) {
            flushParagraph();
        }
    }

    void end(const QString& name, bool apart)
    {
        if (headingLevel(name) > 0 || name == QLatin1String("p")) {
            flushParagraph();
            m_textBlocks = std::max(0, m_textBlocks - 1);
        } else if (name == QLatin1String("li")) {
            flushParagraph();
            if (!m_itemStarted.isEmpty())
                m_itemStarted.removeLast();
        } else if (name == QLatin1String("blockquote")) {
            flushParagraph();
            m_quoteDepth = std::max(0, m_quoteDepth - 1);
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            flushParagraph();
            if (!m_listOrdered.isEmpty())
                m_listOrdered.removeLast();
        } else if (name == QLatin1String("strong") || name == QLatin1String("b")) {
            m_bold = std::max(0, m_bold - 1);
        } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
            m_italic = std::max(0, m_italic - 1);
        } else if (name == QLatin1String("u")) {
            m_underline = std::max(0, m_underline - 1);
        } else if (name == QLatin1String("s") || name == QLatin1String("strike") || name == QLatin1String("del")) {
            m_strike = std::max(0, m_strike - 1);
        } else if (apart) {
            flushParagraph();
        }
    }

    void characters(const QString& text)
    {
        if (text.isEmpty())
            return;
        // White space between blocks, such as a line break between two p elements, opens no
        // paragraph; within an open one it is kept, as it parts words.
        if (!m_block) {
            if (text.trimmed().isEmpty())
                return;
            const Block block = nextParagraphBlock();
            flushParagraph();
            m_block = block;
        }
        m_runs += makeRun(text);
    }

    // A formula: its source as a paragraph of its own, in the style a new
    // paragraph takes here.
    void formula(const QString& source)
    {
        // Text after the formula finds no open block and starts a new paragraph through
        // characters(), even within the same p.
        const Block block = nextParagraphBlock();
        flushParagraph();
        m_block = block;
        m_runs += makeRun(source);
        flushParagraph();
    }

    bool insideText() const { return m_textBlocks > 0; }

    QString finish()
    {
        flushParagraph();
        return m_out.isEmpty() ? QStringLiteral("<w:p/>") : m_out;
    }

private:
    // Chooses the style from the surroundings; a list item wins over a quote. For an ol inside a
    // ul two lists are open, so the level is 1: the inner item's first paragraph is numbered, its
    // second only indented. The call marks the item as started, so it is made once for each
    // paragraph.
    Block nextParagraphBlock()
    {
        if (m_itemStarted.isEmpty())
            return Block{m_quoteDepth > 0 ? Block::Kind::quote : Block::Kind::paragraph};
        const int level = std::max<int>(0, static_cast<int>(m_listOrdered.size()) - 1);
        if (m_itemStarted.last())
            return Block{Block::Kind::listContinuation, level};
        m_itemStarted.last() = true;
        return Block{Block::Kind::listItem, level, !m_listOrdered.isEmpty() && m_listOrdered.last()};
    }

    // An open block is written even without runs, so an empty p stays as an empty paragraph. Block
    // and runs are then reset, and a second call in a row writes nothing.
    void flushParagraph()
    {
        if (m_block)
            m_out += QStringLiteral("<w:p>") + paragraphProperties(*m_block) + m_runs + QStringLiteral("</w:p>");
        m_block.reset();
        m_runs.clear();
    }

    static QString paragraphProperties(const Block& block)
    {
        switch (block.kind) {
        case Block::Kind::heading:
            return QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>").arg(block.level);
        case Block::Kind::listItem:
            return QStringLiteral("<w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr></w:pPr>")
                .arg(std::min(block.level, deepestListLevel))
                .arg(block.ordered ? 2 : 1);
        case Block::Kind::listContinuation:
            // Indents count in twentieths of a point, 1440 to the inch: level 1 gives 720 * 2 =
            // 1440, and levels from 8 on give 720 * 9 = 6480.
            return QStringLiteral("<w:pPr><w:ind w:left=\"%1\" w:firstLine=\"0\"/></w:pPr>")
                .arg(720 * (std::min(block.level, deepestListLevel) + 1));
        case Block::Kind::paragraph:
            return {};
        case Block::Kind::quote:
            return QStringLiteral("<w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr>");
        }
        return {};
    }

    // Reads the formatting counts as they stand now, so the text must be turned into a run before
    // the elements around it end.
    QString makeRun(const QString& text) const
    {
        QString properties;
        if (m_bold > 0)
            properties += QStringLiteral("<w:b/>");
        if (m_italic > 0)
            properties += QStringLiteral("<w:i/>");
        if (m_underline > 0)
            properties += QStringLiteral("<w:u w:val=\"single\"/>");
        if (m_strike > 0)
            properties += QStringLiteral("<w:strike/>");
        QString run = QStringLiteral("<w:r>");
        if (!properties.isEmpty())
            run += QStringLiteral("<w:rPr>") + properties + QStringLiteral("</w:rPr>");
        // Without "preserve" the spaces at a run's edges could be dropped, and "a " before a bold
        // "b" would read as one word.
        return run + QStringLiteral("<w:t xml:space=\"preserve\">") + HtmlEscape::text(XmlCharacters::cleaned(text)) +
               QStringLiteral("</w:t></w:r>");
    }

    QString m_out;
    std::optional<Block> m_block;
    QString m_runs;
    int m_bold = 0;
    int m_italic = 0;
    int m_underline = 0;
    int m_strike = 0;
    // One entry for each open ul or ol, innermost last; the size gives the list level.
    QList<bool> m_listOrdered;
    // One entry for each open li: whether its bulleted or numbered paragraph has been opened.
    QList<bool> m_itemStarted;
    int m_quoteDepth = 0;
    int m_textBlocks = 0;  // paragraphs and headings open, inside which everything runs on
};

void walk(const QList<HTMLNode>& nodes, Delegate& delegate)
{
    for (const HTMLNode& node : nodes) {
        if (node.isText()) {
            delegate.characters(node.text);
        } else if (const std::optional<QString> source = node.attribute(QStringLiteral("data-latex"))) {
            // The editor's formula holds its source, MathML and a typeset
            // copy: the source is written once.
            if (!source->isEmpty())
                delegate.formula(*source);
        } else {
            // Settled before start() changes the count of open text blocks, so that start() and
            // end() treat the element alike. Within a p or heading it is false, and an element
            // such as a div there does not break the paragraph.
            const bool apart = !delegate.insideText() && HtmlBlocks::isBlock(node);
            delegate.start(node.name, apart);
            walk(node.children, delegate);
            delegate.end(node.name, apart);
        }
    }
}

}  // namespace

QString convert(const QString& html)
{
    Delegate delegate;
    walk(HTMLTree::withoutHiddenText(HTMLTree::parse(html)), delegate);
    return delegate.finish();
}

}  // namespace WMLBodyParser
