// The binder list while the writer works: a change to one sheet repaints
// and measures that sheet's row alone, unless it moves, hides or shows the
// row; the selection stays, later changes are still heard, and search keys
// touch only the hits.
#include "BinderItemModels.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "IndexCards.h"
#include "SearchResultsList.h"
#include "TemporaryLibrary.h"
#include "WorkspaceModels.h"

#include <QMenu>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The base builds the temporary folder and the workspace first, and the members then follow in the
// order they are declared: the project before the sheets appended to it, so B, D and F stand in it
// in that order. P1 is made straight from the factory, without sheet(), so no file is written for
// it here. The project joins the workspace last, once its content is complete.
struct Library : TemporaryLibrary {
    ProjectPtr novel = project(QStringLiteral("Novel"));
    SheetPtr b = sheet(novel, QStringLiteral("B"), QStringLiteral("<p>Bravo.</p>"));
    SheetPtr d = sheet(novel, QStringLiteral("D"), QStringLiteral("<p>Delta.</p>"));
    SheetPtr f = sheet(novel, QStringLiteral("F"), QStringLiteral("<p>Foxtrot.</p>"));
    GroupPtr part = ModelFactories::group(QStringLiteral("Part"));
    SheetPtr p1 = ModelFactories::sheet(QStringLiteral("P1"));

    Library()
    {
        part->setIsExpanded(true);
        novel->appendItem(BinderItem(part));
        part->setChildren({BinderItem(p1)});
        workspace->appendProject(novel);
    }
};

// Called after a change and before rows, sizes or the selection are read, since the list does not
// answer within the setter call itself.
void settle()
{
    // The list and its tree each hear the model on the next turn of the loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Walks column 0 depth first, each parent's title ahead of its children's. The result is flat, so
// nesting shows only as order: the plain library reads B, D, F, Part, P1, with P1 inside Part.
QStringList rowTitles(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        titles.append(index.data().toString());
        titles.append(rowTitles(model, index));
    }
    return titles;
}

// Reads the view's own selection, which can be empty while the column still holds a selected sheet
// id. The order is the selection model's, so the callers compare one title at most.
QStringList selectedTitles(const QAbstractItemView& view)
{
    QStringList titles;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        titles.append(index.data().toString());
    return titles;
}

// What a model said after a change: the rows it repainted, by title, and
// whether it rebuilt or moved any.
struct ModelRecord {
    // Kept in the order the signals came, repeats included. A test that only cares which rows were
    // repainted removes the duplicates first.
    QStringList repainted;
    bool rebuilt = false;

    // The connections hold this record's address and last as long as the model, not the record. So
    // a record must stay where it was built, and the model must not change once the record is
    // gone. Recording starts here: earlier changes are not seen.
    explicit ModelRecord(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& top, const QModelIndex& bottom) {
                             // One signal can cover a run of rows. The titles are read when the
                             // signal arrives, after the change, so a sheet renamed from D to E is
                             // recorded as "E".
                             for (int row = top.row(); row <= bottom.row(); ++row)
                                 repainted.append(top.siblingAtRow(row).data().toString());
                         });
        // A reset, a new layout and a move all count as a rebuild. Plain insertions and removals
        // do not set the flag.
        const auto rebuild = [this] { rebuilt = true; };
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, rebuild);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, rebuild);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, rebuild);
    }
};

// Sizes and paints through the list's own delegate, noting each row it is
// asked to measure.
class MeasuringDelegate final : public QStyledItemDelegate {
public:
    // The parent owns this delegate, but the inner one is only borrowed. Setting a new delegate on
    // a view does not delete the old one, so the inner one is still there to be called.
    MeasuringDelegate(QAbstractItemDelegate* inner, QObject* parent) : QStyledItemDelegate(parent), m_inner(inner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Noted at each call, so a row measured twice stands here twice. The inner delegate still
        // gives the size, and the heights stay those of the real list.
        measured.append(index.data().toString());
        return m_inner->sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_inner->paint(painter, option, index);
    }

    // Mutable because sizeHint() is const, as the base class requires. Tests clear it just before
    // the step they want to watch.
    mutable QStringList measured;

private:
    QAbstractItemDelegate* m_inner;
};

