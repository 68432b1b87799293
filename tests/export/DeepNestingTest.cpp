// Every writer on a sheet nested far deeper than any real one: no crash,
// the text inside comes through, and it ends within a few seconds.
#include "BoundedRun.h"
#include "DeepSheets.h"
#include "DocxWriter.h"
#include "EpubWriter.h"
#include "ExportDispatcher.h"
#include "ExportHTMLPage.h"
#include "ExportPreviewPages.h"
#include "ManuscriptDocument.h"
#include "ManuscriptDocx.h"
#include "ManuscriptHtml.h"
#include "MarkdownLines.h"
#include "MarkdownWriter.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

using namespace std::chrono_literals;

constexpr qint64 memoryBound = qint64(1) << 30;

QString zipEntry(const QByteArray& archive, const QString& name)
{
    const std::optional<ZipReader> zip = ZipReader::fromData(archive);
    return zip ? QString::fromUtf8(zip->data(name).value_or(QByteArray())) : QString();
}

ManuscriptDocument manuscript(const QString& body)
{
    ExportOptions options;
    options.style = ExportStyle::manuscript;
    return ExportDispatcher::manuscriptDocument(QStringLiteral("T"), body, options, ManuscriptContact());
}

// Each writer, giving the text of what it wrote. A manuscript leaves tables
// out, with their content.
const struct {
    const char* name;
    std::function<QString(const QString& body)> write;
    bool keepsTables = true;
} writers[] = {
    {"Markdown", [](const QString& body) { return markdownDocument(body); }},
    {"EPUB",
     [](const QString& body) {
         const QByteArray book = makeEpub("T", {{"T", body, 0}}, EpubTheme::serif, "en", QDateTime::currentDateTimeUtc());
         return zipEntry(book, "OEBPS/chapter-001.xhtml");
     }},
    {"Word", [](const QString& body) { return zipEntry(docxPackage(body, ExportOptions()).bytes, "word/document.xml"); }},
    {"HTML page", [](const QString& body) { return exportHTMLDocument("T", body, ExportOptions()); }},
    {"manuscript Word",
     [](const QString& body) { return zipEntry(ManuscriptDocx::package(manuscript(body), false), "word/document.xml"); },
     false},
    {"manuscript HTML", [](const QString& body) { return manuscriptHTML(manuscript(body), PaperSize::a4); }, false},
};

