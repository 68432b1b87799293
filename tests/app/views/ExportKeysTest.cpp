// The writer presses Export… in the export dialog (Return) and types on, as
// the X server delivers a writer's keys (XTest on a private display): the
// PDF export runs long enough for its progress window to show, and every
// key goes into the page, once and in order, none into the window; the
// export writes its file. The dialog keeps its window, and the keyboard,
// while its preview comes, and so do the e-book preview while its book
// comes and the version history as its first version shows. An export or a print started while an export runs never ends the
// first without a word.
#include "AutoNaming.h"
#include "ContentView.h"
#include "EbookPreviewView.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "ExportFormat.h"
#include "ExportPreviewModel.h"
#include "ExportPreviewPane.h"
#include "ExportProgressWindow.h"
#include "ExportSheet.h"
#include "MachineLoad.h"
#include "MainWindow.h"
#include "PdfRenderer.h"
#include "PrintDialog.h"
#include "ProjectDoc.h"
#include "ReaderWebView.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VersionHistoryView.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

QString storedBody(const Walk& walk, const QString& title)
{
    for (const ProjectPtr& project : walk.window().content().workspace().projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            if (sheet->title() != title)
                continue;
            QFile file(sheetFileURL(*sheet, *project));
            return file.open(QIODevice::ReadOnly) ? stripMetaTags(QString::fromUtf8(file.readAll())) : QString();
        }
    }
    return {};
}

// A book long enough that laying it out as a PDF takes seconds.
QString longBook()
{
    QString html;
    const QString paragraph = u"<p>"_s + u"The lamplighter waited by the quay. "_s.repeated(30) + u"</p>"_s;
    for (int i = 0; i < 150; ++i)
        html += paragraph;
    return html + u"<p>End.</p>"_s;
}

// Only a guard against keys the page never takes: a page that lost them
// never shows them.
constexpr int neverTakesThem = 120000;

// Where the stored sheet first departs from the words typed, for a failure
// message short enough to be read whole.
QString firstDifference(const QStringList& typed, const QString& stored)
{
    const qsizetype start = stored.indexOf(u" "_s + typed.first() + u' ');
    if (start < 0)
        return u"the first word typed, %1, is not stored; the stored end: %2"_s.arg(typed.first(), stored.right(300));
    qsizetype at = start;
    for (const QString& word : typed) {
        const QString expected = u" "_s + word;
        if (stored.mid(at, expected.size()) != expected)
            return u"%1 of %2 words stored; then, instead of \"%3\": \"%4\""_s.arg(typed.indexOf(word))
                .arg(typed.size())
                .arg(expected, stored.mid(at, 200));
        at += expected.size();
    }
    return u"all %1 words stored"_s.arg(typed.size());
}

// Whether the progress window was ever on screen, however briefly: told by
// its show event, not by looking now and then.
class ProgressWindowSeen final : public QObject {
public:
    ProgressWindowSeen() { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ExportProgressWindow*>(watched))
            seen = true;
        return false;
    }
};

// Every native window a window of that kind was given, from its first:
// the export dialog, or the window an e-book preview shows in.
template <typename Shown>
class WindowsMade final : public QObject {
public:
    WindowsMade() { qApp->installEventFilter(this); }
    QList<WId> windows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::WinIdChange || !widget || !widget->isWindow())
            return false;
        const bool shows = qobject_cast<Shown*>(widget) || widget->findChild<Shown*>();
        if (const WId made = widget->internalWinId(); shows && made)
            windows.append(made);
        return false;
    }
};

// Confirms every print into a PDF file in the walk's home.
class PdfFilePrintDialog final : public PrintDialog {
public:
    bool run(QPrinter& printer, QWidget*) override
    {
        path = QDir(WritersWalk::home()).filePath(u"printed.pdf"_s);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }

    QString path;
};

// The window's "Export Failed" alert on screen, if one shows.
QMessageBox* exportFailedAlert(MainWindow& window)
{
    for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
        if (box->isVisible() && box->windowTitle() == u"Export Failed"_s)
            return box;
    }
    return nullptr;
}

