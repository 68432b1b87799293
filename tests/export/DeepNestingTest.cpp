// Every writer on a sheet nested far deeper than any real one: no crash,
// the text inside comes through, and it ends within a few seconds.
#include "BoundedRun.h"
#include "DocxWriter.h"
#include "EpubWriter.h"
#include "ExportDispatcher.h"
#include "ExportHTMLPage.h"
#include "ManuscriptDocument.h"
#include "ManuscriptDocx.h"
#include "ManuscriptHtml.h"
#include "MarkdownWriter.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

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
    const struct {
        const char* name;
        QString body;
        bool inTable = false;
    } sheets[] = {
        {"100,000 nested divs",
         QStringLiteral("<div>").repeated(100'000) + "DEEPTEXT" + QStringLiteral("</div>").repeated(100'000)},
        {"10,000 nested tables",
         QStringLiteral("<table><tr><td>").repeated(10'000) + "DEEPTEXT" + QStringLiteral("</td></tr></table>").repeated(10'000),
         true},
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

}  // namespace
