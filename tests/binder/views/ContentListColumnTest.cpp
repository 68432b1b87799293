// The binder list column on a small library in a temporary folder: what it
// shows for each sidebar row, its menus, drops, the Delete key, the filter
// and the trash footer.
#include "BinderDragItem.h"
#include "BinderItemModels.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ModelFactories.h"
#include "ProjectGoalPopover.h"
#include "ProjectStore.h"
#include "SearchResultsList.h"
#include "SheetDialogState.h"
#include "SheetFileStore.h"
#include "StatusOperations.h"
#include "StrictUtf8.h"
#include "TemporaryLibrary.h"
#include "WindowContext.h"
#include "WorkspaceModels.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Members initialise in the order written, so the projects must stay above the sheets that are put
// into them. A and B are in the novel before the constructor body runs, which gives the top level
// A, B, Part.
struct Library : TemporaryLibrary {
    ProjectPtr novel = project(QStringLiteral("Novel"));
    ProjectPtr guide = project(QStringLiteral("Guide"));
    SheetPtr a = sheet(novel, QStringLiteral("A"), QStringLiteral("<p>Alpha opening.</p><p>More alpha.</p>"));
    SheetPtr b = sheet(novel, QStringLiteral("B"), QStringLiteral("<p>Beta.</p>"));
    GroupPtr part = ModelFactories::group(QStringLiteral("Part"));
    SheetPtr p1 = ModelFactories::sheet(QStringLiteral("P1"));

    Library()
    {
        novel->appendItem(BinderItem(part));
        part->setChildren({BinderItem(p1)});
        guide->setIsReadOnlyGuide(true);
        sheet(guide, QStringLiteral("Welcome"), QStringLiteral("<p>Hello.</p>"));
        workspace->appendProject(novel);
        workspace->appendProject(guide);
    }
};

// Reads one level only: the default parent is the invalid index, which stands for the top level.
// For the novel this gives A, B and Part, without P1 inside Part.
QStringList rowTitles(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(parent); ++row)
        titles.append(model.index(row, 0, parent).data().toString());
    return titles;
}

// Searches depth first and returns the first match, so of two rows with one title the upper one
// wins. Without a match the index is invalid. The index is a plain one, so use it before the model
// changes again.
QModelIndex rowNamed(const QAbstractItemModel& model, const QString& title, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == title)
            return index;
        if (QModelIndex inner = rowNamed(model, title, index); inner.isValid())
            return inner;
    }
    return {};
}

}  // namespace

// Each slot builds its own library and column, so no test depends on what another one left behind.
class ContentListColumnTest : public QObject {
    Q_OBJECT

private slots:
    void showsWhatTheSidebarSelects()
    {
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.resize(320, 600);
        QCOMPARE(column.content(), BinderColumn::Content::flat);
        // With nothing selected in the sidebar the flat list holds one placeholder row, so its row
        // count is 1 and not 0.
        QCOMPARE(rowTitles(*column.flatView()->model()), QStringList{"No sheets"});

        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        QCOMPARE(column.content(), BinderColumn::Content::tree);
        QCOMPARE(column.title(), QStringLiteral("Novel"));
        QCOMPARE(rowTitles(*column.treeView()->model()), (QStringList{"A", "B", "Part"}));
        // The column is not shown in this test, so isVisible() would be false for its buttons.
        // isVisibleTo() tells whether a button would appear together with the column.
        QVERIFY(column.sortButton()->isVisibleTo(&column));
        QVERIFY(column.addButton()->isVisibleTo(&column));

        column.setSidebarSelection(SidebarSelection::group(library.part->id()));
        QCOMPARE(rowTitles(*column.flatView()->model()), QStringList{"P1"});

        column.setSidebarSelection(SidebarSelection::project(library.guide->id()));
        QCOMPARE(column.subtitle(), QStringLiteral("Read-Only"));
        // Row 0 is Welcome. Its missing drag flag keeps sheets of the read-only guide from being
        // dragged out.
        QVERIFY(!(column.treeView()->model()->flags(column.treeView()->model()->index(0, 0)) & Qt::ItemIsDragEnabled));
        QStringList alerts;
        // The callback collects the titles, so the refusal can be compared as text. One entry in
        // the list means the alert came up once.
        column.setAlert([&](const QString& title, const QString&) { alerts.append(title); });
        column.openAddMenu();
        QCOMPARE(alerts, QStringList{"Can’t Add Here"});

        // One letter does not start a search: the tree stays. The five letters of the next step
        // turn the column over to the hits.
        column.setSearchText(QStringLiteral("a"));
        QCOMPARE(column.content(), BinderColumn::Content::tree);
        column.setSearchText(QStringLiteral("alpha"));
        QCOMPARE(column.content(), BinderColumn::Content::search);
        QCOMPARE(column.title(), QStringLiteral("Search"));
        // Hits arrive later, so the count is polled. Alpha stands twice in A but gives one hit, as
        // hits go by sheet. The guide is still the sidebar's project here, so the search reaches
        // beyond the selected row.
        QTRY_COMPARE(column.searchList()->hits().size(), 1);
        QVERIFY(!column.goalButton()->isVisibleTo(&column));
    }

