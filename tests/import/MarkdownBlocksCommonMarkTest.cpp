// Where lists begin and end, what an item's code holds and what a code span
// keeps, read by the Markdown reader and by the CommonMark reference reader:
// the same blocks, words and inline marks, and every code block to the
// character. Shapes of real files: running text wrapped before a number,
// a program with blank lines between its functions under a numbered step,
// a code span with a space at one end, lists of different bullets.
#include "CommonMarkReference.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using CommonMarkReference::decoded;

bool isBlockToken(const QString& token)
{
    return token.startsWith(u'[');
}

// The blocks and inline marks of the HTML among its words: "[ol 38]",
// "[li]", "[/li]", "{em}" and so on, and "|" between two paragraphs. A list
// item's text in a paragraph of its own reads as the same text without one,
// as the reader's items always hold paragraphs where the reference's tight
// ones hold none.
QStringList blocksAndMarksOf(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral(R"(<(/?)([a-zA-Z0-9]+)([^>]*)>)"));
    static const QRegularExpression start(QStringLiteral(R"re(start="(\d+)")re"));
    static const QRegularExpression white(QStringLiteral("\\s+"));
    static const QStringList inlineTags{"strong", "em", "code", "a"};
    QStringList tokens;
    qsizetype copied = 0;
    const auto addText = [&](qsizetype end) {
        tokens += decoded(html.sliced(copied, end - copied)).split(white, Qt::SkipEmptyParts);
    };
    for (QRegularExpressionMatchIterator it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        addText(m.capturedStart());
        copied = m.capturedEnd();
        const QString name = m.captured(2).toLower();
        if (name == u"p") {
            tokens += QStringLiteral("|");
        } else if (inlineTags.contains(name)) {
            tokens += u'{' + m.captured(1) + name + u'}';
        } else {
            const QRegularExpressionMatch number = start.match(m.captured(3));
            tokens += u'[' + m.captured(1) + name + (number.hasMatch() ? u' ' + number.captured(1) : QString()) + u']';
        }
    }
    addText(html.size());
    // Paragraph bounds count only between words and marks.
    QStringList shaped;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != u"|") {
            shaped += tokens[i];
            continue;
        }
        const bool afterText = !shaped.isEmpty() && shaped.last() != u"|" && !isBlockToken(shaped.last());
        const bool beforeText = i + 1 < tokens.size() && tokens[i + 1] != u"|" && !isBlockToken(tokens[i + 1]);
        if (afterText && beforeText)
            shaped += tokens[i];
    }
    return shaped;
}