// Picks what a test looks at: the project's tree through treeView(), or the whole library's flat
// list through flatView(). The sidebar selection has to match, so the tests choose both from the
// same value.
enum class Shown { projectTree, allSheets };

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the table for the test
// of the same name, which then runs once per row. Each run builds its own library and column, so
// no change carries over into the next.
class ListFollowsSheetsTest : public QObject {
    Q_OBJECT

private slots:
    void aSheetChangeRepaintsItsRowAlone_data()
    {
        using Change = std::function<void(Library&)>;
        // The types here must be the ones QFETCH names in the test, or the fetch fails. The change
        // is a function of the library because the library does not exist yet: the test builds a
        // fresh one for each row and then applies the change to it.
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("status");  // the filter, when set
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("repainted");  // empty: the rows are rebuilt
        QTest::addColumn<QStringList>("rows");

        // A word count is not what any of the rows using it sorts or filters by, so D must keep
        // its place and only be repainted.
        const Change count = [](Library& l) { l.d->setWordCount(250); };
        QTest::newRow("tree, a count") << Shown::projectTree << "Manual" << "" << count << QStringList{"D"}
                                       << QStringList{"B", "D", "F", "Part", "P1"};
        QTest::newRow("tree, a count in a group")
            << Shown::projectTree << "Manual" << "" << Change([](Library& l) { l.p1->setWordCount(9); })
            << QStringList{"P1"} << QStringList{"B", "D", "F", "Part", "P1"};
        // E still falls between B and F, so the row is repainted where it stands.
        QTest::newRow("tree by title, a title that keeps its place")
            << Shown::projectTree << "Title" << "" << Change([](Library& l) { l.d->setTitle("E"); })
            << QStringList{"E"} << QStringList{"B", "E", "F", "Part", "P1"};
        // Z sorts behind Part, and groups are sorted among the sheets. P1 is listed before Z only
        // because it is inside Part.
        QTest::newRow("tree by title, a title that moves")
            << Shown::projectTree << "Title" << "" << Change([](Library& l) { l.d->setTitle("Z"); }) << QStringList{}
            << QStringList{"B", "F", "Part", "P1", "Z"};
        // A tie is not a move: D, now also called B, stays behind the first B, and the rows are
        // not rebuilt.
        QTest::newRow("tree by title, a title equal to its neighbour's")
            << Shown::projectTree << "Title" << "" << Change([](Library& l) { l.d->setTitle("B"); }) << QStringList{"B"}
            << QStringList{"B", "B", "F", "Part", "P1"};
        // B starts as the newest at day + 3 and goes to day + 5, so it is still first, ahead of D
        // at day + 2.
        QTest::newRow("tree by date, the newest stays first")
            << Shown::projectTree << "Date Modified" << ""
            << Change([](Library& l) { l.b->setLastModifiedDate(l.b->lastModifiedDate().addDays(2)); })
            << QStringList{"B"} << QStringList{"B", "D", "F", "Part", "P1"};
        // F goes from day + 1 to day + 6, three days past B, and so jumps from third place to
        // first.
        QTest::newRow("tree by date, an older one comes first")
            << Shown::projectTree << "Date Modified" << ""
            << Change([](Library& l) { l.f->setLastModifiedDate(l.b->lastModifiedDate().addDays(3)); })
            << QStringList{} << QStringList{"F", "B", "D", "Part", "P1"};
        // D is the selected sheet, so this row also checks that the column keeps its id while the
        // view has no row left to select. Part stays because P1 inside it is done.
        QTest::newRow("filtered tree, a sheet that leaves it")
            << Shown::projectTree << "Manual" << "done" << Change([](Library& l) { l.d->setStatus(std::nullopt); })
            << QStringList{} << QStringList{"B", "Part", "P1"};
        QTest::newRow("filtered tree, a sheet that joins it")
            << Shown::projectTree << "Manual" << "done" << Change([](Library& l) { l.f->setStatus("done"); })
            << QStringList{} << QStringList{"B", "D", "F", "Part", "P1"};
        QTest::newRow("filtered tree, a count")
            << Shown::projectTree << "Manual" << "done" << count << QStringList{"D"}
            << QStringList{"B", "D", "Part", "P1"};
        // The flat list holds sheets only: Part has no row, and P1 stands among the others.
        QTest::newRow("all sheets, a count") << Shown::allSheets << "Manual" << "" << count << QStringList{"D"}
                                             << QStringList{"B", "D", "F", "P1"};
        QTest::newRow("all sheets, a title that keeps its place")
            << Shown::allSheets << "Manual" << "" << Change([](Library& l) { l.d->setTitle("E"); })
            << QStringList{"E"} << QStringList{"B", "E", "F", "P1"};
        // The sort order is Manual, yet the flat list is expected by title: B renamed to Q goes
        // from first to last, behind P1.
        QTest::newRow("all sheets, a title that moves")
            << Shown::allSheets << "Manual" << "" << Change([](Library& l) { l.b->setTitle("Q"); }) << QStringList{}
            << QStringList{"D", "F", "P1", "Q"};
        QTest::newRow("all sheets filtered, a sheet that leaves it")
            << Shown::allSheets << "Manual" << "done" << Change([](Library& l) { l.b->setStatus(std::nullopt); })
            << QStringList{} << QStringList{"D", "P1"};
    }

