// Cancel in the Scrivener import dialog, as the X server delivers a writer's
// clicks and keys (XTest on a private display): pressed before Import, or
// while a large project is imported, the dialog closes and the library holds
// what it held before, with no folder left behind.
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "ScrivenerFixture.h"
#include "ScrivenerImportSheet.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

QPushButton* button(QWidget* sheet, const QString& text)
{
    for (QPushButton* candidate : sheet->findChildren<QPushButton*>()) {
        if (candidate->text() == text && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

QStringList projectTitles(const Walk& walk)
{
    QStringList titles;
    for (const ProjectPtr& project : walk.window().content().workspace().projects())
        titles.append(project->title());
    return titles;
}

QStringList libraryEntries()
{
    return QDir(WritersWalk::libraryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

enum class CancelBy { cancelBeforeImport, cancelWhileImporting, escapeWhileImporting };

}  // namespace

Q_DECLARE_METATYPE(CancelBy)

class ScrivenerCancelTest : public QObject {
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
    }

    void cancelLeavesNothing_data()
    {
        QTest::addColumn<CancelBy>("by");
        QTest::newRow("Cancel before Import") << CancelBy::cancelBeforeImport;
        // Clicked where the writer saw Cancel a moment before, at once after
        // Import: the window is still busy with the import's start.
        QTest::newRow("Cancel right after Import") << CancelBy::cancelWhileImporting;
        QTest::newRow("Escape right after Import") << CancelBy::escapeWhileImporting;
    }

    void cancelLeavesNothing()
    {
        QFETCH(CancelBy, by);
        QTemporaryDir source;
        // Enough sheets that the import takes over a second.
        const QString project = ScrivenerFixture::writeLargeProject(source.path(), 60, 50);
        { WalkLibrary library; library.addProject(u"Novel"_s); }
        Walk walk;
        const QStringList before = projectTitles(walk);
        const QStringList folders = libraryEntries();
        walk.window().openURL(project);
        ScrivenerImportSheet* sheet = WritersWalk::shown<ScrivenerImportSheet>(10000);
        QVERIFY(sheet);
        const QPointer<ScrivenerImportSheet> alive(sheet);
        bool closed = false;
        connect(sheet, &QDialog::finished, this, [&] { closed = true; });
        bool importStarted = false;
        connect(&sheet->model(), &ScrivenerImportModel::changed, this,
                [&] { importStarted = importStarted || alive->model().importing(); });
        QVERIFY(EventLoopWait::until([&] { return button(sheet, u"Import"_s) != nullptr; }, 90000));
        // The private display has no window manager to give a new window
        // the keyboard and bring it forward; a desktop's does.
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // Let the dialog take the size of what it shows.
        QVERIFY(EventLoopWait::until([&] { return sheet->height() == sheet->sizeHint().height(); }, 5000));
        QPushButton* cancel = button(sheet, u"Cancel"_s);
        QVERIFY(cancel);
        // Where the writer sees Cancel now, in screen coordinates.
        const QPoint cancelOnScreen = cancel->mapToGlobal(cancel->rect().center());

        if (by != CancelBy::cancelBeforeImport)
            XTestInput::click(button(sheet, u"Import"_s));
        if (by == CancelBy::escapeWhileImporting)
            XTestInput::press(Qt::Key_Escape);
        else
            XTestInput::click(sheet, sheet->mapFromGlobal(cancelOnScreen));

        QVERIFY2(EventLoopWait::until([&] { return closed; }, 60000),
                 qPrintable(u"the dialog stayed open, importing: %1"_s.arg(alive && alive->model().importing())));
        QCOMPARE(importStarted, by != CancelBy::cancelBeforeImport);
        // The dialog closes only once its import has ended; the reading
        // worker, stopped, may still be on its way out.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(projectTitles(walk), before);
        QCOMPARE(libraryEntries(), folders);
    }
};

QTEST_MAIN(ScrivenerCancelTest)
#include "ScrivenerCancelTest.moc"
