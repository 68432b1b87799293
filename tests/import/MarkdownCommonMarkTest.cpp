// Fences and emphasis markers as real files hold them, read by the Markdown
// reader and by the CommonMark reference reader: the same words and the same
// characters, in the same order. The reader's dialect may give them other
// elements; it drops no character the writer typed. Code under list items,
// emphasis and code spans read as the reference reads them, to where each
// mark begins and ends.
#include "CommonMarkReference.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using CommonMarkReference::marksOf;
using CommonMarkReference::wordsOf;

// Only wordsOf of the two results is compared, so a row can pass while the elements differ; a
// marker without a partner must still come out as text. In "**a*" CommonMark pairs the closing
// star with one of the two before the a and leaves the other standing, so a reader that swallowed
// the spare star would fail here.
TEST(MarkdownCommonMark, FencesAndMarkersKeepEveryCharacter)
{
    TW_REQUIRE_CMARK();
    // What follows the opening run decides between a fence and a code span: CommonMark allows no
    // backtick in the rest of a backtick fence's opening line, so "```a`b```" is a code span in a
    // paragraph, while "~~~ a`b" still opens a fence. A closing line may hold nothing but spaces
    // after its run, hence the rows with trailing words.
    const struct {
        const char* name;
        const char* markdown;
    } cases[] = {
        {"code spans of three backticks on lines of their own",
         "Intro.\n\n```inline code here```\n\nMore text.\n\n```also this```\n\nEnd.\n"},
        {"a closing line with words is code", "```\ncode\n``` trailing words\nmore code\n```\nafter\n"},
        {"a tilde closing line with words is code", "~~~\ncode\n~~~ trailing words\n~~~\nafter\n"},
        {"a language after the fence", "```js\nlet x = 1;\n```\nafter\n"},
        {"a backtick in a tilde fence's language", "~~~ a`b\ncode\n~~~\nafter\n"},
        {"three backticks and one in a paragraph", "``` two ` ticks\n\nafter\n"},
        {"a code span holding a backtick", "```a`b```\n"},
        {"a longer fence around a shorter one", "````\n```\ninner\n```\n````\nafter\n"},
        {"tildes inside backticks", "```\n~~~\ninner\n```\nafter\n"},
        {"an indented fence", "  ```\n  code\n  ```\nafter\n"},
        {"an unclosed fence", "```\ncode\n\n# not a heading\n"},
        {"a fence in a list item", "- item\n\n  ```\n  code\n  ```\n- next\n"},
        {"a fence in a quote", "> ```\n> code\n> ```\n\nafter\n"},
        {"a blank line in a list item's fence", "- item\n\n  ```\n  code\n\n  more\n  ```\n- next\n"},
        {"a blank line in a quote's fence", "> ```\n> a\n>\n> b\n> ```\n\nafter\n"},
        {"block marks inside an item's fence", "1. one\n   ```\n   - not an item\n   # not a heading\n   ```\n2. two\n"},
        {"a fence after a paragraph line", "para\n```\ncode\n```\n"},
        {"a run of six asterisks", "******x\n"},
        {"two asterisks closed by one", "**a*\n"},
        {"one asterisk closed by two", "*a**\n"},
        {"three around three", "***a***\n"},
        {"two closed by three", "**a***\n"},
        {"a run of six underscores", "______x\n"},
        {"two underscores closed by one", "__a_\n"},
        {"one underscore closed by two", "_a__\n"},
        {"underscores inside words", "snake_case_name and __init__\n"},
        {"nested marks", "*a **b** c* and **bold** *em*\n"},
        {"spaced asterisks", "a * b * c\n"},
        {"a run of six tildes", "a ~~~~~~x\n"},
        {"a run of six equals signs", "a ======x\n"},
    };
    for (const auto& c : cases) {
        const QString markdown = QString::fromUtf8(c.markdown);
        // The reader takes a list of lines and the reference the whole text, so the splitting done
        // by markdownLines is under test as well.
        const QString ours = MarkdownReader::html(DocumentImporter::markdownLines(markdown));
        const QString theirs = CommonMarkReference::html(markdown);
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each row that
        // differs, with its name and the HTML of both.
        EXPECT_EQ(wordsOf(ours), wordsOf(theirs)) << c.name << "\nours:  " << ours.toStdString()
                                                  << "\ncmark: " << theirs.toStdString();
    }
}

// A fence under a list item, less indented than the item's text, with
// lines inside that would start blocks outside it; the next item after it.
QList<std::pair<QString, QString>> fencesUnderItems()
{
    // Three markers at four indents give twelve cases. The indent decides who owns the fence: text
    // after "- " starts at column 2, so a fence at indent 0 or 1 ends that item and one at 2 or 3
    // stays inside it; after "1. " only indent 3 stays inside.
    QList<std::pair<QString, QString>> cases;
    const QString inside[] = {QStringLiteral("# or"), QStringLiteral("- dash"), QStringLiteral("* star"),
        QStringLiteral("1. one"), QStringLiteral("> quote")};
    for (const QString& marker : {QStringLiteral("1."), QStringLiteral("-"), QStringLiteral("*")}) {
        // Three spaces are the most CommonMark allows before a fence outside an item, so each of
        // these indents still opens one.
        for (int indent = 0; indent <= 3; ++indent) {
            const QString pad(indent, u' ');
            // The code is padded as far as its fence, and CommonMark takes the fence's indent off
            // each line, so the code starts at its first letter whatever the indent.
            QString markdown = marker + QStringLiteral(" Install:\n") + pad + QStringLiteral("```sh\n") + pad
                + QStringLiteral("pip install tool\n");
            // The backticks show up a fence that ended too early: inside it they are plain
            // characters, outside it they would make x a code span.
            for (const QString& line : inside)
                markdown += pad + line + QStringLiteral(" `x`\n");
            // The second command has no pad, unlike the first. Under "-" at indent 2 the fence is
            // in the item, so "tool --help" at column 0 ends both the item and its code and
            // becomes a paragraph; the last fence then opens a new block that runs to the end of
            // the text. At indent 0 the same lines are an ordinary closed block.
            markdown += pad + QStringLiteral("```\n\n") + (marker == u"1." ? QStringLiteral("2.") : marker)
                + QStringLiteral(" Run the `tool`:\n") + pad + QStringLiteral("```\ntool --help\n") + pad + QStringLiteral("```\n");
            cases.append({QStringLiteral("a fence at indent %1 under \"%2\"").arg(indent).arg(marker), markdown});
        }
    }
    return cases;
}