    void aSheetChangeRepaintsItsRowAlone()
    {
        QFETCH(Shown, shown);
        QFETCH(QString, sort);
        QFETCH(QString, status);
        QFETCH(std::function<void(Library&)>, change);
        QFETCH(QStringList, repainted);
        QFETCH(QStringList, rows);

        Library library;
        // Dates one day apart, the first sheet newest; half the sheets done.
        const QDateTime day = QDateTime::currentDateTimeUtc().addDays(-10);
        // Day lies ten days back, so B gets day + 3, D day + 2, F day + 1 and P1 day itself. Even
        // the latest date the table sets, day + 6 for F, is still in the past.
        for (const auto& [sheet, days] : {std::pair{library.b, 3}, {library.d, 2}, {library.f, 1}, {library.p1, 0}})
            sheet->setLastModifiedDate(day.addDays(days));
        // Older than all the sheets, so Part comes last at the top level when sorting by date.
        library.part->setLastModifiedDate(day.addDays(-1));
        // F is left out, so the "done" filter starts with B, D, Part and P1, which gives the table
        // one sheet that can leave and one that can join.
        library.b->setStatus(QStringLiteral("done"));
        library.d->setStatus(QStringLiteral("done"));
        library.p1->setStatus(QStringLiteral("done"));

        ContentListColumn column(*library.workspace, {});
        column.resize(320, 600);
        column.setSidebarSelection(shown == Shown::projectTree ? SidebarSelection::project(library.novel->id())
                                                               : SidebarSelection::library(LibraryScope::all));
        // The result is dereferenced unchecked, so the table may only use names that
        // fromRawValue() knows.
        column.setSortOrder(*BinderSortOrder::fromRawValue(sort));
        if (!status.isEmpty())
            column.setStatusFilter(StatusFilter::status(status));
        column.setSelectedSheetIDs({library.d->id()});
        column.show();
        // The column's own first updates must be over before the record starts, or they would
        // count as the answer to the change.
        settle();
        BinderTreeView* view = shown == Shown::projectTree ? column.treeView() : column.flatView();
        ModelRecord record(*view->model());

        change(library);
        settle();

        QCOMPARE(rowTitles(*view->model()), rows);
        // An empty list in the table stands for a rebuild, and then what was repainted besides is
        // not checked.
        if (repainted.isEmpty()) {
            QVERIFY(record.rebuilt);
        } else {
            QVERIFY(!record.rebuilt);
            // The same row may be announced more than once for one change; what matters is that no
            // other row is.
            record.repainted.removeDuplicates();
            QCOMPARE(record.repainted, repainted);
        }
        // The selection holds whatever became of the rows.
        QCOMPARE(column.selectedSheetIDs(), QSet<QUuid>{library.d->id()});
        // The title is read after the change, so a renamed D is looked for under its new name. If
        // the filter has dropped its row, nothing may be selected in the view.
        const QStringList selected = rows.contains(library.d->title()) ? QStringList{library.d->title()} : QStringList{};
        QCOMPARE(selectedTitles(*view), selected);
    }

