// Real Markdown: every example of the CommonMark corpus, and the corpus
// document itself, goes through the Markdown reader; the HTML of every
// example goes through the HTML cleaner.
#include "AllowListCheck.h"
#include "QStringPrinter.h"
#include "HtmlSanitizer.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "MarkupTranscript.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

struct Example {
    int number = 0;
    QString markdown;
    QString html;
};

const QString& corpusText()
{
    static const QString text = QString::fromUtf8(TestFiles::read(QStringLiteral(TW_COMMONMARK_CORPUS)));
    return text;
}

// The examples stand between a fence of 32 backticks followed by "example"
// and a closing fence; a line holding one full stop separates the Markdown
// from its HTML. An arrow stands for a tab.
QList<Example> examples()
{
    const QString fence = QStringLiteral("`").repeated(32);
    QList<Example> found;
    Example current;
    enum { Outside, Markdown, Html } state = Outside;
    for (const QString& line : corpusText().split(u'\n')) {
        if (state == Outside && line == fence + QStringLiteral(" example")) {
            current = {int(found.size()) + 1, QString(), QString()};
            state = Markdown;
        } else if (state == Markdown && line == u".") {
            state = Html;
        } else if (state == Html && line == fence) {
            found.append(current);
            state = Outside;
        } else if (state != Outside) {
            QString& target = state == Markdown ? current.markdown : current.html;
            target += QString(line).replace(u'→', u'\t') + u'\n';
        }
    }
    return found;
}

bool holdsPrivateUse(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) || c.isSurrogate();
    });
}

void expectCleanAndStable(const QString& html, const QString& what)
{
    EXPECT_EQ(allowListViolations(html), QStringList()) << qPrintable(what);
    EXPECT_EQ(HtmlSanitizer::sanitize(html), html) << qPrintable(what);
}

TEST(CommonMarkCorpus, EveryExampleConverts)
{
    const QList<Example> all = examples();
    ASSERT_GT(all.size(), 600) << "the corpus was not found or not understood";
    for (const Example& example : all) {
        const QString what = QStringLiteral("example %1").arg(example.number);
        const QString html = MarkdownReader::html(DocumentImporter::markdownLines(example.markdown));
        expectCleanAndStable(html, what);
        if (!holdsPrivateUse(example.markdown)) {
            EXPECT_FALSE(holdsPrivateUse(html)) << qPrintable(what);
        }
        expectCleanAndStable(DocumentImporter::cleanHTML(example.html), what + QStringLiteral(" as HTML"));
    }
}

// The reader builds its tree without parsing HTML; its elements written out
// as markup, parsed and cleaned, give the same HTML.
TEST(CommonMarkCorpus, EveryExampleBuildsAsAParserWouldBuildIt)
{
    for (const Example& example : examples()) {
        const QStringList lines = DocumentImporter::markdownLines(example.markdown);
        MarkupTranscript transcript;
        MarkdownReader::write(lines, transcript);
        EXPECT_EQ(MarkdownReader::html(lines), HtmlSanitizer::sanitize(transcript.markup())) << "example " << example.number;
    }
}

TEST(CommonMarkCorpus, TheWholeDocumentConverts)
{
    const QString html = MarkdownReader::html(DocumentImporter::markdownLines(corpusText()));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Introduction</h1><h2>What is Markdown?</h2>")));
    expectCleanAndStable(html, QStringLiteral("whole document"));
}

}  // namespace
