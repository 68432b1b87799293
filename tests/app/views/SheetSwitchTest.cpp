// Going from sheet to sheet in the main window's binder list: the next
// sheet opens in the editor page already loaded, and starts there as it would
// in a new page.
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
#include "SheetTextForEditor.h"
#include "TestFiles.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Made on the first call, which comes from initMain, and kept until the process ends. The private
// home and the library written by the test therefore share one folder.
QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

// A project of four sheets: two short ones of the same length, two long ones.
WorkspacePtr writeLibrary()
{
    const QString folder = home().filePath(QStringLiteral("Library/Novel"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Three hundred paragraphs make the page tall enough to scroll. The second long sheet matters
    // as much as the first: in a short one the scroll position would be 0 anyway, and the test
    // could not tell a reset from a page with nowhere to scroll.
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QStringLiteral("<p>Paragraph %1 of a long sheet.</p>").arg(i);
    QList<BinderItem> items;
    // "alpha beta" and "gamma zeta" both have 2 words and 10 characters, so going from one to the
    // other changes no count. The order here is the order the test relies on when it takes sheets
    // 0 and 1 from the project.
    const QList<std::pair<QString, QString>> sheets{{QStringLiteral("One"), QStringLiteral("<p>alpha beta</p>")},
                                                     {QStringLiteral("Two"), QStringLiteral("<p>gamma zeta</p>")},
                                                     {QStringLiteral("Long"), longText},
                                                     {QStringLiteral("Longer"), longText + QStringLiteral("<p>end</p>")}};
    for (const auto& [title, html] : sheets) {
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = title, .fileName = title + ".html",
                                                 .wordCount = 2, .creationDate = now, .lastModifiedDate = now});
        TestFiles::write(folder + "/sheets/" + sheet->fileName(), embedMetaBlock(html, *sheet).toUtf8());
        items.append(BinderItem(sheet));
    }
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Novel"), .creationDate = now,
                                                   .lastModifiedDate = now, .items = items});
    TestFiles::write(folder + "/project.json", ProjectManifest(*project).encode());
    return ProjectStore::loadWorkspace(home().filePath(QStringLiteral("Library")));
}

// Looks through the top-level rows only and takes the first whose text matches exactly. An invalid
// index means that no row has the title.
QModelIndex rowNamed(const QAbstractItemModel& model, const QString& title)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data().toString() == title)
            return index;
    }
    return {};
}

}  // namespace

