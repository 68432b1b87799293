// The row a road selects for the writer (a new sheet, a duplicate, an
// import, a file handed over by a later launch) shows whole in the binder
// list once the window has painted, in the real window driven by input
// events.
#include "BinderItemModels.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "AutoNaming.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "SearchResultsList.h"
#include "TarnwicketApp.h"
#include "SingleInstance.h"
#include "UserDefaults.h"
#include "WritersWalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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

// How the writer gets a row selected, in a list of 108 sheets of two
// paragraphs each (the second shows as a second line once a row is painted).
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
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            for (int i = 1; i <= 54; ++i)
                library.addSheet(novel, u"Act %1"_s.arg(i, 3, 10, QChar(u'0')),
                                 u"<p>Act %1 begins.</p><p>Words follow the act, and more words.</p>"_s.arg(i));
            for (int i = 1; i <= 54; ++i)
                library.addSheet(novel, u"Verse %1"_s.arg(i, 3, 10, QChar(u'0')),
                                 u"<p>Verse %1 begins.</p><p>Words follow the verse, and more words.</p>"_s.arg(i));
        }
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
                    panel->setDirectory(WritersWalk::home());
                    panel->selectFile(u"\"%1\" \"%2\""_s.arg(files[0], files[1]));
                    static_cast<QDialog*>(panel)->done(QDialog::Accepted);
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
};

QTEST_MAIN(SelectedRowInViewTest)
#include "SelectedRowInViewTest.moc"