// The text of every code block, to the character; the reference ends each
// with a line end that the reader leaves out.
QStringList codeBlocksOf(const QString& html, bool fromReference)
{
    static const QRegularExpression block(QStringLiteral(R"(<pre><code[^>]*>(.*?)</code></pre>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (QRegularExpressionMatchIterator it = block.globalMatch(html); it.hasNext();) {
        QString code = decoded(it.next().captured(1));
        if (fromReference && code.endsWith(u'\n'))
            code.chop(1);
        blocks += code;
    }
    return blocks;
}

using Cases = QList<std::pair<QString, QString>>;

void expectReadAsTheReferenceReads(const Cases& cases)
{
    for (const auto& [name, markdown] : cases) {
        const QString ours = MarkdownReader::html(DocumentImporter::markdownLines(markdown));
        const QString theirs = CommonMarkReference::html(markdown);
        const auto context = [&] {
            return name.toStdString() + "\nmarkdown: " + markdown.toStdString() + "\nours:  " + ours.toStdString()
                + "\ncmark: " + theirs.toStdString();
        };
        EXPECT_EQ(CommonMarkReference::wordsOf(ours), CommonMarkReference::wordsOf(theirs)) << context();
        EXPECT_EQ(blocksAndMarksOf(ours), blocksAndMarksOf(theirs)) << context();
        EXPECT_EQ(codeBlocksOf(ours, false), codeBlocksOf(theirs, true)) << context();
    }
}

Cases table(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    Cases cases;
    for (const auto& [name, markdown] : rows)
        cases.append({QString::fromUtf8(name), QString::fromUtf8(markdown)});
    return cases;
}

// Inside a paragraph only a list whose first item has text and, numbered,
// is numbered 1 may begin; running text wrapped before a year, an amount or
// a chapter's number runs on.
TEST(MarkdownBlocksCommonMark, NumbersThatWrapOntoALineStayInTheirParagraph)
{
    TW_REQUIRE_CMARK();
    expectReadAsTheReferenceReads(table({
        {"a number and a full stop", "He said the number he wrote this time was\n38. Nobody believed him.\n"},
        {"a year", "The house was built in\n1887. It burned down in\n1923. Nobody rebuilt it.\n"},
        {"a number of nine digits", "The sum came to\n123456789. That was all.\n"},
        {"nought", "The score stood at\n0. Then it rained.\n"},
        {"a number and a parenthesis", "See the second rule, rule\n2) which says nothing.\n"},
        {"a two-digit number and a parenthesis", "Counted to\n10) and stopped.\n"},
        {"a chapter's number in an item", "- Read the book up to chapter\n  12. Then stop.\n"},
        {"a number in a numbered item", "1. Count to\n   10. Then open your eyes.\n2. Hide.\n"},
        {"a number in a quote", "> He was born in\n> 1950. Or so he said.\n"},
        {"a number in a quote in an item", "- > The year was\n  > 1066. A battle.\n"},
        {"a number in an item in a quote", "> 1. The year was\n>    1066. A battle.\n"},
        {"an empty numbered item", "The list ends with\n2)\n"},
        {"an empty item numbered 1", "Counting starts at\n1.\n"},
        {"an empty item numbered 1 with a parenthesis", "Counting starts at\n1)\n"},
        {"an empty item with spaces after it", "A number alone:\n3.   \n"},
        {"an empty star item", "A star alone\n*\n"},
        {"an empty plus item", "A plus alone\n+\n"},
    }));
}

// What began a list before and still does: an item with text and a number 1
// or a bullet after a paragraph line, and any item after the lazy line of
// another list or of a quote.
TEST(MarkdownBlocksCommonMark, ItemsThatBeginAListAfterAParagraphStillDo)
{
    TW_REQUIRE_CMARK();
    expectReadAsTheReferenceReads(table({
        {"an item numbered 1", "Steps:\n1. Open the file.\n2. Read it.\n"},
        {"an item numbered 1 with a parenthesis", "Steps:\n1) Open the file.\n"},
        {"a dash item", "Things:\n- a lamp\n- a key\n"},
        {"a plus item", "Things:\n+ a lamp\n"},
        {"a number after a bullet list", "- a\n38. b\n"},
        {"a number after a lazy line of a list", "- a\nlazy\n38. b\n"},
        {"a number after a quote", "> a\n38. b\n"},
        {"a number at a numbered list's indent", "1. a\n38. b\n"},
        {"a number after a blank line", "Text.\n\n38. b\n"},
    }));
}

// A program under an item, with blank lines between its functions.
QString stepsWithCode(const QString& marker, const QString& fence, int markerIndent, int blankLines)
{
    const QString pad(markerIndent, u' ');
    const QString code(markerIndent + int(marker.size()) + 1, u' ');
    const bool ordered = marker.front().isDigit();
    const QString second = ordered ? QStringLiteral("2") + marker.back() : marker;
    const QString third = ordered ? QStringLiteral("3") + marker.back() : marker;
    QString markdown = pad + marker + QStringLiteral(" Write `app.py`:\n");
    markdown += code + fence + QStringLiteral("python\n") + code + QStringLiteral("def first():\n") + code
        + QStringLiteral("    return 1\n");
    markdown += QString(blankLines, u'\n');
    markdown += code + QStringLiteral("def second():\n") + code + QStringLiteral("    # - not an item\n") + code
        + QStringLiteral("    return 2\n") + code + fence + u'\n';
    markdown += pad + second + QStringLiteral(" Run it with `python app.py`.\n") + pad + third + QStringLiteral(" *Done*.\n");
    return markdown;
}

TEST(MarkdownBlocksCommonMark, AnItemsCodeKeepsItsBlankLines)
{
    TW_REQUIRE_CMARK();
    Cases cases;
    for (const QString& marker : {QStringLiteral("1."), QStringLiteral("1)"), QStringLiteral("-"), QStringLiteral("*"),
                                  QStringLiteral("+")}) {
        for (const QString& fence : {QStringLiteral("```"), QStringLiteral("~~~")}) {
            for (int indent = 0; indent <= 3; ++indent) {
                for (int blankLines = 2; blankLines <= 3; ++blankLines) {
                    cases.append({QStringLiteral("%1 blank lines in a %2 fence under \"%3\" at indent %4")
                                      .arg(blankLines)
                                      .arg(fence, marker)
                                      .arg(indent),
                                  stepsWithCode(marker, fence, indent, blankLines)});
                }
            }
        }
    }
    cases += table({
        {"code in a nested item", "1. Step\n   - Write:\n     ```\n     a\n\n\n     b\n     ```\n   - Save.\n2. Run.\n"},
        {"code opened on a nested item's line", "- a\n  - ```\n    x\n\n\n    y\n    ```\n  - b\n- c\n"},
        {"code opened on an item's line", "- ```\n  x\n\n\n  y\n  ```\n- b\n"},
        {"an item's code after a blank line", "1. Write:\n\n   ```\n   a\n\n\n   b\n   ```\n\n2. Run.\n"},
        {"a longer fence around a shorter one", "- a\n  ````\n  ```\n\n\n  ```\n  ````\n- b\n"},
        {"tildes inside backticks", "- a\n  ```\n  ~~~\n\n\n  ~~~\n  ```\n- b\n"},
        {"backticks inside tildes", "- a\n  ~~~\n  ```\n\n\n  ```\n  ~~~\n- b\n"},
        {"a nested item's unclosed code ends with its item", "- a\n  - b\n    ```\n    x\n  - c\nlazy\n"},
        {"code in a quote", "> ```\n> a\n>\n>\n> b\n> ```\n"},
        {"code at the top", "```\na\n\n\nb\n```\n- after\n"},
        {"code still open when the next item comes", "- a\n  ```\n  x\n\n\n- b\n"},
        {"code opened on an item's line in a nested numbered item", "1. a\n   1) ```\n      x\n\n\n      y\n      ```\n2. b\n"},
        {"code in an item in a quote", "> 1. a\n>    ```\n>    x\n>\n>\n>    y\n>    ```\n> 2. b\n"},
        {"a blank line before the closing fence", "- a\n  ```\n  x\n\n\n  ```\n- b\n"},
    });
    expectReadAsTheReferenceReads(cases);
}

TEST(MarkdownBlocksCommonMark, ACodeSpanLosesASpaceOnlyFromBothEnds)
{
    TW_REQUIRE_CMARK();
    expectReadAsTheReferenceReads(table({
        {"a space at the end", "When the `lamp `lights, the room wakes.\n"},
        {"a space at the start", "It ran on` fire`wood and hope.\n"},
        {"two spaces at one end", "the `lamp  `lights\n"},
        {"a space at the end in a heading", "# The `lamp `lights\n"},
        {"a space at the end in an item", "- the `lamp `lights\n"},
        {"a space at the end over a line end", "the `lamp\n`lights\n"},
        {"a space at each end", "a ` b ` c and `` `tick` ``\n"},
        {"only spaces", "a `  ` b\n"},
    }));
}

// A new bullet, or a new "." or ")" after the numbers, begins a new list.
TEST(MarkdownBlocksCommonMark, ANewBulletBeginsANewList)
{
    TW_REQUIRE_CMARK();
    expectReadAsTheReferenceReads(table({
        {"stars then pluses", "* a\n* b\n+ c\n+ d\n"},
        {"a dash then a plus", "- a\n+ b\n"},
        {"a plus then a star after a blank line", "+ a\n\n* b\n"},
        {"full stops then parentheses", "1. a\n2. b\n3) c\n"},
        {"parentheses then full stops", "1) a\n2. b\n"},
        {"nested bullets", "- a\n  * b\n  + c\n- d\n"},
    }));
}

}  // namespace