    void goalButtonOpensTheProjectsProgress()
    {
        Library library;
        // The goal is set before the column exists, so the button has something to show as soon as
        // the novel is selected.
        library.novel->setWordCountGoal(1'000);
        ContentListColumn column(*library.workspace, {});
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        column.show();
        QVERIFY(column.goalButton()->isVisibleTo(&column));
        column.goalButton()->click();
        auto* popover = column.findChild<ProjectGoalPopover*>();
        // A failed QVERIFY returns from the test, so the null pointer is not used below.
        QVERIFY(popover);
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->model().goal->goal, 1'000);
        popover->close();
    }

    void selectionGoesBothWays()
    {
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        // The recording starts after the sidebar selection, so whatever that step reports is left
        // out of the list.
        QList<QSet<QUuid>> reported;
        connect(&column, &ContentListColumn::selectedSheetIDsChanged, this,
                [&](const QSet<QUuid>& ids) { reported.append(ids); });
        // A selection set from outside moves the highlight but is not reported back. An echo here
        // would send the window a change it made itself.
        column.setSelectedSheetIDs({library.b->id()});
        QVERIFY(reported.isEmpty());
        QCOMPARE(column.treeView()->selectionModel()->selectedIndexes().size(), 1);
        // Changing the view's own selection model stands for the user's choice. ClearAndSelect
        // drops B, so the report holds A alone.
        column.treeView()->selectionModel()->select(rowNamed(*column.treeView()->model(), "A"),
                                                    QItemSelectionModel::ClearAndSelect);
        QCOMPARE(reported.last(), QSet<QUuid>{library.a->id()});
    }

    // The search's hits show the window's selection, a click on one selects
    // its sheet, and the next key's hits keep it selected.
    void searchHitsShowAndTakeTheSelection()
    {
        Library library;
        // C gives the search a second match: alpha finds A and C, while B and Welcome do not
        // contain it.
        const SheetPtr c = library.sheet(library.novel, QStringLiteral("C"), QStringLiteral("<p>Alpha again.</p>"));
        ContentListColumn column(*library.workspace, {});
        column.resize(320, 600);
        column.show();
        // The click further down needs rows that are laid out, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QList<QSet<QUuid>> reported;
        connect(&column, &ContentListColumn::selectedSheetIDsChanged, this,
                [&](const QSet<QUuid>& ids) { reported.append(ids); });
        SearchResultsList* list = column.searchList();
        // Reads the ids from the list's own selection model, so the checks see what the list
        // highlights and not what the column was told.
        const auto selectedIDs = [&] {
            QSet<QUuid> ids;
            for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
                ids.insert(index.data(BinderRoles::itemID).toUuid());
            return ids;
        };
        // Gives an invalid index when the sheet has no hit, so call it once the hits have arrived.
        const auto rowOf = [&](const SheetPtr& sheet) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                if (list->model()->index(row, 0).data(BinderRoles::itemID).toUuid() == sheet->id())
                    return list->model()->index(row, 0);
            return QModelIndex();
        };

        // The selection is made before there are any hits. The list has to take it over when they
        // come in.
        column.setSelectedSheetIDs({c->id()});
        column.setSearchText(QStringLiteral("alpha"));
        QTRY_COMPARE(list->hits().size(), 2);
        QCOMPARE(selectedIDs(), QSet<QUuid>{c->id()});

        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rowOf(library.a)).center());
        QCOMPARE(reported.last(), QSet<QUuid>{library.a->id()});

        // The shorter text still matches A and C. The hits are worked out anew, and A must come
        // out selected again.
        column.setSearchText(QStringLiteral("alph"));
        QTRY_COMPARE(list->hits().size(), 2);
        QTRY_COMPARE(selectedIDs(), QSet<QUuid>{library.a->id()});
        // Exchanging the hits must not leave an empty selection as the latest report, or the
        // window would lose its sheet.
        QCOMPARE(reported.last(), QSet<QUuid>{library.a->id()});
    }

    void menusAndTheDeleteKey()
    {
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        // menuForRow() returns the entries as data, so the test can read titles and run actions
        // without opening a menu.
        const QList<MenuEntry> sheetMenu = column.menuForRow(rowNamed(*column.treeView()->model(), "A"));
        QCOMPARE(menuTitles(sheetMenu).first(), QStringLiteral("Favorite"));
        const QList<MenuEntry> groupMenu = column.menuForRow(rowNamed(*column.treeView()->model(), "Part"));
        QVERIFY(menuTitles(groupMenu).contains(QStringLiteral("Delete Group…")));

        QStringList asked;
        // Says yes to every question and keeps its title. It has to be in place before an action
        // runs, because the action asks through it.
        column.setConfirm([&](const QString& title, const QString&, const QString&) {
            asked.append(title);
            return true;
        });
        findMenuEntry(groupMenu, QStringLiteral("Delete Group…"))->action();
        QCOMPARE(asked, QStringList{"Delete the group “Part”?"});
        // Deleting a group keeps its sheets: P1 moves up to where Part stood. The tree catches up
        // later than the model, hence the polling.
        QTRY_COMPARE(rowTitles(*column.treeView()->model()), (QStringList{"A", "B", "P1"}));

        // The key acts on the selection, so A is selected first. It reaches the novel's trash
        // before keyClick() returns.
        column.setSelectedSheetIDs({library.a->id()});
        QTest::keyClick(column.treeView(), Qt::Key_Delete);
        QCOMPARE(library.novel->trash().size(), 1);

        column.setSidebarSelection(SidebarSelection::library(LibraryScope::trash));
        QCOMPARE(column.trashCountLabel()->text(), QStringLiteral("1 sheet"));
        QVERIFY(column.emptyTrashButton()->isEnabled());
        column.emptyTrash();
        QCOMPARE(asked.last(), QStringLiteral("Empty the Trash?"));
        // The project's trash is empty at once, while the footer follows later and is polled. The
        // count also changes form, from 1 sheet to 0 sheets.
        QVERIFY(library.novel->trash().isEmpty());
        QTRY_COMPARE(column.trashCountLabel()->text(), QStringLiteral("0 sheets"));
        QVERIFY(!column.emptyTrashButton()->isEnabled());
    }

    // The merge reads the sheets' files: the window's flush delivers what the
    // editor still holds first.
    void aMergeTakesTheEditorsLastWordsFirst()
    {
        Library library;
        QWidget window;
        auto* context = new WindowContext(&window);
        int flushes = 0;
        // Writes new text to A's file as an editor would when flushed. A merge that read the file
        // earlier would get the opening text. A failed QVERIFY in here leaves the lambda only, not
        // the test.
        context->flushPendingEdit = [&] {
            ++flushes;
            QVERIFY(writeSheetFiles(*library.a, *library.novel, QStringLiteral("<p>Alpha, last words.</p>"), {}));
        };
        // The window passed here is the column's one link to the context above. Declared after the
        // window, the column is destroyed first.
        ContentListColumn column(*library.workspace, {}, &window);
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        column.setConfirm([](const QString&, const QString&, const QString&) { return true; });
        // Both sheets must be selected before the menu is built, since the entry's title counts
        // them.
        column.setSelectedSheetIDs({library.a->id(), library.b->id()});
        const QList<MenuEntry> menu = column.menuForRow(rowNamed(*column.treeView()->model(), "A"));
        findMenuEntry(menu, QStringLiteral("Merge 2 Sheets…"))->action();
        // Both originals end in the trash once the merge is through, so a size of 2 marks its end.
        QTRY_COMPARE(library.novel->trash().size(), 2);
        // One flush covers the whole merge, not one for each sheet.
        QCOMPARE(flushes, 1);
        // With A and B gone, the merged sheet comes first, ahead of P1 in its group.
        const SheetPtr merged = library.novel->allSheets().first();
        // Reads the text back from disk. A failed read gives an empty string, which then fails the
        // check below.
        const QString text = StrictUtf8::readFile(sheetFileURL(*merged, *library.novel)).value_or(QString());
        QVERIFY2(text.contains(QStringLiteral("last words")), qPrintable(text));
    }

    void dropsMoveIntoGroupsAndReorderUnderManual()
    {
        Library library;
        QStringList imported;
        // The column does not import by itself: it passes the paths to this action, which records
        // them here.
        ContentListColumn column(*library.workspace,
                                 {.importFiles = [&](const QStringList& files) { imported = files; }});
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        const QAbstractItemModel& model = *column.treeView()->model();

        std::unique_ptr<QMimeData> drag(BinderDragItem{BinderItemKind::sheet, library.b->id(), std::nullopt}.toMimeData());
        // A valid index with row -1 drops onto that row. B joins P1 inside Part, so the group has
        // 2 children, and it opens to show them.
        QVERIFY(column.drop(*drag, rowNamed(model, "Part"), {}, -1));
        QCOMPARE(library.part->children().size(), 2);
        QVERIFY(library.part->isExpanded());

        // Reorder: A dropped at the end of the top level.
        std::unique_ptr<QMimeData> dragA(BinderDragItem{BinderItemKind::sheet, library.a->id(), std::nullopt}.toMimeData());
        QVERIFY(column.drop(*dragA, {}, {}, -1));
        // B has already left for the group, so the top level goes from A, Part to Part, A.
        QCOMPARE(library.novel->items().last().id(), library.a->id());
        // Under another sort order nothing changes.
        column.setSortOrder(BinderSortOrder::Case::title);
        // Row 0 would put A first. The false return and A still being last show that the drop was
        // refused before it moved anything.
        QVERIFY(!column.drop(*dragA, {}, {}, 0));
        QCOMPARE(library.novel->items().last().id(), library.a->id());

        QMimeData files;
        // The web address is dropped and the two local paths keep their order. The files need not
        // exist, as the action only records the paths.
        files.setUrls({QUrl::fromLocalFile("/tmp/one.md"), QUrl("https://example.org"), QUrl::fromLocalFile("/tmp/two.txt")});
        QVERIFY(column.drop(files, {}, {}, -1));
        QCOMPARE(imported, (QStringList{"/tmp/one.md", "/tmp/two.txt"}));
        column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
        // Emptied so that paths from the drop above cannot pass for a new call. The whole library
        // is no single project to import into, so the drop is refused.
        imported.clear();
        QVERIFY(!column.drop(files, {}, {}, -1));
        QVERIFY(imported.isEmpty());
    }

    void filterChipAndItsReset()
    {
        Library library;
        // The filter matches the status by its id, done, while the chip shows the name, Done.
        library.b->setStatus(QStringLiteral("done"));
        ContentListColumn column(*library.workspace, {});
        column.resize(320, 500);
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        column.setStatusFilter(StatusFilter::status(QStringLiteral("done")));
        QVERIFY(column.filterChip()->isVisibleTo(&column));
        // The second label in the chip carries the status name, so a change to the chip's layout
        // has to keep that order.
        QCOMPARE(column.filterChip()->findChildren<QLabel*>().at(1)->text(), QStringLiteral("Done"));
        // A has another status and goes. Part goes too, as nothing inside it matches.
        QCOMPARE(rowTitles(*column.treeView()->model()), QStringList{"B"});
        column.grab().save(QDir::temp().filePath(QStringLiteral("tarnwicket-binder-filter.png")));

        // Moving to another project drops the filter, so a status picked for the novel cannot hide
        // the guide's sheets.
        column.setSidebarSelection(SidebarSelection::project(library.guide->id()));
        QCOMPARE(column.state().statusFilter, StatusFilter::all());
        QVERIFY(!column.filterChip()->isVisibleTo(&column));
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in this source
// file, so its moc output is included below.
QTEST_MAIN(ContentListColumnTest)
#include "ContentListColumnTest.moc"
