// Printing from the running program: the print dialog is a stand-in that
// answers with a PDF file, read back with pdftotext.
#include "ContentView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportDefaultsKeys.h"
#include "ExternalTool.h"
#include "MainWindow.h"
#include "PrintDialog.h"
#include "PrivateHome.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "TarnwicketApp.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Built on the first call, which comes from initMain, and removed when the process ends. The
// private home and the printed PDFs share this one folder.
QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

// Confirms every print into a PDF file, and remembers who asked and under what name.
class PdfFilePrintDialog final : public PrintDialog {
public:
    // Shows nothing and answers as if the writer had accepted. The count goes up before the path
    // is made, so the first print goes to printed-1.pdf and the next to printed-2.pdf: a file left
    // by an earlier print never passes for the new one.
    bool run(QPrinter& printer, QWidget* parent) override
    {
        ++runs;
        host = parent;
        // Read at the moment of asking, so the job's name must be on the printer before the dialog
        // runs.
        jobTitle = printer.docName();
        path = home().filePath(QStringLiteral("printed-%1.pdf").arg(runs));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }

    int runs = 0;
    QWidget* host = nullptr;
    QString jobTitle;
    QString path;
};

}  // namespace

class PrintInAppTest : public QObject {
    Q_OBJECT
public:
    // Qt Test calls this before it builds the QApplication, so the home is in place before
    // anything in the program can look for it.
    static void initMain()
    {
        usePrivateHome(home().path());
        EditorWebRuntime::prepareProcess();
    }

private:
    // The text of what was printed last, or a failure when it cannot be read.
    QString printedText()
    {
        // The lone dash sends the text to standard output, which is read here. A failed run gives
        // an empty string, so a check for words that must be there fails too.
        const ExternalTool::Output output =
            ExternalTool::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dialog.path, QStringLiteral("-")});
        return output.ok() ? QString::fromUtf8(output.out) : QString();
    }

    // The count is taken before the command, so a print that reaches the dialog only later, from
    // the event loop, is still told from the one before it.
    bool printAndWait(MainWindow& window)
    {
        const int before = dialog.runs;
        window.content().printSelection();
        return EventLoopWait::until([&] { return dialog.runs > before && QFile::exists(dialog.path); }, 60000);
    }

    // Shared by both tests and never reset, and it outlives the app each of them builds on its
    // stack.
    PdfFilePrintDialog dialog;

private slots:
    void initTestCase()
    {
        // A skip or failure here keeps the tests below from running at all.
        if (!ExternalTool::available(QStringLiteral("pdftotext"))) {
            if (ExternalTool::missingIsFailure())
                QFAIL("pdftotext is not installed");
            QSKIP("pdftotext is not installed");
        }
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
    }

    void aManuscriptPrintUsesTheProjectsSettingsOrTheDefaults()
    {
        UserDefaults::standard().setValue(ExportDefaultsKeys::style, QStringLiteral("manuscript"));
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        window->setPrintDialog(dialog);
        QVERIFY(EventLoopWait::until([&] { return window->content().editorSheet().has_value(); }, 10000));
        ProjectPtr guide;
        ProjectPtr mine;
        for (const ProjectPtr& project : app.workspace()->projects())
            (project->isGuide() ? guide : mine) = project;
        QVERIFY(guide && mine && !mine->allSheets().isEmpty());

        // One project, with its own scene break and end mark.
        ManuscriptSettings settings;
        settings.endMark = QStringLiteral("THE END");
        mine->setManuscript(settings);
        window->content().selectProject(mine);
        // With no sheet selected the print covers the project, and the job carries the project's
        // title.
        QTRY_VERIFY(window->content().selectedSheetIDs().isEmpty());
        window->activateWindow();
        QVERIFY(printAndWait(*window));
        QCOMPARE(dialog.host, window);
        QCOMPARE(dialog.jobTitle, mine->title());
        QVERIFY2(printedText().contains(QStringLiteral("THE END")), qPrintable(printedText()));

        // Sheets of two projects: the default end mark.
        window->content().setSidebarSelection(SidebarSelection::library(LibraryScope::all));
        window->content().setSelectedSheetIDs({guide->allSheets().first()->id(), mine->allSheets().first()->id()});
        QVERIFY(printAndWait(*window));
        const QString text = printedText();
        // Both halves are needed: "THE END" also contains "END", so the first alone would accept
        // the project's own mark, and the second alone would accept an empty text.
        QVERIFY2(text.contains(QStringLiteral("END")) && !text.contains(QStringLiteral("THE END")), qPrintable(text));
    }

    void aStyledPrintOfAnUntitledSheetIsHostedByTheActiveWindow()
    {
        UserDefaults::standard().setValue(ExportDefaultsKeys::style, QStringLiteral("swiss_knife"));
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        window->setPrintDialog(dialog);
        QVERIFY(EventLoopWait::until([&] { return window->content().editorSheet().has_value(); }, 10000));
        ProjectPtr mine;
        for (const ProjectPtr& project : app.workspace()->projects()) {
            if (!project->isGuide())
                mine = project;
        }
        const SheetPtr sheet = mine->allSheets().first();
        // An empty title is what makes the job's name fall back to "Untitled".
        sheet->setTitle(QString());
        window->content().selectProject(mine);
        window->content().setSelectedSheetIDs({sheet->id()});

        // A second window takes the activation, so a host taken from the window that prints would
        // differ from the one expected.
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation arrives through the event loop, so the print waits until it has happened.
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        QVERIFY(printAndWait(*window));
        QCOMPARE(dialog.host, &other);
        QCOMPARE(dialog.jobTitle, QStringLiteral("Untitled"));
    }
};

QTEST_MAIN(PrintInAppTest)
#include "PrintInAppTest.moc"
