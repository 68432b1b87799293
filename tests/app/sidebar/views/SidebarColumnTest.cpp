// The sidebar over a small library in a temporary folder: its sections,
// selection both ways, the search bar, the row menus and the tag
// dialogs' effect on the selection.
#include "ModelFactories.h"
#include "ProjectSheet.h"
#include "ProjectStore.h"
#include "SidebarColumn.h"
#include "SidebarModel.h"
#include "WorkspaceModels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// The folder is declared before the workspace, so it exists when the workspace is created in it
// and is removed only after this struct has let go of the workspace.
struct Library {
    QTemporaryDir temporary;
    WorkspacePtr workspace = Workspace::create(temporary.path());

    // Makes the project on disk as well as in memory. The folder has to exist before the manifest
    // is saved into it, and the project joins the workspace last, when it is complete. The title
    // serves as the folder's name, so two projects of one title would share a folder.
    ProjectPtr add(const QString& title)
    {
        QDir().mkpath(temporary.filePath(title));
        const ProjectPtr project = ProjectDoc::create(
            {.id = QUuid::createUuid(), .folderURL = temporary.filePath(title), .title = title, .statuses = defaultStatuses()});
        ProjectStore::saveManifest(*project);
        workspace->appendProject(project);
        return project;
    }
};

// Flattens the two levels of the model into one list and marks section headers with "#". The
// library section takes the first five entries, its header and four rows, which is why the tests
// cut with mid(5) to begin at "#Projects".
QStringList rows(const QAbstractItemModel& model)
{
    QStringList titles;
    for (int section = 0; section < model.rowCount(); ++section) {
        const QModelIndex header = model.index(section, 0);
        titles.append(u'#' + header.data().toString());
        for (int row = 0; row < model.rowCount(header); ++row)
            titles.append(model.index(row, 0, header).data().toString());
    }
    return titles;
}

}  // namespace

// Each test builds its own library and widgets, so the order of the tests does not matter. Changes
// to the library reach the sidebar through the event loop, so the checks on its rows after a
// change use QTRY_COMPARE, which keeps events running until they hold.
class SidebarColumnTest : public QObject {
    Q_OBJECT

private slots:
    void sectionsFollowTheLibrary()
    {
        Library library;
        SidebarColumn sidebar(*library.workspace);
        // Without projects a placeholder row stands under the header, and without tags their
        // section is missing altogether.
        QCOMPARE(rows(sidebar.model()),
                 (QStringList{"#Library", "All Sheets", "Recent", "Archived", "Trash", "#Projects", "No projects yet"}));
        const ProjectPtr novel = library.add(QStringLiteral("Novel"));
        const SheetPtr sheet = ModelFactories::sheet(QStringLiteral("A"));
        novel->appendItem(BinderItem(sheet));
        sheet->setTags({QStringLiteral("Plot")});
        QTRY_COMPARE(rows(sidebar.model()).mid(5), (QStringList{"#Projects", "Novel", "#Tags", "Plot"}));
        novel->setIsArchived(true);
        // Archiving the only project brings the placeholder back. The cut ends after two entries,
        // so the tags are not part of this check.
        QTRY_COMPARE(rows(sidebar.model()).mid(5, 2), (QStringList{"#Projects", "No projects yet"}));
    }

    // A save's new word count repaints the project's goal ring and leaves the
    // rows, their expansion and the selection standing; a new tag still shows.
    void aSheetsOwnChangeRepaintsWithoutRebuilding()
    {
        Library library;
        const ProjectPtr novel = library.add(QStringLiteral("Novel"));
        novel->setWordCountGoal(1000);
        const SheetPtr sheet = ModelFactories::sheet(QStringLiteral("A"));
        novel->appendItem(BinderItem(sheet));
        SidebarColumn sidebar(*library.workspace);
        SidebarModel& model = sidebar.model();
        const QModelIndex novelRow = model.indexOf(SidebarSelection::project(novel->id()));
        QVERIFY(novelRow.isValid());
        // Both spies are attached after the sidebar has built its rows, so they count only what
        // the changes below cause.
        QSignalSpy rebuilt(&model, &SidebarModel::rebuilt);
        QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);

