// The row a road selects for the writer (a new sheet, a duplicate, an
// import, a file handed over by a later launch) shows whole in the binder
// list once the window has painted, and a sheet a command chooses while the
// search shows has its hit current and in view; in the real window driven
// by input events.
#include "BinderItemModels.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "AutoNaming.h"
#include "EditorPathBar.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "SearchResultsList.h"
#include "SidebarColumn.h"
#include "TarnwicketApp.h"
#include "SingleInstance.h"
#include "UserDefaults.h"
#include "WritersWalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct NamingOff {
    NamingOff() { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false); }
    ~NamingOff() { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); }
};

QModelIndex rowOf(const QAbstractItemView& view, const QUuid& id)
{
    const QModelIndexList found = view.model()->match(view.model()->index(0, 0), BinderRoles::itemID, id, 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// Paints the list until painting changes no row's height any more: what a
// writer sees once the window has settled.
void settle(QAbstractItemView& view)
{
    QRect before;
    int scrolled = -1;
    for (int round = 0; round < 50; ++round) {
        view.viewport()->grab();
        QCoreApplication::processEvents();
        const QRect now = view.currentIndex().isValid() ? view.visualRect(view.currentIndex()) : QRect();
        if (now == before && view.verticalScrollBar()->value() == scrolled && round > 2)
            return;
        before = now;
        scrolled = view.verticalScrollBar()->value();
    }
}

// A project "Novel" of 54 acts and 54 verses ("Act 001" reads "Act 1
// begins." and a second paragraph, which shows as a second line once a row
// is painted); made before the walk starts. The sheets' ids by title.
QHash<QString, QUuid> writeNovel()
{
    QHash<QString, QUuid> ids;
    WalkLibrary library;
    const ProjectPtr novel = library.addProject(u"Novel"_s);
    for (const QString& kind : {u"Act"_s, u"Verse"_s}) {
        for (int i = 1; i <= 54; ++i) {
            const QString title = kind + u' ' + u"%1"_s.arg(i, 3, 10, QChar(u'0'));
            ids.insert(title, library
                                  .addSheet(novel, title,
                                            u"<p>%1 %2 begins.</p><p>Words follow the %3, and more words.</p>"_s.arg(
                                                kind, QString::number(i), kind.toLower()))
                                  ->id());
        }
    }
    return ids;
}

// Opens the button's menu with a click and answers it with keys, as a
// writer does in a menu longer than the screen; the item the keys landed
// on before the last key.
QString chooseWithKeys(QToolButton* button, const QList<Qt::Key>& keys)
{
    QString chosen;
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        answer.stop();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i == keys.size() - 1 && menu->activeAction())
                chosen = menu->activeAction()->text();
            QTest::keyClick(menu, keys[i]);
        }
        answered = true;
    });
    answer.start(20);
    Walk::click(button);
    EventLoopWait::until([&] { return answered; }, 5000);
    return chosen;
}

// How the writer gets a row selected, in a list of 108 sheets of two
// paragraphs each.
enum class Road { newSheet, newSheetSortedByTitle, duplicateAtTheBottom, importSeveral, handedOver };

// The last row the list shows whole.
QString lastRowShown(QAbstractItemView& view)
{
    settle(view);
    QString last;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0))))
            last = view.model()->index(row, 0).data().toString();
    return last;
}

// A markdown file of two paragraphs in the walk's home.
QString writeNote(const QString& name)
{
    const QString path = QDir(WritersWalk::home()).filePath(name + u".md"_s);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((u"# "_s + name + u"\n\nBrought in from outside.\n"_s).toUtf8());
    return path;
}

}  // namespace

Q_DECLARE_METATYPE(Road)

class SelectedRowInViewTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
    void theSelectedRowShowsInTheList_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("Ctrl+N, the new sheet at the end") << Road::newSheet;
        QTest::newRow("Ctrl+N, sorted by title") << Road::newSheetSortedByTitle;
        QTest::newRow("Ctrl+D on the last row shown") << Road::duplicateAtTheBottom;
        QTest::newRow("File > Import, two files, sorted by title") << Road::importSeveral;
        QTest::newRow("a file handed over by a later launch, sorted by title") << Road::handedOver;
    }

    void theSelectedRowShowsInTheList()
    {
        QFETCH(Road, road);
        const NamingOff naming;
        writeNovel();
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        if (road == Road::newSheetSortedByTitle || road == Road::importSeveral || road == Road::handedOver) {
            QVERIFY(Walk::chooseButtonMenuItem(walk.window().listColumn()->sortButton(), u"Title"_s));
            // The menu had the keyboard; the window has it back.
            QApplication::setActiveWindow(&walk.window());
        }
        QAbstractItemView* list = walk.listView();
        const bool atTheBottom = road == Road::duplicateAtTheBottom;
        walk.clickListRow(atTheBottom ? lastRowShown(*list) : u"Act 001"_s);
        QVERIFY(walk.readyEditor());
        settle(*list);
        const QSet<QUuid> before = walk.window().content().selectedSheetIDs();

        std::unique_ptr<SingleInstance> running;
        switch (road) {
        case Road::newSheet:
        case Road::newSheetSortedByTitle:
            Walk::press(QKeySequence(u"Ctrl+N"_s));
            break;
        case Road::duplicateAtTheBottom:
            Walk::press(QKeySequence(u"Ctrl+D"_s));
            break;
        case Road::importSeveral: {
            // "Ship" and "Road" sort between the acts and the verses.
            const QStringList files{writeNote(u"Ship"_s), writeNote(u"Road"_s)};
            // The desktop's panel, answered as a writer would once it shows.
            QTimer answer;
            connect(&answer, &QTimer::timeout, &answer, [&answer, files] {
                auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (panel && panel->isVisible()) {
                    answer.stop();
                    // Typed into the name field and confirmed with the button, as a
                    // writer does: the panel's folder list fills in later, so
                    // choosing by selection would depend on how far it got.
                    panel->setDirectory(WritersWalk::home());
                    auto* name = panel->findChild<QLineEdit*>(u"fileNameEdit"_s);
                    auto* buttons = panel->findChild<QDialogButtonBox*>(u"buttonBox"_s);
                    QVERIFY(name && buttons);
                    name->setText(u"\"%1\" \"%2\""_s.arg(QFileInfo(files[0]).fileName(), QFileInfo(files[1]).fileName()));
                    QPushButton* open = buttons->button(QDialogButtonBox::Open);
                    QVERIFY(open && open->isEnabled());
                    QTest::mouseClick(open, Qt::LeftButton);
                }
            });
            answer.start(20);
            Walk::press(QKeySequence(u"Ctrl+Shift+I"_s));
            QApplication::setActiveWindow(&walk.window());
            break;
        }
        case Road::handedOver: {
            const QString name = QDir(WritersWalk::home()).filePath(u"instance"_s);
            running = std::make_unique<SingleInstance>(name);
            QVERIFY(running->listen());
            connect(running.get(), &SingleInstance::filesOpened, &walk.app(), &TarnwicketApp::openFiles);
            QVERIFY(SingleInstance(name).sendToRunningCopy({writeNote(u"Ship"_s)}));
            break;
        }
        }

        QVERIFY(EventLoopWait::until(
            [&] {
                const QSet<QUuid> now = walk.window().content().selectedSheetIDs();
                return !now.isEmpty() && now != before && rowOf(*list, *now.cbegin()).isValid();
            },
            20000));
        // Of several, the first in the list.
        QModelIndex row;
        for (const QUuid& id : walk.window().content().selectedSheetIDs()) {
            const QModelIndex found = rowOf(*list, id);
            if (!row.isValid() || list->visualRect(found).top() < list->visualRect(row).top())
                row = found;
        }
        settle(*list);
        QVERIFY(list->selectionModel()->isSelected(row));
        QVERIFY2(list->viewport()->rect().contains(list->visualRect(row)),
                 qPrintable(u"the row of “%1” lies at %2–%3, the list shows 0–%4"_s.arg(row.data().toString())
                                .arg(list->visualRect(row).top())
                                .arg(list->visualRect(row).bottom())
                                .arg(list->viewport()->height())));
    }

    // With the search showing a hit for every sheet, a sheet chosen from the
    // path bar's menu has its hit highlighted, current (the keys go on from
    // there) and scrolled into view, far below where the list was.
    void aHitACommandChoosesIsTheCurrentRowInView()
    {
        const QHash<QString, QUuid> sheets = writeNovel();
        Walk walk;
        SidebarColumn* sidebar = walk.window().sidebarColumn();
        Walk::click(sidebar->searchButton());
        QTRY_VERIFY(sidebar->searchField()->hasFocus());
        Walk::type(u"begins"_s);
        SearchResultsList* hits = walk.window().listColumn()->searchList();
        QTRY_VERIFY(hits->isVisible() && hits->hits().size() == sheets.size());
        settle(*hits);
        // The first hit, clicked, opens its sheet in the editor.
        Walk::click(hits->viewport(), hits->visualRect(hits->model()->index(0, 0)).center());
        QToolButton* others = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                EditorView* editor = walk.window().detail().editorView();
                others = nullptr;
                for (QToolButton* button : editor ? editor->pathBar()->findChildren<QToolButton*>()
                                                  : QList<QToolButton*>()) {
                    if (button->isVisible() && button->menu() && button->text().startsWith(u"Act 1 begins."_s))
                        others = button;
                }
                return others != nullptr;
            },
            20000));

        // The path bar's menu of the sheets beside it: up from the bottom to
        // the verse before the last.
        QCOMPARE(chooseWithKeys(others, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}), u"Verse 53 begins."_s);
        QTRY_COMPARE(walk.window().content().selectedSheetIDs(), QSet<QUuid>{sheets.value(u"Verse 053"_s)});
        const QModelIndexList selected = hits->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        const QModelIndex row = selected.first();
        QCOMPARE(hits->hits().at(row.row()).sheet->id(), sheets.value(u"Verse 053"_s));
        settle(*hits);
        QCOMPARE(hits->currentIndex(), row);
        // Whole from top to bottom; across, a hit takes the list's width.
        const QRect shown = hits->visualRect(row);
        QVERIFY2(shown.top() >= 0 && shown.bottom() < hits->viewport()->height(),
                 qPrintable(u"the hit lies at %1–%2, the list shows 0–%3"_s.arg(shown.top())
                                .arg(shown.bottom())
                                .arg(hits->viewport()->height())));
    }
};

QTEST_MAIN(SelectedRowInViewTest)
#include "SelectedRowInViewTest.moc"
