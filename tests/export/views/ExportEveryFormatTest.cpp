// A project whose first sheet leaves a comment open, exported in every
// format and style, each file read back with a reader of its own.
#include "AnsweringPanel.h"
#include "EventLoopWait.h"
#include "ExportDispatcher.h"
#include "ExportLibraryFixture.h"
#include "ExternalTool.h"
#include "HiddenSheetText.h"
#include "PdfChecks.h"
#include "PdfRenderer.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

#define REQUIRE_TOOL(tool)                                                          \
    do {                                                                            \
        if (!ExternalTool::available(tool)) {                                       \
            if (ExternalTool::missingIsFailure())                                   \
                QFAIL(qPrintable(QString(tool) + u" is not installed"_s));          \
            QSKIP(qPrintable(QString(tool) + u" is not installed"_s));              \
        }                                                                           \
    } while (false)

}  // namespace

class ExportEveryFormatTest : public QObject {
    Q_OBJECT

    // Every format and style of the request, each file read back with a
    // reader of its own into `texts`, by file.
    void exportEveryFormat(const ExportRequest& request, const QTemporaryDir& folder, QMap<QString, QString>& texts)
    {
        AnsweringPanel panel;
        ExportDispatcher dispatcher(panel, PdfRenderer::shared());
        const struct {
            const char* file;
            ExportFormat format;
            ExportStyle style;
        } exports[] = {
            {"styled.pdf", ExportFormat::pdf, ExportStyle::novel},
            {"manuscript.pdf", ExportFormat::pdf, ExportStyle::manuscript},
            {"styled.docx", ExportFormat::docx, ExportStyle::business},
            {"manuscript.docx", ExportFormat::docx, ExportStyle::manuscript},
            {"styled.html", ExportFormat::html, ExportStyle::academica},
            {"manuscript.html", ExportFormat::html, ExportStyle::manuscript},
            {"book.md", ExportFormat::markdown, ExportStyle::novel},
            {"book.epub", ExportFormat::epub, ExportStyle::novel},
        };
        QStringList docx;
        QStringList others;
        for (const auto& e : exports) {
            panel.answer = folder.filePath(QString::fromLatin1(e.file));
            ExportOptions options;
            options.style = e.style;
            std::optional<QString> outcome;
            dispatcher.performExport(request, e.format, options, [&] { outcome = u"ok"_s; },
                                     [&](const QString& reason) { outcome = reason; });
            QVERIFY2(EventLoopWait::until([&] { return outcome.has_value(); }, 60000), e.file);
            QCOMPARE(*outcome, u"ok"_s);
            (panel.answer.endsWith(u".docx"_s) ? docx : others) << panel.answer;
        }

        for (const QString& file : std::as_const(others)) {
            if (file.endsWith(u".pdf"_s)) {
                // Without the running head a manuscript sets atop each page
                // after the first, wherever a page breaks a sheet's words.
                texts[file] = PdfChecks::text(file).remove(QRegularExpression(u"\\bBOOK / \\d+\\b"_s));
                continue;
            }
            const QString script = TestFiles::sourcePath(u"export/scripts/visible_text.py"_s);
            const ExternalTool::Output read = ExternalTool::run(u"python3"_s, {script, file});
            QVERIFY2(read.ok(), read.err.constData());
            texts[file] = QString::fromUtf8(read.out);
        }
        // One LibreOffice run for both Word files; as root it needs a profile it can write.
        const QString profile = QUrl::fromLocalFile(folder.filePath(u"profile"_s)).toString();
        const ExternalTool::Output converted = ExternalTool::run(
            u"soffice"_s, QStringList{u"--headless"_s, u"-env:UserInstallation="_s + profile, u"--convert-to"_s,
                                      u"txt:Text"_s, u"--outdir"_s, folder.filePath(u"text"_s)} + docx);
        QVERIFY2(converted.ok(), converted.err.constData());
        for (const QString& file : std::as_const(docx)) {
            const QString text = folder.filePath(u"text/"_s + QFileInfo(file).completeBaseName() + u".txt"_s);
            texts[file] = QString::fromUtf8(TestFiles::read(text));
        }
    }

private slots:
    void anUnclosedCommentKeepsTheLaterSheetsInEveryFormat()
    {
        REQUIRE_PDF_TOOLS();
        REQUIRE_TOOL(u"python3"_s);
        REQUIRE_TOOL(u"soffice"_s);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.json"_s));
        UserDefaults::setStandard(&defaults);
        // A check that fails returns at once: the tests after it must not
        // find these defaults gone under them.
        const auto standardReset = qScopeGuard([] { UserDefaults::setStandard(nullptr); });

        // Each comment ends with the element around it: by its end tag, or
        // where a browser implies that end.
        const struct {
            const char* title;
            const char* text;
            const char* kept;
        } sheets[] = {
            {"One", "<p>Sheet one <span data-comment>PRIVATENOTE</p><p>RESTOFONE</p>", "RESTOFONE"},
            {"Implied paragraph", "<p>Sheet one <span data-comment>PRIVATENOTE<p>RESTOFPARAGRAPH</p>",
             "RESTOFPARAGRAPH"},
            {"Implied item", "<ul><li>Sheet one <span data-comment>PRIVATENOTE<li>RESTOFITEM</li></ul>", "RESTOFITEM"},
            // Imported notes carry the space that sets them apart, and it
            // goes with them: the words keep to the punctuation after them.
            {"Notes",
             "<p>The storm ended<span data-comment> Footnote: PRIVATENOTE.</span>. Then calm<span data-comment> "
             "Footnote: PRIVATENOTE.</span>, said Ann.</p>",
             "The storm ended. Then calm, said Ann."},
            {"Two", "<p>SHEETTWO</p>", "SHEETTWO"},
            {"Three", "<p>SHEETTHREE</p>", "SHEETTHREE"},
        };
        ExportLibraryFixture library;
        QList<BinderItem> items;
        QStringList keptWords;
        for (const auto& sheet : sheets) {
            items.append(BinderItem(library.sheet(QString::fromUtf8(sheet.title), QString::fromUtf8(sheet.text))));
            keptWords.append(QString::fromUtf8(sheet.kept));
        }
        const ExportRequest request = ExportRequest::forProject(*library.project(u"Book"_s, items));

        QMap<QString, QString> texts;
        exportEveryFormat(request, folder, texts);
        if (QTest::currentTestFailed())
            return;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString where = QFileInfo(it.key()).fileName() + u":\n"_s + it.value();
            for (const QString& kept : std::as_const(keptWords))
                QVERIFY2(it.value().contains(kept), qPrintable(kept + u" missing from "_s + where));
            QVERIFY2(!it.value().contains(u"PRIVATENOTE"_s), qPrintable(where));
        }
    }

    // Each sheet is read as the editor reads it before it joins the export:
    // an HTML comment left open ends with its sheet, what the editor leaves
    // out of a sheet (a noscript, a template) no format holds, and the words
    // after a raw-text element left open every format holds.
    void everyFormatHoldsEachSheetAsTheEditorReadsIt()
    {
        REQUIRE_PDF_TOOLS();
        REQUIRE_TOOL(u"python3"_s);
        REQUIRE_TOOL(u"soffice"_s);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.json"_s));
        UserDefaults::setStandard(&defaults);
        // A check that fails returns at once: the tests after it must not
        // find these defaults gone under them.
        const auto standardReset = qScopeGuard([] { UserDefaults::setStandard(nullptr); });

        ExportLibraryFixture library;
        QList<BinderItem> items{
            BinderItem(library.sheet(u"One"_s, u"<p>ONE</p><!-- note never closed <p>x</p>"_s)),
            BinderItem(library.sheet(u"Two"_s, u"<p>TWO</p>"_s)),
        };
        QStringList shown{u"ONE"_s, u"TWO"_s};
        QStringList hidden{u"note never closed"_s};
        for (const HiddenSheetText::Shape& shape : HiddenSheetText::shapes) {
            items.append(BinderItem(library.sheet(QString::fromUtf8(shape.name), QString::fromUtf8(shape.html))));
            shown.append(QString::fromUtf8(shape.shown));
            if (shape.hidden)
                hidden.append(QString::fromUtf8(shape.hidden));
        }
        items.append(BinderItem(library.sheet(u"Three"_s, u"<p>THREE</p>"_s)));
        shown.append(u"THREE"_s);
        const ExportRequest request = ExportRequest::forProject(*library.project(u"Book"_s, items));

        QMap<QString, QString> texts;
        exportEveryFormat(request, folder, texts);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(texts.size(), 8);
        const auto withoutSpaces = [](QString text) { return text.remove(QRegularExpression(u"\\s+"_s)); };
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            // The words in their order, however a reader lays out the lines
            // and paragraphs between them.
            const QString text = it.value().simplified();
            const QString where = QFileInfo(it.key()).fileName() + u":\n"_s + text;
            for (const QString& words : std::as_const(shown)) {
                QVERIFY2(withoutSpaces(text).contains(withoutSpaces(words)),
                         qPrintable(words + u" missing from "_s + where));
            }
            for (const QString& word : std::as_const(hidden))
                QVERIFY2(!text.contains(word), qPrintable(word + u" in "_s + where));
        }
        // The book with those sheets in it is one a reading system opens.
        if (ExternalTool::available(u"java"_s) && QFile::exists(u"/usr/share/java/epubcheck.jar"_s)) {
            const ExternalTool::Output checked = ExternalTool::run(
                u"java"_s, {u"-jar"_s, u"/usr/share/java/epubcheck.jar"_s, folder.filePath(u"book.epub"_s)});
            QVERIFY2(checked.ok(), checked.out.constData());
        } else if (ExternalTool::missingIsFailure()) {
            QFAIL("epubcheck is not installed");
        }
    }
};

QObject* makeExportEveryFormatTest()
{
    return new ExportEveryFormatTest;
}

#include "ExportEveryFormatTest.moc"