// A window that came up given the keyboard, as a desktop's window manager
// would: the private display has none.
template <typename Window>
Window* activated(Window* window)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The export dialog, opened from the menu and given the keyboard as a
// desktop's window manager would.
ExportSheet* openExportDialog(Walk& walk)
{
    walk.chooseMenuItem(u"File"_s, u"Export…"_s);
    return activated(WritersWalk::shown<ExportSheet>());
}


// The pane shows the preview of `format`: the Markdown text, or a page.
bool previewShows(ExportSheet& dialog, ExportFormat format)
{
    const std::optional<ExportPreviewContent>& content = dialog.previewModel().content();
    if (!content || dialog.previewModel().isBuilding())
        return false;
    ExportPreviewPane& pane = dialog.previewPane();
    const bool markdown = content->kind == ExportPreviewContent::Kind::markdown;
    if (markdown != (format == ExportFormat::markdown))
        return false;
    return markdown ? pane.markdownView() && pane.markdownView()->toPlainText() == content->text
                    : pane.htmlPreview() != nullptr;
}

}  // namespace

class ExportKeysTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    }

    void keysTypedThroughAPdfExportGoIntoThePage()
    {
        UserDefaults::standard().setValue(u"export_last_format"_s, ExportFormats::rawValue(ExportFormat::pdf));
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Long"_s, longBook());
        }
        Walk walk;
        AnsweringSavePanel panel;
        walk.window().setSavePanel(panel);
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Long"_s);
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        walk.clickIntoEditor();
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);

        QPointer<ExportSheet> dialog = openExportDialog(walk);
        QVERIFY(dialog);
        ProgressWindowSeen progress;
        // Export… is the dialog's default button: Return presses it.
        XTestInput::press(Qt::Key_Return);
        QTest::qWait(300);

        // The writer types on 0.3 s later, spaces and all, until the export
        // has ended (written, failed or cancelled) and a few words more.
        const ContentView& content = walk.window().content();
        const auto ended = [&] {
            if (!panel.written.isEmpty() || content.exportError())
                return true;
            for (ExportProgressWindow* window : walk.window().findChildren<ExportProgressWindow*>()) {
                if (window->isVisible() && window->text().contains(u"cancelled"_s))
                    return true;
            }
            return false;
        };
        QStringList typed;
        int wordsAfterTheEnd = 0;
        // Only a guard against an export that never ends: the renderer
        // itself gives up on a page it could not load, or print, within its
        // wait, however busy the machine. Beside a full load the book takes
        // minutes, and the words typed meanwhile no fixed number.
        const qint64 neverEnds = 2 * std::chrono::milliseconds(PdfRenderer::answerWait).count() + 30000;
        QElapsedTimer typing;
        typing.start();
        for (int word = 1; wordsAfterTheEnd < 10 && (wordsAfterTheEnd > 0 || typing.elapsed() < neverEnds); ++word) {
            wordsAfterTheEnd += ended() ? 1 : 0;
            typed.append(u"k%1q"_s.arg(word));
            XTestInput::type(u" "_s + typed.last());
            QTest::qWait(90);
        }
        const auto progressShown = [&] {
            for (ExportProgressWindow* window : walk.window().findChildren<ExportProgressWindow*>()) {
                if (window->isVisible())
                    return window->text();
            }
            return dialog && dialog->isVisible() ? u"none, the export dialog still open"_s : u"none"_s;
        };
        QVERIFY2(ended(), qPrintable(u"the export never ended: %1 words typed in %2 s at %3; the progress window: %4"_s
                                         .arg(typed.size())
                                         .arg(typing.elapsed() / 1000)
                                         .arg(QString::fromLatin1(MachineLoad::described()), progressShown())));
        QVERIFY2(!content.exportError(), qPrintable(u"the export failed: "_s + content.exportError().value_or(QString())));
        QCOMPARE(panel.written, panel.answers);
        QVERIFY2(QFileInfo(panel.answers.last()).size() > 0, "the export wrote no file");
        QVERIFY2(progress.seen, "the export was over before its progress window showed: the book is too short");
        const QString sentence = u" "_s + typed.join(u' ');
        // The page has taken every key (on a loaded machine it may still be
        // taking them in after the typing), and then its last words are saved.
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().contains(sentence); }, neverTakesThem),
                 qPrintable(firstDifference(typed, walk.editorText())));
        QVERIFY(walk.flushEditor());
        QVERIFY2(storedBody(walk, u"Long"_s).contains(sentence),
                 qPrintable(firstDifference(typed, storedBody(walk, u"Long"_s))));
        QCOMPARE(storedBody(walk, u"Long"_s).count(u"k1q"_s), 1);
    }

    // The writer starts an export, types a few words and at once starts
    // another export, or prints, while the first still lays its PDF out.
    // The first gives way to the second; it never ends without a word: it
    // has written its file or the "Export Failed" alert says it was
    // cancelled. A Markdown export after it writes its file; one that
    // cannot write its file says so in the alert that shows, beside the
    // first export's word, and neither message hides the other.
    void anExportGivingWayToTheNextWorkSaysSo_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("nextFormat");
        QTest::addColumn<bool>("nextFails");
        QTest::newRow("a second PDF export") << u"export"_s << ExportFormats::rawValue(ExportFormat::pdf) << false;
        QTest::newRow("a Markdown export") << u"export"_s << ExportFormats::rawValue(ExportFormat::markdown) << false;
        QTest::newRow("a Markdown export that cannot write")
            << u"export"_s << ExportFormats::rawValue(ExportFormat::markdown) << true;
        QTest::newRow("printing") << u"print"_s << QString() << false;
    }

    void anExportGivingWayToTheNextWorkSaysSo()
    {
        QFETCH(QString, next);
        QFETCH(QString, nextFormat);
        QFETCH(bool, nextFails);
        UserDefaults::standard().setValue(u"export_last_format"_s, ExportFormats::rawValue(ExportFormat::pdf));
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Long"_s, longBook());
        }
        Walk walk;
        AnsweringSavePanel panel;
        PdfFilePrintDialog printDialog;
        walk.window().setSavePanel(panel);
        walk.window().setPrintDialog(printDialog);
        // A folder where the Markdown file would go: its export cannot write.
        const QString markdownPath = QDir(WritersWalk::home()).filePath(u"Long.md"_s);
        QFile::remove(markdownPath);
        QVERIFY(!nextFails || QDir().mkpath(markdownPath));
        const auto removeFolder = qScopeGuard([&] { QDir(markdownPath).removeRecursively(); });
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Long"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);

        XTestInput::press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(activated(WritersWalk::shown<ExportSheet>()));
        XTestInput::press(Qt::Key_Return);
        QTest::qWait(200);
        XTestInput::type(u" g1q g2q g3q"_s);
        // The next dialog opens with the format chosen here; the first
        // Export… stored its own before it closed.
        if (!nextFormat.isEmpty())
            UserDefaults::standard().setValue(u"export_last_format"_s, nextFormat);
        if (next == u"export"_s) {
            XTestInput::press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(activated(WritersWalk::shown<ExportSheet>()));
            QVERIFY2(panel.written.isEmpty(), "the first export ended before the next began: the book is too short");
            XTestInput::press(Qt::Key_Return);
        } else {
            QVERIFY2(panel.written.isEmpty(), "the first export ended before the next began: the book is too short");
            XTestInput::press(Qt::Key_P, Qt::ControlModifier);
        }

        MainWindow& window = walk.window();
        // Both exports may be of "Long.pdf": the first wrote its file when
        // more than the next one wrote is written.
        const bool nextExports = next == u"export"_s;
        const auto firstToldOrWritten = [&] {
            const bool nextWritten = nextExports && panel.written.contains(panel.answers.value(1));
            return exportFailedAlert(window) || panel.written.size() > (nextWritten ? 1 : 0);
        };
        // Only a guard against work that never ends: the renderer itself
        // gives up on a page after minutes.
        QVERIFY2(EventLoopWait::until(firstToldOrWritten, 90000),
                 "the first export ended without a word: no file, no message");
        if (nextFails) {
            // The first export's word and the second's failure, in the one
            // alert the writer sees.
            const QString gaveWay = u"The export of \u201CLong.pdf\u201D was cancelled when the export of "
                                    u"\u201CLong.md\u201D began. Nothing was written."_s;
            const auto toldBoth = [&] {
                QMessageBox* alert = exportFailedAlert(window);
                return alert && alert->text().contains(gaveWay) && !QString(alert->text()).remove(gaveWay).trimmed().isEmpty();
            };
            QVERIFY2(EventLoopWait::until(toldBoth, 30000),
                     qPrintable(exportFailedAlert(window) ? exportFailedAlert(window)->text() : u"no alert"_s));
        }
        if (QMessageBox* alert = exportFailedAlert(window)) {
            QVERIFY2(alert->text().contains(u"\u201CLong.pdf\u201D"_s) && alert->text().contains(u"cancelled"_s),
                     qPrintable(alert->text()));
            WritersWalk::grab(alert, u"export-gave-way"_s);
            XTestInput::click(alert->buttons().first());
            QVERIFY(EventLoopWait::until([&] { return !exportFailedAlert(window); }, 10000));
        }
        // The export that took the first one's place writes its file.
        if (nextExports && !nextFails)
            QVERIFY2(EventLoopWait::until([&] { return panel.written.contains(panel.answers.value(1)); }, 90000),
                     qPrintable(exportFailedAlert(window) ? exportFailedAlert(window)->text() : u"no file, no alert"_s));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().contains(u" g1q g2q g3q"_s); }, neverTakesThem),
                 qPrintable(walk.editorText().right(300)));
        QVERIFY(walk.flushEditor());
        QVERIFY2(storedBody(walk, u"Long"_s).contains(u" g1q g2q g3q"_s), qPrintable(storedBody(walk, u"Long"_s).right(300)));
        QCOMPARE(storedBody(walk, u"Long"_s).count(u"g1q"_s), 1);
    }

    // The e-book preview's book is built on a worker and comes after its
    // window shows. A web view arriving in a window already on screen makes
    // the toolkit remake that window, and the keyboard goes with the old
    // one: the window's keys, page turns and Escape, went nowhere.
    void theEbookPreviewKeepsItsWindowAndKeyboardAsItsBookComes()
    {
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Short"_s, u"<p>The quay at dusk.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Short"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();

        WindowsMade<EbookPreviewView> made;
        XTestInput::press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QPointer<EbookPreviewView> preview = WritersWalk::shown<EbookPreviewView>(30000);
        QVERIFY(preview);
        QPointer<QWidget> previewWindow = activated(preview->window());
        QVERIFY(previewWindow);
        // A page turned at once, before the book is there, reaches the
        // window and does nothing.
        XTestInput::press(Qt::Key_Right);
        QVERIFY(EventLoopWait::until(
            [&] { return preview->model().showsReader() && preview->reader() && preview->reader()->isVisible(); },
            30000));
        QVERIFY(EventLoopWait::until([&] { return !preview->reader()->url().isEmpty(); }, 30000));
        QTest::qWait(300);
        QCOMPARE(made.windows, QList<WId>{previewWindow->winId()});
        QVERIFY(previewWindow->isActiveWindow());

        // The keyboard is still in the window: Escape closes it.
        XTestInput::press(Qt::Key_Escape);
        QVERIFY2(EventLoopWait::until([&] { return !previewWindow || !previewWindow->isVisible(); }, 10000),
                 "Escape did not reach the e-book preview window");
    }

    // The version history of a sheet with no versions shows no page until
    // the writer saves one there; the page then loaded into a window on
    // screen, and the toolkit remade it under the keyboard.
    void theVersionHistoryKeepsItsWindowAndKeyboardAsItsFirstVersionShows()
    {
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Short"_s, u"<p>The quay at dusk.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Short"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();

        WindowsMade<VersionHistoryView> made;
        walk.chooseMenuItem(u"File"_s, u"Version History…"_s);
        QPointer<VersionHistoryView> history = activated(WritersWalk::shown<VersionHistoryView>());
        QVERIFY(history);
        auto* list = history->findChild<QListWidget*>();
        QVERIFY(list);
        QCOMPARE(list->count(), 0);
        QAbstractButton* save = nullptr;
        for (QAbstractButton* button : history->findChildren<QAbstractButton*>()) {
            if (button->text() == u"Save Version…"_s)
                save = button;
        }
        QVERIFY(save);
        auto* page = history->findChild<QWebEngineView*>();
        QVERIFY(page);
        // Every page the history loaded, by its address.
        QList<QUrl> loaded;
        connect(page, &QWebEngineView::loadFinished, history, [&] { loaded.append(page->url()); });
        // The name prompt runs its own event loop: it is answered from a
        // timer, as the writer's keys come whatever loop runs.
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&answer] {
            auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!prompt || !prompt->isVisible())
                return;
            if (!prompt->isActiveWindow()) {
                prompt->activateWindow();
                return;
            }
            answer.stop();
            XTestInput::type(u"First"_s);
            XTestInput::press(Qt::Key_Return);
        });
        answer.start(50);
        XTestInput::click(save);
        QVERIFY(EventLoopWait::until([&] { return list->count() == 1; }, 10000));
        // The keyboard back in the history window, as a window manager gives it.
        QVERIFY(activated(static_cast<QWidget*>(history.data())));
        QVERIFY(EventLoopWait::until(
            [&] { return std::any_of(loaded.cbegin(), loaded.cend(), [](const QUrl& url) { return url.scheme() != u"data"_s; }); },
            30000));
        QCOMPARE(made.windows, QList<WId>{history->winId()});
        QVERIFY(history->isActiveWindow());

        XTestInput::press(Qt::Key_Escape);
        QVERIFY2(EventLoopWait::until([&] { return !history || !history->isVisible(); }, 10000),
                 "Escape did not reach the version history");
    }

    // The dialog's preview comes after the dialog shows: its body is read on
    // a worker. A web view arriving in a window already on screen makes the
    // toolkit remake that window, and the keyboard the dialog had goes with
    // the old one: the Return for Export… was lost. Neither the first
    // preview nor a change between the Markdown text and a page remakes it.
    void theExportDialogKeepsItsWindowAndKeyboardAsItsPreviewComes_data()
    {
        QTest::addColumn<ExportFormat>("opensWith");
        QTest::addColumn<ExportFormat>("thenChoose");
        QTest::newRow("a page") << ExportFormat::pdf << ExportFormat::pdf;
        QTest::newRow("the Markdown text, then a page") << ExportFormat::markdown << ExportFormat::html;
    }

    void theExportDialogKeepsItsWindowAndKeyboardAsItsPreviewComes()
    {
        QFETCH(ExportFormat, opensWith);
        QFETCH(ExportFormat, thenChoose);
        UserDefaults::standard().setValue(u"export_last_format"_s, ExportFormats::rawValue(opensWith));
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Short"_s, u"<p>The quay at dusk.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Short"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();

        WindowsMade<ExportSheet> made;
        QPointer<ExportSheet> dialog = openExportDialog(walk);
        QVERIFY(dialog);
        QVERIFY(EventLoopWait::until([&] { return previewShows(*dialog, opensWith); }, 30000));
        QCOMPARE(made.windows, QList<WId>{dialog->winId()});

        if (thenChoose != opensWith) {
            // The format from its list, as the writer picks it: Markdown's
            // next is HTML.
            auto* formats = dialog->findChild<QComboBox*>();
            QVERIFY(formats);
            QCOMPARE(formats->currentText(), ExportFormats::title(opensWith));
            XTestInput::click(formats);
            QVERIFY(EventLoopWait::until([&] { return formats->view()->isVisible(); }, 5000));
            XTestInput::press(Qt::Key_Down);
            XTestInput::press(Qt::Key_Return);
            QVERIFY(EventLoopWait::until([&] { return previewShows(*dialog, thenChoose); }, 30000));
            QCOMPARE(made.windows, QList<WId>{dialog->winId()});
        }

        // The keyboard is still in the dialog: Escape closes it.
        XTestInput::press(Qt::Key_Escape);
        QVERIFY2(EventLoopWait::until([&] { return !dialog || !dialog->isVisible(); }, 10000),
                 "Escape did not reach the export dialog");
    }
};

QTEST_MAIN(ExportKeysTest)
#include "ExportKeysTest.moc"