// One window goes through the whole test, and the steps build on each other: what is typed in one
// sheet is checked after the next has opened.
class SheetSwitchTest : public QObject {
    Q_OBJECT
public:
    // Qt Test calls this before it creates the application object, which is early enough for the
    // home folder and the web engine to be set up.
    static void initMain()
    {
        usePrivateHome(home().path());
        EditorWebRuntime::prepareProcess();
    }

private:
    // Clicks the sheet's row in the binder list and waits until its text is
    // in the editor and the editor holds the keyboard.
    EditorView* open(MainWindow& window, const QString& title)
    {
        // A null result stands for each failure here, because QVERIFY returns without a value and
        // cannot be used in a function that returns one. The callers check the pointer.
        QTreeView* list = window.listColumn()->treeView();
        const QModelIndex row = rowNamed(*list->model(), title);
        if (!row.isValid())
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        EditorView* editor = nullptr;
        const bool shown = EventLoopWait::until(
            [&] {
                // Fetched on each poll, so the pointer returned belongs to the view that is
                // current once the wait ends.
                editor = window.detail().editorView();
                // The title alone is not enough: the pane may name the new sheet while its page is
                // still loading. The label leaves "0 Words" once counts have arrived, which works
                // because no sheet in the library is empty.
                return editor && editor->pane().sheet()->title() == title && editor->webView()->bridge()
                    && editor->webView()->bridge()->isEditorReady()
                    && editor->wordCountLabelText() != QStringLiteral("0 Words");
            },
            30000);
        // Keys typed right after open() would be lost or go to the list if the page did not yet
        // have the focus.
        if (!shown || !waitForEditorFocus(editor->webView()->page(), 10000))
            return nullptr;
        return editor;
    }

private slots:
    void theNextSheetOpensInTheLoadedPageAsInANewOne()
    {
        const WorkspacePtr workspace = writeLibrary();
        const ProjectPtr project = workspace->projects().first();
        EditorController controller;
        EditorSettings settings;
        MainWindow window(*workspace, controller, settings, {});
        window.resize(1200, 800);
        window.show();
        // The project has to be selected first, as open() looks for the sheets' rows in its list.
        window.content().setSidebarSelection(SidebarSelection::project(project->id()));

        EditorView* editor = open(window, QStringLiteral("Long"));
        QVERIFY(editor);
        // The pointer turns null if the page is deleted, so a new page that happens to get the
        // same address cannot pass for the old one.
        QPointer<QWebEnginePage> page = editor->webView()->page();
        // The variable lives as long as the loaded document, so finding it later shows that the
        // page was not reloaded either.
        evaluate(page, QStringLiteral("window.__firstPage = true; window.scrollTo(0, 3000); 0"));
        // Without this check, the scroll position of 0 expected after the switch would prove
        // nothing. The find bar is opened and waited for below for the same reason.
        QVERIFY(evaluate(page, QStringLiteral("window.scrollY")).toInt() > 0);
        editor->webView()->bridge()->send({{QStringLiteral("type"), QStringLiteral("openFind")}});
        QVERIFY(EventLoopWait::until(
            [&] { return !evaluate(page, QStringLiteral("document.querySelector('.find-bar').hidden")).toBool(); },
            5000));

        editor = open(window, QStringLiteral("Longer"));
        QVERIFY(editor);
        // The page is the same one and still carries its mark, yet the scroll position and the
        // find bar are back at their start.
        QVERIFY(page && editor->webView()->page() == page);
        QCOMPARE(evaluate(page, QStringLiteral("window.__firstPage === true")).toBool(), true);
        QWebEnginePage* current = editor->webView()->page();
        QCOMPARE(evaluate(current, QStringLiteral("window.scrollY")).toInt(), 0);
        QCOMPARE(evaluate(current, QStringLiteral("document.querySelector('.find-bar').hidden")).toBool(), true);

        // Two sheets of the same length: the label shows the second's counts too.
        editor = open(window, QStringLiteral("One"));
        QVERIFY(editor);
        editor = open(window, QStringLiteral("Two"));
        QVERIFY(editor);
        // If the label were updated only on a change of counts, it could miss this sheet, whose
        // counts equal those of the one before.
        QCOMPARE(editor->wordCountLabelText(), QStringLiteral("2 Words"));

        // What is typed in one sheet is saved there before the next one shows.
        QTest::keyClicks(editor->webView()->focusProxy(), QStringLiteral("new "));
        // The page holds the words: a change reported may be saved in the
        // same turn it comes, so its pending state cannot be waited for.
        QVERIFY2(EventLoopWait::until(
                     [&] { return documentHtmlOf(editor->webView()->bridge()).startsWith(QStringLiteral("<p>new ")); },
                     5000),
                 "the page never held the words typed");
        editor = open(window, QStringLiteral("One"));
        QVERIFY(editor);
        // The controller has to follow the switch, so that its active bridge is that of the editor
        // now shown.
        QCOMPARE(controller.activeBridge(), editor->webView()->bridge());
        QVERIFY(controller.hasActiveEditor());
        const SheetPtr one = project->allSheets().at(0);
        const SheetPtr two = project->allSheets().at(1);
        // Read with no wait: by the time the next sheet is open, the words must have been saved.
        // They stand in front because typing starts at the top of a sheet just opened.
        QCOMPARE(readSheetForEditor(*two, *project).html, QStringLiteral("<p>new gamma zeta</p>"));

        // Undo never brings the sheet before back; typing goes to this sheet.
        QTest::keyClick(editor->webView()->focusProxy(), Qt::Key_Z, Qt::ControlModifier);
        // One comparison covers both keys and undo. Had Ctrl+Z brought back the text of "Two", or
        // had the typing gone elsewhere, the page would not hold "more alpha beta".
        QTest::keyClicks(editor->webView()->focusProxy(), QStringLiteral("more "));
        QTRY_COMPARE_WITH_TIMEOUT(documentHtmlOf(editor->webView()->bridge()), QStringLiteral("<p>more alpha beta</p>"),
                                  5000);
        // No further switch follows, so taking the editor down is what has to leave the last words
        // in the file. "Two" is read again to show that nothing typed in "One" reached it.
        window.takeDownEditor();
        QCOMPARE(readSheetForEditor(*one, *project).html, QStringLiteral("<p>more alpha beta</p>"));
        QCOMPARE(readSheetForEditor(*two, *project).html, QStringLiteral("<p>new gamma zeta</p>"));
    }
};

QTEST_MAIN(SheetSwitchTest)
#include "SheetSwitchTest.moc"
