// The writer presses Export… in the export dialog (Return) and types on, as
// the X server delivers a writer's keys (XTest on a private display): the
// PDF export runs long enough for its progress window to show, and every
// key goes into the page, once and in order, none into the window; the
// export writes its file. The dialog keeps its window, and the keyboard,
// while its preview comes.
#include "AutoNaming.h"
#include "ContentView.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "ExportFormat.h"
#include "ExportPreviewModel.h"
#include "ExportPreviewPane.h"
#include "ExportProgressWindow.h"
#include "ExportSheet.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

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

// Every native window the export dialog was given, from its first.
class DialogWindowsMade final : public QObject {
public:
    DialogWindowsMade() { qApp->installEventFilter(this); }
    QList<WId> windows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange && qobject_cast<ExportSheet*>(watched)) {
            if (const WId made = static_cast<QWidget*>(watched)->internalWinId())
                windows.append(made);
        }
        return false;
    }
};

// The export dialog, opened from the menu and given the keyboard as a
// desktop's window manager would.
ExportSheet* openExportDialog(Walk& walk)
{
    walk.chooseMenuItem(u"File"_s, u"Export…"_s);
    ExportSheet* dialog = WritersWalk::shown<ExportSheet>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    // The private display has no window manager to give a new window the
    // keyboard; a desktop's does.
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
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

        QVERIFY(openExportDialog(walk));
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
        // itself gives up on a page after a few minutes.
        constexpr int neverEnds = 1500;
        for (int word = 1; wordsAfterTheEnd < 10 && word <= neverEnds; ++word) {
            wordsAfterTheEnd += ended() ? 1 : 0;
            typed.append(u"k%1q"_s.arg(word));
            XTestInput::type(u" "_s + typed.last());
            QTest::qWait(90);
        }
        QVERIFY2(ended(), "the export never ended");
        QVERIFY2(!content.exportError(), qPrintable(u"the export failed: "_s + content.exportError().value_or(QString())));
        QCOMPARE(panel.written, panel.answers);
        QVERIFY2(QFileInfo(panel.answers.last()).size() > 0, "the export wrote no file");
        QVERIFY2(progress.seen, "the export was over before its progress window showed: the book is too short");
        const QString sentence = u" "_s + typed.join(u' ');
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, u"Long"_s).contains(sentence); }, 15000),
                 qPrintable(firstDifference(typed, storedBody(walk, u"Long"_s))));
        QCOMPARE(storedBody(walk, u"Long"_s).count(u"k1q"_s), 1);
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

        DialogWindowsMade made;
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