    // The tree measures the changed row again, and only that one; the row
    // grows when its sheet gains a line of tags.
    void theChangedRowAloneIsMeasured()
    {
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.resize(320, 600);
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        BinderTreeView* view = column.treeView();
        // The view does not take ownership of a delegate set on it, so the view is also made its
        // parent and deletes it in the end.
        auto& measuring = *new MeasuringDelegate(view->itemDelegate(), view);
        view->setItemDelegate(&measuring);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        settle();
        // Row 1 is D, behind B. The index is a plain one that the model does not update, so it
        // stays good only because neither change below moves or rebuilds the rows.
        const QModelIndex d = view->model()->index(1, 0);
        QCOMPARE(d.data().toString(), QStringLiteral("D"));
        const int height = view->visualRect(d).height();

        // Forgets what was measured while the list was first laid out, so that only the answer to
        // the next change is counted.
        measuring.measured.clear();
        library.d->setWordCount(250);
        settle();
        measuring.measured.removeDuplicates();
        QCOMPARE(measuring.measured, QStringList{"D"});
        QCOMPARE(view->visualRect(d).height(), height);

        measuring.measured.clear();
        library.d->setTags({QStringLiteral("draft")});
        settle();
        measuring.measured.removeDuplicates();
        QCOMPARE(measuring.measured, QStringList{"D"});
        QVERIFY(view->visualRect(d).height() > height);
    }

    // Back from a search, All Sheets measures again the rows of the sheets
    // that changed during it, and only those: the others are as they were.
    void aListBackFromSearchMeasuresOnlyWhatChanged()
    {
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.resize(320, 600);
        column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
        BinderTreeView* view = column.flatView();
        auto& measuring = *new MeasuringDelegate(view->itemDelegate(), view);
        view->setItemDelegate(&measuring);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        settle();
        // Looks the row up afresh at each call instead of keeping an index across the search. A
        // title that is not found gives an invalid index.
        const auto rowOf = [&](const QString& title) {
            return view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly).value(0);
        };
        const int height = view->visualRect(rowOf(QStringLiteral("D"))).height();