// Shapes of real files whose blocks, words, emphasis and code read as the
// reference reader reads them.
TEST(MarkdownCommonMark, WordsAndInlineMarksAsTheReferenceReadsThem)
{
    TW_REQUIRE_CMARK();
    QList<std::pair<QString, QString>> cases = fencesUnderItems();
    // Several shapes turn on which opener a closer takes. In "$5*2 and *star*" the last star takes
    // the nearest one, so the star after 5 stays text. In "*foo**bar*" the double run could both
    // open and close, and 1 + 2 is a multiple of 3, so it pairs with neither single star: the
    // outer two make the emphasis and "**" stays text.
    const struct {
        const char* name;
        const char* markdown;
    } shapes[] = {
        {"the fence of an item's first step", "1. Install:\n```sh\npip install tool\n# or\npip install tool==2\n```\n\n"
                                              "2. Run the `tool`:\n```sh\ntool --help\n```\n"},
        {"a fence after a nested item", "- a\n  - b\n```\n# c\n```\n- d\n"},
        {"an item's open fence ends at a line less indented", "- item\n  ```\ncode\n  ```\n# after\n"},
        {"a closed fence in an item and text after it", "- item\n  ```\n  # code\n  ```\n# heading\n"},
        {"a rule after an item", "- item\n***\nafter\n"},
        {"a multiplication star before emphasis", "Price is $5*2 and *star* ok.\n"},
        {"an unmatched double star before emphasis", "Unmatched **bold stays text and *em* ok.\n"},
        {"emphasis in emphasis", "*a *b* c*\n"},
        {"strong in strong", "****a****\n"},
        {"stars between a letter and a quote", "a*\"foo\"*b\n"},
        {"stars between digits", "5*6*7 and 5 * 6 * 7 and 2*3*4*5\n"},
        {"stars around punctuation", "*(*foo*)* and (*bar*), \"*baz*\".\n"},
        {"strong around quoted emphasis", "**foo \"*bar*\" foo**\n"},
        {"the rule of three", "*foo**bar**baz* and *foo**bar*\n"},
        {"strong and emphasis that cross", "**a *b** c*\n"},
        {"underscores in and around words", "_foo_bar_baz_ and foo-_(bar)_ and x_1_2 and __init__\n"},
        {"strong around a price", "It costs **$100**. Or *50%*!\n"},
        {"spaced stars", "a ** b ** c * d\n"},
        {"stars beside non-Latin punctuation and symbols", "*«x»* and *€5* and a*€*b\n"},
        {"emphasis over a line end", "*a long\nitalic phrase* and **strong\nwords**\n"},
        {"a code span over one line end", "Use the `tool\n--help` flag.\n"},
        {"a code span over two line ends", "A `code span over\ntwo line\nends` ends here.\n"},
        {"backticks that end one line and start the next", "The `a\nb` and `c` in the `d`\n"},
        {"a backtick at the end of a line", "call the `\nfoo` function and `bar`\n"},
        {"a code span over a hard break", "`a  \nb` and `c\\\nd`\n"},
        {"escaped backticks", "\\`tick\\` and \\`\\`two\\`\\`\n"},
        {"an escaped backslash before code", "\\\\`code` here\n"},
        {"a backslash inside code", "`a\\`b` and \\``foo`\n"},
        {"stars inside code", "`*a*` and *`b`*\n"},
        {"a link on code", "Call [`Vec::new`](https://example.com/vec) first.\n"},
        {"code inside a link with other text", "See [the `Vec::new` call](https://example.com/vec) here.\n"},
        {"emphasis on code", "Use **`x`**, *`y`*, _`z`_ and ***`w`***.\n"},
    };
    // Decoded as UTF-8 because some shapes hold characters outside ASCII, such as the quotation
    // marks and euro signs beside stars, whose class decides whether a star may open or close.
    for (const auto& shape : shapes)
        cases.append({QString::fromUtf8(shape.name), QString::fromUtf8(shape.markdown)});
    for (const auto& [name, markdown] : cases) {
        const QString ours = MarkdownReader::html(DocumentImporter::markdownLines(markdown));
        const QString theirs = CommonMarkReference::html(markdown);
        // Stricter than the test above: the marks have to agree too. A shape to which the reader's
        // dialect gives other elements belongs up there, where words alone count.
        EXPECT_EQ(marksOf(ours), marksOf(theirs)) << name.toStdString() << "\nours:  " << ours.toStdString()
                                                  << "\ncmark: " << theirs.toStdString();
    }
}

}  // namespace