TEST(DeepNesting, EveryWriterKeepsTheTextWithinBounds)
{
    const DeepSheets::Sheet sheets[] = {
        DeepSheets::nestedDivs(),
        DeepSheets::nestedTables(),
        {"100,000 nested quotes, never closed", QStringLiteral("<blockquote><p>q").repeated(100'000) + "DEEPTEXT"},
        {"100,000 nested paragraphs", QStringLiteral("<p>").repeated(100'000) + "DEEPTEXT"
                                          + QStringLiteral("</p>").repeated(100'000)},
    };
    for (const auto& sheet : sheets) {
        for (const auto& writer : writers) {
            const BoundedRun::Outcome outcome = BoundedRun::run(
                [&]() -> QByteArray { return writer.write(sheet.body).contains("DEEPTEXT") ? "kept" : "lost"; },
                10s, memoryBound);
            ASSERT_TRUE(outcome.finished) << writer.name << ", " << sheet.name << ": "
                                          << outcome.describe().toStdString();
            EXPECT_EQ(outcome.report, sheet.inTable && !writer.keepsTables ? "lost" : "kept")
                << writer.name << ", " << sheet.name;
        }
    }
}

// The words of markup, each tag standing as a space: text the markup runs
// together stays one word.
QString wordsOfMarkup(QString markup)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return markup.replace(tag, QStringLiteral(" "));
}

// Where deep blocks are dropped, the text on either side stays apart, in
// every writer and every page for the web engine.
TEST(DeepNesting, EveryWriterAndPageKeepsTheWordsOfEachLevelApart)
{
    ExportOptions options;
    options.style = ExportStyle::novel;
    const struct {
        const char* name;
        std::function<QString(const QString& body)> write;
    } pages[] = {
        {"styled page", [&](const QString& body) { return exportHTMLDocument("T", body, options); }},
        {"its preview", [&](const QString& body) { return ExportPreviewPages::pagedPage("T", body, options); }},
        {"e-book preview", [](const QString& body) { return ExportPreviewPages::ebookPage(body, EpubTheme::serif); }},
    };
    for (const DeepSheets::WordSheet& sheet : {DeepSheets::wordsInNestedDivs(), DeepSheets::wordsInNestedQuotes()}) {
        const auto expectEveryWord = [&](const char* name, const QString& written) {
            const QStringList missing = DeepSheets::missingWords(sheet, wordsOfMarkup(written));
            EXPECT_TRUE(missing.isEmpty()) << name << ", " << sheet.name << ": " << missing.size()
                                           << " words run into others or lost: "
                                           << missing.mid(0, 8).join(u' ').toStdString();
        };
        for (const auto& writer : writers)
            expectEveryWord(writer.name, writer.write(sheet.body));
        for (const auto& page : pages)
            expectEveryWord(page.name, page.write(sheet.body));
    }
}

// An element whose content a browser reads as text ends at its own end
// tag, whatever that content looks like: every writer keeps the sheet's
// text after it. The text writers write none of what no page shows.
TEST(Writers, KeepTheTextAfterARawTextElement)
{
    for (const char* name : {"noscript", "noembed", "noframes", "xmp", "plaintext", "template", "style", "script",
                             "title", "textarea"}) {
        const QString body = QStringLiteral("<p>before</p><%1><p title=\"x\"></%1><p>SHEETEND</p>").arg(name);
        for (const auto& writer : writers) {
            EXPECT_TRUE(writer.write(body).contains(QStringLiteral("SHEETEND"))) << writer.name << ", " << name;
        }
    }
    const QString hidden = QStringLiteral("<p>seen</p><script>hidden()</script><style>p{}</style>"
                                          "<noscript><p>unseen</p></noscript><template><p>unused</p></template>");
    for (const auto& writer : writers) {
        if (QString(writer.name) == QStringLiteral("HTML page"))
            continue;  // a page holds them as elements, which show nothing
        const QString text = wordsOfMarkup(writer.write(hidden));
        EXPECT_TRUE(text.contains(QStringLiteral("seen"))) << writer.name;
        for (const char* word : {"hidden()", "p{}", "unseen", "unused"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(word))) << writer.name << ", " << word;
    }
}

// How deep the divs of a page nest, counted tag by tag.
int divDepth(const QString& page)
{
    static const QRegularExpression divs(QStringLiteral("<(/?)div\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    int deepest = 0;
    for (const QRegularExpressionMatch& tag : divs.globalMatch(page)) {
        depth += tag.captured(1).isEmpty() ? 1 : -1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// How deep the tables of a page nest, each in a cell of the one before:
// four elements each (table, row group, row and cell).
int tableDepth(const QString& page)
{
    return int(page.count(QStringLiteral("<table"), Qt::CaseInsensitive)) * 4;
}

// What the web engine is given to print or preview holds the sheet within
// the export page's nesting; the text stays.
TEST(DeepNesting, EveryPageForTheWebEngineIsNestedWithinBounds)
{
    ExportOptions options;
    options.style = ExportStyle::novel;
    const struct {
        const char* name;
        std::function<QString(const QString& body)> page;
    } pages[] = {
        {"styled page", [&](const QString& body) { return exportHTMLDocument("T", body, options); }},
        {"its preview", [&](const QString& body) { return ExportPreviewPages::pagedPage("T", body, options); }},
        {"e-book preview", [](const QString& body) { return ExportPreviewPages::ebookPage(body, EpubTheme::serif); }},
    };
    const struct {
        DeepSheets::Sheet sheet;
        std::function<int(const QString& page)> depth;
    } sheets[] = {{DeepSheets::nestedDivs(), divDepth}, {DeepSheets::nestedTables(), tableDepth}};
    for (const auto& [sheet, depth] : sheets) {
        for (const auto& page : pages) {
            const QString html = page.page(sheet.body);
            EXPECT_LE(depth(html), exportPageDepth) << page.name << ", " << sheet.name;
            EXPECT_TRUE(html.contains(DeepSheets::deepText)) << page.name << ", " << sheet.name;
        }
    }
}

// Lists and quotes nested thousands deep keep every item and paragraph,
// and no line's indent or marks go past a few dozen levels: the text stays
// in proportion to the sheet.
TEST(DeepNesting, MarkdownKeepsEveryLevelsTextWithinABoundedPrefix)
{
    constexpr int levels = 50'000;
    const struct {
        const char* name;
        QString open;
        QString close;
        QString text;
        // The first character of a line past its prefix.
        char16_t start;
    } nestings[] = {
        {"lists", QStringLiteral("<ul><li>item"), QStringLiteral("</li></ul>"), QStringLiteral("item"), u'-'},
        {"quotes", QStringLiteral("<blockquote><p>para</p>"), QStringLiteral("</blockquote>"), QStringLiteral("para"),
         u'p'},
    };
    for (const auto& nesting : nestings) {
        const QString markdown = markdownDocument(nesting.open.repeated(levels) + nesting.close.repeated(levels));
        EXPECT_EQ(markdown.count(nesting.text), levels) << nesting.name;
        qsizetype widestPrefix = 0;
        for (const QStringView line : QStringView(markdown).tokenize(u'\n'))
            widestPrefix = std::max(widestPrefix, line.indexOf(nesting.start));
        EXPECT_LE(widestPrefix, 2 * MarkdownLines::maxIndentedLevels) << nesting.name;
    }
}

}  // namespace
