/*
 * Drives the import dialog as a user would, over a small project written to a temporary folder,
 * and checks both the window and what ends up in the library. Reading and importing go on in the
 * background, so the tests wait for a model phase, a signal or the global thread pool before they
 * look at results. Each test opens a workspace in a folder of its own, while the temporary folder
 * and the user defaults are shared by the whole class. The cases cover a finished import, an
 * unreadable project, Escape during reading, and Cancel at the two most delicate moments of
 * placing the new project.
 */
#include "ScrivenerImportSheet.h"

#include "EventLoopWait.h"
#include "ScopedEnvironment.h"
#include "ScrivenerFixture.h"
#include "StagedFolder.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QThreadPool>

using Phase = ScrivenerImportModel::Phase;

class ScrivenerImportSheetTest : public QObject {
    Q_OBJECT

private:
    // Writes the same files on each call, so the tests that use it can share one folder. Four
    // items have a content.rtf: two drafts, one research text and one text in the trash. The PDF
    // item has an entry in the binder but no data file.
    QString writeProject()
    {
        using ScrivenerFixture::item;
        const QString folder = m_temporary.filePath("Novel.scriv");
        ScrivenerFixture::writeFiles(folder, {
            {"Novel.scrivx", ScrivenerFixture::binder(
                item("UUID=\"D\" Type=\"DraftFolder\"", "<Title>Draft</Title><Children>"
                     + item("UUID=\"A\"", "<Title>Arrival</Title>") + item("UUID=\"B\"", "<Title>Departure</Title>")
                     + "</Children>")
                + item("UUID=\"R\" Type=\"ResearchFolder\"", "<Title>Research</Title><Children>"
                       + item("UUID=\"I\"", "<Title>Idea</Title>") + item("UUID=\"P\" Type=\"PDF\"", "<Title>Map</Title>")
                       + "</Children>")
                + item("UUID=\"X\" Type=\"TrashFolder\"", "<Title>Trash</Title><Children>"
                       + item("UUID=\"O\"", "<Title>Old</Title>") + "</Children>"))},
            {"Files/Data/A/content.rtf", ScrivenerFixture::rtf("The train came in late\\{\\\\Scrv_fn=as always\\\\end_Scrv_fn\\}.")},
            {"Files/Data/B/content.rtf", ScrivenerFixture::rtf("And left early.")},
            {"Files/Data/I/content.rtf", ScrivenerFixture::rtf("A thought.")},
            {"Files/Data/O/content.rtf", ScrivenerFixture::rtf("Gone.")},
        });
        return folder;
    }