        sheet->setWordCount(250);
        QTRY_VERIFY(!repainted.isEmpty());
        // The sheet has no row of its own. Its words count towards the project's goal, so the
        // project's row is the one to repaint.
        QCOMPARE(repainted.first().at(0).toModelIndex(), novelRow);
        QVERIFY(novelRow.isValid());
        // Checked after the repaint has arrived; before that, a count of 0 would prove nothing.
        QCOMPARE(rebuilt.count(), 0);

        sheet->setTags({QStringLiteral("Plot")});
        QTRY_COMPARE(rows(model).mid(5), (QStringList{"#Projects", "Novel", "#Tags", "Plot"}));
        QCOMPARE(rebuilt.count(), 1);
    }

    void selectionGoesBothWays()
    {
        Library library;
        const ProjectPtr novel = library.add(QStringLiteral("Novel"));
        SidebarColumn sidebar(*library.workspace);
        QList<std::optional<SidebarSelection>> chosen;
        connect(&sidebar, &SidebarColumn::selectionChanged, this,
                [&](const std::optional<SidebarSelection>& selection) { chosen.append(selection); });
        sidebar.setSelection(SidebarSelection::project(novel->id()));
        // A selection set from code is not reported back. Otherwise a window that passes its
        // selection in and listens for changes would be answered by its own call.
        QVERIFY(chosen.isEmpty());
        QCOMPARE(sidebar.list()->currentIndex().data().toString(), QStringLiteral("Novel"));
        // Changing the current row of the list, as a click does, is reported, and exactly once.
        sidebar.list()->setCurrentIndex(sidebar.model().indexOf(SidebarSelection::library(LibraryScope::trash)));
        QCOMPARE(chosen, (QList<std::optional<SidebarSelection>>{SidebarSelection::library(LibraryScope::trash)}));
    }

    void searchBarKeepsItsText()
    {
        Library library;
        SidebarColumn sidebar(*library.workspace);
        sidebar.resize(240, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QStringList typed;
        connect(&sidebar, &SidebarColumn::searchTextChanged, this, [&](const QString& text) { typed.append(text); });
        sidebar.searchButton()->click();
        QVERIFY(sidebar.searchBar()->isVisible());
        QTest::keyClicks(sidebar.searchField(), QStringLiteral("ab"));
        QTest::keyClick(sidebar.searchField(), Qt::Key_Return);
        // Return closes the bar but leaves the search in force. Had closing cleared the text, the
        // last entry reported would be empty and not "ab".
        QVERIFY(!sidebar.searchBar()->isVisible());
        QCOMPARE(typed.last(), QStringLiteral("ab"));
        sidebar.grab().save(QDir::temp().filePath(QStringLiteral("tarnwicket-sidebar.png")));
    }

    void projectMenuAndTagDialogs()
    {
        Library library;
        const ProjectPtr guide = library.add(QStringLiteral("Guide"));
        guide->setIsReadOnlyGuide(true);
        SidebarColumn sidebar(*library.workspace);
        QObject owner;
        QStringList titles;
        QStringList disabled;
        for (QAction* action : sidebar.projectMenuActions(guide, &owner)) {
            // Separators are listed as dashes, so that the grouping is checked together with the
            // order.
            titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
            if (!action->isEnabled())
                disabled.append(action->text());
        }
        QCOMPARE(titles, (QStringList{"Show as Index Cards", "—", "New Group", "Edit Project…", "—", "Export Project…",
                                      "Preview as eBook", "—", "Rename", "Archive", "Move to Trash…"}));
        // The guide is read-only, so the items that would change it stay in the menu but are
        // disabled.
        QCOMPARE(disabled, (QStringList{"New Group", "Edit Project…"}));

        const ProjectPtr novel = library.add(QStringLiteral("Novel"));
        const SheetPtr sheet = ModelFactories::sheet(QStringLiteral("A"));
        sheet->setTags({QStringLiteral("plot")});
        novel->appendItem(BinderItem(sheet));
        sidebar.setSelection(SidebarSelection::tag(QStringLiteral("plot")));
        QList<std::optional<SidebarSelection>> chosen;
        connect(&sidebar, &SidebarColumn::selectionChanged, this,
                [&](const std::optional<SidebarSelection>& selection) { chosen.append(selection); });
        sidebar.renameTag(QStringLiteral("plot"), QStringLiteral(" Twist "));
        // The name is typed with blanks around it, and the selection moves to the trimmed name.
        QCOMPARE(chosen.last(), std::optional(SidebarSelection::tag(QStringLiteral("Twist"))));
        sidebar.deleteTag(QStringLiteral("Twist"));
        // Deleting the selected tag is reported as no selection, and the tag goes from the sheet
        // too.
        QCOMPARE(chosen.last(), std::nullopt);
        QVERIFY(sheet->tags().isEmpty());

        // Archive leaves the list and keeps the selection.
        sidebar.setSelection(SidebarSelection::project(novel->id()));
        for (QAction* action : sidebar.projectMenuActions(novel, &owner)) {
            if (action->text() == QStringLiteral("Archive"))
                action->trigger();
        }
        QVERIFY(novel->isArchived());
        // The two entries come from the rename and the deletion. Neither setting the selection nor
        // archiving the project has added a third.
        QCOMPARE(chosen.size(), 2);
    }

    // The selection follows the tag under the name it was stored with: blanks
    // folded, the length cut, as on the sheets.
    void aSelectedTagFollowsTheNameItWasStoredUnder()
    {
        // Five characters more than the 40 that are kept of a tag's name.
        const QString longName = QString(45, u'x');
        const QList<std::pair<QString, QString>> renames{
            {QStringLiteral("Plot  Twist"), QStringLiteral("Plot Twist")},
            {QStringLiteral("Dark\tTurn"), QStringLiteral("Dark Turn")},
            {longName, longName.left(40)},
        };
        Library library;
        const ProjectPtr novel = library.add(QStringLiteral("Novel"));
        const SheetPtr sheet = ModelFactories::sheet(QStringLiteral("A"));
        sheet->setTags({QStringLiteral("plot")});
        novel->appendItem(BinderItem(sheet));
        SidebarColumn sidebar(*library.workspace);
        QString current = QStringLiteral("plot");
        for (const auto& [typed, stored] : renames) {
            sidebar.setSelection(SidebarSelection::tag(current));
            std::optional<SidebarSelection> chosen;
            const QMetaObject::Connection follow = connect(
                &sidebar, &SidebarColumn::selectionChanged, this,
                [&](const std::optional<SidebarSelection>& selection) { chosen = selection; });
            sidebar.renameTag(current, typed);
            // The lambda writes to this round's local variable, so it has to be disconnected
            // before the round ends and that variable goes.
            disconnect(follow);
            QCOMPARE(sheet->tags(), QStringList{stored});
            QCOMPARE(chosen, std::optional(SidebarSelection::tag(stored)));
            // The sheet has the tag under its stored name only, so the next round must start from
            // that name and not from the typed one.
            current = stored;
        }
    }

    void projectSheetCreatesAndEdits()
    {
        Library library;
        QList<ProjectPtr> created;
        // With a callback the sheet creates a project and hands it over; with a project, as
        // further down, it edits that one. The two forms differ in size and in the text of their
        // button.
        ProjectSheet sheet(*library.workspace, [&](const ProjectPtr& project) { created.append(project); });
        QCOMPARE(sheet.size(), QSize(900, 640));
        QCOMPARE(sheet.confirmButton()->text(), QStringLiteral("Create"));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::keyClicks(sheet.nameField(), QStringLiteral("Saga"));
        sheet.grab().save(QDir::temp().filePath(QStringLiteral("tarnwicket-project-sheet.png")));
        QTest::keyClick(sheet.nameField(), Qt::Key_Return);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first()->title(), QStringLiteral("Saga"));
        QVERIFY(!sheet.isVisible());

        ProjectSheet edit(*library.workspace, created.first());
        QCOMPARE(edit.size(), QSize(520, 560));
        QCOMPARE(edit.confirmButton()->text(), QStringLiteral("Save"));
        QCOMPARE(edit.nameField()->text(), QStringLiteral("Saga"));
        // The name the writer types replaces the old one.
        edit.show();
        // A widget gets the keyboard focus only in an active window, so the window is activated
        // and waited for before the focus is checked.
        QApplication::setActiveWindow(&edit);
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        QCOMPARE(QApplication::focusWidget(), edit.nameField());
        // The keys go to whatever has the focus, which shows that the writer can type at once. The
        // old name has to be selected for the new one to replace it; otherwise the title would
        // hold both "Saga" and "Epic".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Epic"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(created.first()->title(), QStringLiteral("Epic"));
    }
};

QTEST_MAIN(SidebarColumnTest)
#include "SidebarColumnTest.moc"
