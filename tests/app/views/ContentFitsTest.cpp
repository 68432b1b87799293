// Windows and fields that hold their whole content where a writer looks at
// it: nothing scrolled away at the opening size, nothing drawn over its
// neighbour, in the running program.
#include "ContentListColumn.h"
#include "MainWindow.h"
#include "ProjectSheet.h"
#include "SearchResultsList.h"
#include "SidebarColumn.h"
#include "WritersWalk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// An ordinary laptop screen, less a desktop's top bar and a title bar.
constexpr QSize roomOnAnOrdinaryScreen(1366, 768 - 32 - 40);

// The tool button on screen inside `area` whose accessible name begins
// with `name`.
QToolButton* shownButton(QWidget* area, const QString& name)
{
    for (QToolButton* button : area->findChildren<QToolButton*>()) {
        // The match is a prefix and the first visible button wins, so a hidden button of the same
        // name is passed over. Callers must check for null.
        if (button->accessibleName().startsWith(name) && button->isVisible())
            return button;
    }
    return nullptr;
}

// `area` is in the widget's own coordinates. Only its corner is mapped and the size is kept, which
// makes rectangles from different widgets, even in different windows, comparable.
QRect onScreen(const QWidget* widget, const QRect& area)
{
    return QRect(widget->mapToGlobal(area.topLeft()), area.size());
}

}  // namespace

// Each test fills a library before it starts the walk, drives the real window with clicks and
// keys, then compares widget geometry once the expected content is on screen.
class ContentFitsTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
    void theNewProjectDialogShowsEveryTemplateWithoutScrolling()
    {
        WalkLibrary library;
        library.addProject(QStringLiteral("Novel"));
        Walk walk;
        QToolButton* newProject = shownButton(walk.window().sidebarColumn(), QStringLiteral("New Project"));
        QVERIFY(newProject);
        Walk::click(newProject);
        auto* sheet = WritersWalk::shown<ProjectSheet>();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The icon buttons are the form's last part to show.
        QTRY_VERIFY(shownButton(sheet, QStringLiteral("folder")));
        // Delivers layout requests still queued, so the scroll range and row positions read below
        // belong to the finished layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        WritersWalk::grab(sheet, QStringLiteral("new-project"));

        auto* form = sheet->findChild<QScrollArea*>();
        QVERIFY(form);
        // A maximum of 0 means the viewport is at least as tall as the form, so there is nothing
        // to scroll to.
        QCOMPARE(form->verticalScrollBar()->maximum(), 0);
        QList<QPushButton*> templates;
        for (QPushButton* button : form->widget()->findChildren<QPushButton*>()) {
            // Template rows are told from the form's other push buttons by this property being
            // set, whatever its value.
            if (button->property("templateID").isValid())
                templates.append(button);
        }
        // With no rows found, the loop below would pass without checking anything.
        QVERIFY(!templates.isEmpty());
        for (QPushButton* row : templates) {
            const QRect inViewport(row->mapTo(form->viewport(), QPoint(0, 0)), row->size());
            QVERIFY2(form->viewport()->rect().contains(inViewport), qPrintable(row->text()));
        }
        // The frame geometry counts the window's decorations too; the limit is 1366 × 696, as 768
        // - 32 - 40 = 696. The message gives the size without the frame.
        QVERIFY2(sheet->frameGeometry().width() <= roomOnAnOrdinaryScreen.width()
                     && sheet->frameGeometry().height() <= roomOnAnOrdinaryScreen.height(),
                 qPrintable(QStringLiteral("%1 × %2").arg(sheet->width()).arg(sheet->height())));
        sheet->reject();
    }

    void theSearchFieldLeavesTheFirstResultUncovered()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        // The typed word is in this sheet's title and body but only in the next one's body, and
        // two hits are expected.
        library.addSheet(novel, QStringLiteral("Lamplighter"), QStringLiteral("<p>The lamplighter waited.</p>"));
        library.addSheet(novel, QStringLiteral("Harbour"), QStringLiteral("<p>A lamplighter at the harbour.</p>"));
        Walk walk;
        SidebarColumn* sidebar = walk.window().sidebarColumn();
        Walk::click(sidebar->searchButton());
        QTRY_VERIFY(sidebar->searchField()->hasFocus());
        Walk::type(QStringLiteral("lamplighter"));
        auto* results = walk.window().listColumn()->findChild<SearchResultsList*>();
        QVERIFY(results);
        QTRY_VERIFY(results->isVisible() && results->hits().size() == 2);
        QTRY_VERIFY(results->model()->rowCount() == 2);
        // Saves a picture of the whole screen, only when the variable names a folder; the checks
        // don't depend on it.
        if (const QString folder = qEnvironmentVariable("TW_GRAB_FOLDER"); !folder.isEmpty())
            walk.window().screen()->grabWindow(0).save(folder + QStringLiteral("/search-typed.png"));

        // `visualRect` answers in viewport coordinates, so the viewport, not the list, is what
        // maps it to the screen.
        const QRect firstTitle = onScreen(results->viewport(), results->visualRect(results->model()->index(0, 0)));
        // An empty rectangle has no area to cover, so the overlap checks below would prove
        // nothing.
        QVERIFY(!firstTitle.isEmpty());
        QVERIFY(sidebar->searchField()->isVisible());
        // The field may sit in a container or a window of its own that is larger than itself, so
        // those are checked as well.
        for (const QWidget* piece : {static_cast<QWidget*>(sidebar->searchField()), sidebar->searchField()->window(),
                                     sidebar->searchField()->parentWidget()}) {
            // The main window holds the results and so always overlaps them; it turns up here when
            // the field is embedded in it.
            if (piece == &walk.window())
                continue;
            const QRect covers = onScreen(piece, piece->rect());
            QVERIFY2(!covers.intersects(firstTitle),
                     qPrintable(QStringLiteral("%1 over the first result at %2")
                                    .arg(QString::fromLatin1(piece->metaObject()->className()))
                                    .arg(firstTitle.top())));
        }
    }
};

QTEST_MAIN(ContentFitsTest)
#include "ContentFitsTest.moc"