    // Matches the whole text and finds hidden buttons too, which lets callers check isVisible() on
    // the result. Gives nullptr when no button has that text.
    static QPushButton* button(QWidget& sheet, const QString& text)
    {
        for (QPushButton* candidate : sheet.findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    // Must stay the first member: the two below take their paths from it while they are
    // constructed, and it is destroyed after them.
    QTemporaryDir m_temporary;
    ScopedEnvironment m_tmpdir{"TMPDIR", m_temporary.filePath("tmp")};
    UserDefaults m_defaults{m_temporary.filePath("defaults.json")};

private slots:
    void initTestCase()
    {
        // TMPDIR has pointed at this folder since construction, but it only exists from here on.
        QDir().mkpath(m_temporary.filePath("tmp"));
        UserDefaults::setStandard(&m_defaults);
    }
    // The standard defaults point at a member of this object, so they are let go before it is
    // destroyed.
    void cleanupTestCase() { UserDefaults::setStandard(nullptr); }

    void readyThenImport()
    {
        const WorkspacePtr workspace = Workspace::create(m_temporary.filePath("Library"));
        ScrivenerImportSheet sheet(writeProject(), *workspace, {});
        sheet.show();
        QCOMPARE(sheet.width(), ScrivenerImportSheet::sheetWidth);
        QVERIFY(EventLoopWait::until([&] { return sheet.model().phase() == Phase::ready; }, 10000));
        // Handles the events still queued, so that the picture shows the ready state.
        QTest::qWait(0);
        sheet.grab().save("/tmp/scrivener-import-ready.png");

        QLineEdit* name = sheet.findChild<QLineEdit*>();
        QVERIFY(name);
        QCOMPARE(name->text(), QString("Novel"));
        const QList<QCheckBox*> toggles = sheet.findChildren<QCheckBox*>();
        // The checks below go by index, so they depend on the order in which the dialog creates
        // its check boxes.
        QCOMPARE(toggles.size(), 3);
        QVERIFY(!toggles[0]->isEnabled());
        QVERIFY(toggles[1]->isChecked());
        QVERIFY(!toggles[2]->isChecked());
        toggles[2]->click();
        // Four sheets once the third box is ticked, as many as there are content.rtf files in
        // writeProject().
        QVERIFY(sheet.model().summary().startsWith("4 sheets · 1 group"));

        QPushButton* import = button(sheet, "Import");
        QVERIFY(import && import->isVisible() && import->isDefault());
        QVERIFY(!button(sheet, "Open the Free Converter")->isVisible());
        ProjectPtr imported;
        connect(&sheet, &ScrivenerImportSheet::imported, this, [&](const ProjectPtr& project) { imported = project; });
        name->setText("New Name");
        // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by
        // hand to let the dialog learn the new name.
        emit name->textEdited("New Name");
        import->click();
        QVERIFY(EventLoopWait::until([&] { return imported != nullptr; }, 10000));
        QCOMPARE(imported->title(), QString("New Name"));
        // The one item under the project's trash folder, "Old".
        QCOMPARE(imported->trash().size(), 1);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void failedKeepsTheDialogOpen()
    {
        const WorkspacePtr workspace = Workspace::create(m_temporary.filePath("Library2"));
        // Empty.scriv is not created by any test here, so reading it has to fail.
        ScrivenerImportSheet sheet(m_temporary.filePath("Empty.scriv"), *workspace, {});
        sheet.show();
        QVERIFY(EventLoopWait::until([&] { return sheet.model().phase() == Phase::failed; }, 10000));
        QTest::qWait(0);
        sheet.grab().save("/tmp/scrivener-import-failed.png");
        QVERIFY(!button(sheet, "Import")->isVisible());
        // QDialog passes Return to the default button. With none set, the Return below has nothing
        // to press and the dialog stays.
        for (QPushButton* candidate : sheet.findChildren<QPushButton*>())
            QVERIFY(!candidate->isDefault());
        QTest::keyClick(&sheet, Qt::Key_Return);
        QVERIFY(sheet.isVisible());
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QVERIFY(!sheet.isVisible());
        QVERIFY(workspace->projects().isEmpty());
    }

    void escapeWhileReadingStops()
    {
        const WorkspacePtr workspace = Workspace::create(m_temporary.filePath("Library3"));
        auto* sheet = new ScrivenerImportSheet(writeProject(), *workspace, {});
        sheet->show();
        // Sent straight after show(), without waiting for the ready phase: Return must not close
        // the dialog or start an import.
        QTest::keyClick(sheet, Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        // Deleted before the pool is waited for, so whatever still runs there has to finish
        // without its dialog.
        delete sheet;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(workspace->projects().isEmpty());
        QVERIFY(ScrivenerFixture::unpackFolders(m_temporary.filePath("tmp")).isEmpty());
    }

    // Cancel pressed while the import is putting the new project in place:
    // the dialog stays until the import has ended, then closes with nothing
    // in the library, and nothing staged beside it.
    void cancelAroundTheRename_data()
    {
        // With true the worker is held just before the folder is placed. With false it runs to its
        // end, but its report is not yet handled when Cancel is clicked.
        QTest::addColumn<bool>("beforeTheRename");
        QTest::newRow("files synced, folder not yet in place") << true;
        QTest::newRow("folder in place, the window not yet told") << false;
    }
    void cancelAroundTheRename()
    {
        QFETCH(bool, beforeTheRename);
        const QString library = m_temporary.filePath(QStringLiteral("Library-%1").arg(beforeTheRename));
        const WorkspacePtr workspace = Workspace::create(library);
        // The dialog deletes itself on closing. The QPointer then turns null, which is what the
        // wait further down looks for.
        QPointer<ScrivenerImportSheet> sheet = new ScrivenerImportSheet(writeProject(), *workspace, {});
        sheet->setAttribute(Qt::WA_DeleteOnClose);  // as the main window shows it
        sheet->show();
        QVERIFY(EventLoopWait::until([&] { return sheet->model().phase() == Phase::ready; }, 10000));

        // The worker signals `reached` when it gets to the hook, then blocks on `released` until
        // the test lets it go on.
        QSemaphore reached;
        QSemaphore released;
        if (beforeTheRename) {
            StagedFolder::setBeforePlacingForTesting([&] {
                reached.release();
                released.acquire();
            });
        }
        // Also runs when a QVERIFY returns early. The order matters: free a worker that may be
        // blocked, wait until it is done, and only then remove the hook. Being declared after the
        // semaphores, it runs before they are destroyed.
        const auto unhook = qScopeGuard([&] {
            released.release();
            QThreadPool::globalInstance()->waitForDone();
            StagedFolder::setBeforePlacingForTesting({});
        });
        // No events run between the clicks and the checks below: the
        // worker's report waits in the queue.
        QTest::mouseClick(button(*sheet, "Import"), Qt::LeftButton);
        // Neither wait runs the event loop, so the dialog cannot hear from the worker before
        // Cancel is clicked.
        if (beforeTheRename)
            QVERIFY(reached.tryAcquire(1, 10000));
        else
            QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QTest::mouseClick(button(*sheet, "Cancel"), Qt::LeftButton);
        // Kept for the last line instead of checked here, so that the worker is released and the
        // library examined first.
        const bool stayedOpen = sheet && sheet->isVisible();

        // Whatever the dialog would do on closing happens before the worker goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        released.release();
        QVERIFY(EventLoopWait::until([&] { return !sheet; }, 10000));
        // Lets the worker end and delivers its late reports, so that anything they might add to
        // the library is there to be seen.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();

        QVERIFY(workspace->projects().isEmpty());
        // Hidden entries are listed as well, so a staged folder with a leading dot would be
        // noticed.
        QCOMPARE(QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY2(stayedOpen, "the dialog closed while the import was under way");
    }
};

QTEST_MAIN(ScrivenerImportSheetTest)
#include "ScrivenerImportSheetTest.moc"
