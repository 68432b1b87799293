// Fences and emphasis markers as real files hold them, read by the Markdown
// reader and by the CommonMark reference reader: the same words and the same
// characters, in the same order. The reader's dialect may give them other
// elements; it drops no character the writer typed.
#include "ExternalTool.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "QStringPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The words of the HTML: inline elements join what they hold to the text
// around them, every other tag parts words.
QStringList wordsOf(QString html)
{
    static const QRegularExpression inlineTag(QStringLiteral("</?(strong|em|code|a|s|del|mark|u)\\b[^>]*>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(inlineTag).replace(tag, QStringLiteral(" "));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

TEST(MarkdownCommonMark, FencesAndMarkersKeepEveryCharacter)
{
    if (!ExternalTool::available(QStringLiteral("cmark"))) {
        if (ExternalTool::missingIsFailure())
            FAIL() << "cmark is missing";
        GTEST_SKIP() << "cmark is not installed";
    }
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
        const QString ours = MarkdownReader::html(DocumentImporter::markdownLines(markdown));
        const ExternalTool::Output reference = ExternalTool::run(QStringLiteral("cmark"), {}, markdown.toUtf8());
        ASSERT_TRUE(reference.ok()) << reference.err.toStdString();
        const QString theirs = QString::fromUtf8(reference.out);
        EXPECT_EQ(wordsOf(ours), wordsOf(theirs)) << c.name << "\nours:  " << ours.toStdString()
                                                  << "\ncmark: " << theirs.toStdString();
    }
}

}  // namespace