        column.setSearchText(QStringLiteral("delta"));
        // The hits arrive later, so the test waits for them. Only D's text, "Delta.", contains the
        // word.
        QTRY_COMPARE(column.searchList()->hits().size(), 1);
        // D changes while the hits are shown in place of the flat list, so its row there has to be
        // measured on the way back.
        library.d->setTags({QStringLiteral("draft")});
        settle();
        // Cleared after settling, so that anything measured during the search does not pass for
        // work done on the return.
        measuring.measured.clear();
        column.setSearchText(QString());
        QCOMPARE(column.content(), BinderColumn::Content::flat);
        settle();
        measuring.measured.removeDuplicates();
        QCOMPARE(measuring.measured, QStringList{"D"});
        QVERIFY(view->visualRect(rowOf(QStringLiteral("D"))).height() > height);
    }

    // Back from a search, All Sheets keeps its rows unless a sheet changed
    // meanwhile in a way that moves its row: it gathers and sorts the
    // library again only then.
    void aListBackFromSearchKeepsItsRows_data()
    {
        using Change = std::function<void(Library&)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("rows");
        // How far IndexCards::libraryWalks() rises on the way back: 0 when the rows are kept, 1
        // when they are gathered again.
        QTest::addColumn<qint64>("walks");
        QTest::addColumn<QStringList>("repainted");
        const QStringList rows{"B", "D", "F", "P1"};
        QTest::newRow("nothing") << Change([](Library&) {}) << rows << qint64(0) << QStringList{};
        QTest::newRow("a tag") << Change([](Library& l) { l.d->setTags({QStringLiteral("draft")}); }) << rows
                               << qint64(0) << QStringList{"D"};
        // A sorts ahead of B, so D's row goes from second to first. That takes one walk and a
        // rebuild, hence no single repaint is expected.
        QTest::newRow("a title that moves the row") << Change([](Library& l) { l.d->setTitle(QStringLiteral("A")); })
                                                    << QStringList{"A", "B", "F", "P1"} << qint64(1) << QStringList{};
    }

    void aListBackFromSearchKeepsItsRows()
    {
        QFETCH(std::function<void(Library&)>, change);
        QFETCH(QStringList, rows);
        QFETCH(qint64, walks);
        QFETCH(QStringList, repainted);
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
        const QAbstractItemModel& model = *column.flatView()->model();
        // Read without settling: the flat list is filled as soon as the sidebar selection is set,
        // even though the column is never shown here.
        QCOMPARE(rowTitles(model), (QStringList{"B", "D", "F", "P1"}));
        column.setSearchText(QStringLiteral("delta"));
        QTRY_COMPARE(column.searchList()->hits().size(), 1);
        change(library);
        settle();

        // Started only after the change has settled, so it catches just what the return from the
        // search does.
        ModelRecord record(*column.flatView()->model());
        // The counter runs on through the whole program, so only the difference counts.
        const qint64 walksBefore = IndexCards::libraryWalks();
        column.setSearchText(QString());
        settle();
        QCOMPARE(column.content(), BinderColumn::Content::flat);
        QCOMPARE(rowTitles(model), rows);
        QCOMPARE(IndexCards::libraryWalks() - walksBefore, walks);
        // A walk and a rebuild go together: neither may happen without the other. The repaints
        // below are compared with duplicates kept, so D must be repainted exactly once.
        QCOMPARE(record.rebuilt, walks > 0);
        QCOMPARE(record.repainted, repainted);
    }

    // After a change only sheets heard, the list still hears all: a new
    // sheet, then that sheet's own change.
    void laterChangesAreStillHeard()
    {
        for (const Shown shown : {Shown::projectTree, Shown::allSheets}) {
            Library library;
            ContentListColumn column(*library.workspace, {});
            column.setSidebarSelection(shown == Shown::projectTree ? SidebarSelection::project(library.novel->id())
                                                                   : SidebarSelection::library(LibraryScope::all));
            const QAbstractItemModel& model =
                *(shown == Shown::projectTree ? column.treeView() : column.flatView())->model();
            library.d->setWordCount(250);
            settle();
            // Appended to the project while the column is already listening, which has to bring in
            // a new row.
            const SheetPtr g = library.sheet(library.novel, QStringLiteral("G"), QStringLiteral("<p>Golf.</p>"));
            settle();
            QVERIFY(rowTitles(model).contains("G"));
            // The new sheet was not there when the column was set up, so this is heard only if the
            // list began to follow it when it came in. G must also be gone, which shows that its
            // row was renamed and not added twice.
            g->setTitle(QStringLiteral("H"));
            settle();
            QVERIFY(rowTitles(model).contains("H"));
            QVERIFY(!rowTitles(model).contains("G"));
        }
    }

    // Keys that only change the search's text change its hits and nothing
    // else the column shows; clearing it brings the list back as it was.
    void searchKeysTouchOnlyTheHits()
    {
        Library library;
        ContentListColumn column(*library.workspace, {});
        column.setSidebarSelection(SidebarSelection::project(library.novel->id()));
        column.setSelectedSheetIDs({library.d->id()});
        column.setSearchText(QStringLiteral("de"));
        QCOMPARE(column.content(), BinderColumn::Content::search);
        QTRY_COMPARE(column.searchList()->hits().size(), 1);
        // The menus are compared by address below: a menu built anew for a key would be another
        // object, even with the same entries.
        const QMenu* sortMenu = column.sortButton()->menu();
        const QMenu* filterMenu = column.filterButton()->menu();
        // Started once the search is showing, so it covers the four texts below and the return to
        // the tree.
        ModelRecord tree(*column.treeView()->model());

        // Each text with the titles it must find. "delx" is long enough to search but matches
        // nothing, while "x" ends the search.
        const QList<std::pair<QString, QStringList>> keys{{"del", {"D"}}, {"delt", {"D"}}, {"delx", {}}, {"x", {}}};
        for (const auto& [text, found] : keys) {
            column.setSearchText(text);
            QTRY_COMPARE_WITH_TIMEOUT(column.searchList()->hits().size(), found.size(), 5000);
            for (qsizetype i = 0; i < found.size(); ++i)
                QCOMPARE(column.searchList()->hits().at(i).sheet->title(), found[i]);
            // Does not hold for "x", the last text, which has already brought the tree back.
            if (column.content() == BinderColumn::Content::search) {
                QVERIFY(column.sortButton()->menu() == sortMenu);
                QVERIFY(column.filterButton()->menu() == filterMenu);
            }
        }
        // One letter searches nothing: the project's tree is back, its selection kept.
        QCOMPARE(column.content(), BinderColumn::Content::tree);
        QCOMPARE(column.title(), QStringLiteral("Novel"));
        QCOMPARE(selectedTitles(*column.treeView()), QStringList{"D"});
        QVERIFY(tree.repainted.isEmpty());
        QVERIFY(!tree.rebuilt);
    }
};

// Defines main(), which creates the application object and runs the slots. The include below it is
// needed because a class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(ListFollowsSheetsTest)
#include "ListFollowsSheetsTest.moc"
