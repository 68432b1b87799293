// Windows and fields that hold their whole content where a writer looks at
// it: nothing scrolled away at the opening size, nothing drawn over its
// neighbour, in the running program.
#include "MainWindow.h"
#include "ProjectSheet.h"
#include "SidebarColumn.h"
#include "WritersWalk.h"

#include <QPushButton>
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
        if (button->accessibleName().startsWith(name) && button->isVisible())
            return button;
    }
    return nullptr;
}

}  // namespace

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        WritersWalk::grab(sheet, QStringLiteral("new-project"));

        auto* form = sheet->findChild<QScrollArea*>();
        QVERIFY(form);
        QCOMPARE(form->verticalScrollBar()->maximum(), 0);
        QList<QPushButton*> templates;
        for (QPushButton* button : form->widget()->findChildren<QPushButton*>()) {
            if (button->property("templateID").isValid())
                templates.append(button);
        }
        QVERIFY(!templates.isEmpty());
        for (QPushButton* row : templates) {
            const QRect inViewport(row->mapTo(form->viewport(), QPoint(0, 0)), row->size());
            QVERIFY2(form->viewport()->rect().contains(inViewport), qPrintable(row->text()));
        }
        QVERIFY2(sheet->frameGeometry().width() <= roomOnAnOrdinaryScreen.width()
                     && sheet->frameGeometry().height() <= roomOnAnOrdinaryScreen.height(),
                 qPrintable(QStringLiteral("%1 × %2").arg(sheet->width()).arg(sheet->height())));
        sheet->reject();
    }
};

QTEST_MAIN(ContentFitsTest)
#include "ContentFitsTest.moc"
