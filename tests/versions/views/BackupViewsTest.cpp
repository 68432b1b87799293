/*
 * Drives the restore window and the settings tab for backups as a user would, pressing their
 * buttons and reading their visible labels, with real archives and a real scheduler beneath. The
 * fixture stores a scratch folder as the chosen backups folder, fixes the locale and the clock,
 * and makes a workspace. The scheduler gets that workspace only through start(), so a test that
 * skips the call sees the views without a library. Loading, restoring and backing up end later, so
 * the tests run the event loop through EventLoopWait before they check results. Pictures saved
 * along the way go to /tmp, and no test compares them.
 */
#include "AppEvents.h"
#include "BackupScheduler.h"
#include "BackupSettingsView.h"
#include "BackupTestSupport.h"
#include "BackupsFolder.h"
#include "Clock.h"
#include "ContentUnavailableView.h"
#include "EventLoopWait.h"
#include "FolderPanel.h"
#include "OutcomeLine.h"
#include "ProjectBackup.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "RestoreBackupView.h"
#include "ScopedLocale.h"
#include "TestFiles.h"
#include "Workspace.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace Backups;

namespace {

class FakeFolderPanel final : public FolderPanel {
public:
    std::optional<QString> chooseFolder(const Request&) override { return answer; }
    std::optional<QString> answer;
};

// isVisibleTo asks whether the button would show if the parent did, so this also works before the
// parent is shown. Null means that no such button exists or that it is hidden, and callers that
// click the result at once rely on it being there.
QPushButton* button(QWidget* parent, const QString& text)
{
    for (QPushButton* candidate : parent->findChildren<QPushButton*>()) {
        if (candidate->text() == text && candidate->isVisibleTo(parent))
            return candidate;
    }
    return nullptr;
}

// The order is that of findChildren, which follows the object tree and not the place on screen.
QStringList labelTexts(QWidget* parent)
{
    QStringList texts;
    for (QLabel* label : parent->findChildren<QLabel*>()) {
        if (label->isVisibleTo(parent) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

void grab(QWidget& widget, const QString& name)
{
    // The settings window shows the tab at 460 × 500.
    if (!qobject_cast<QDialog*>(&widget))
        widget.resize(460, 500);
    // Showing the widget and handling events lets layout and painting happen before the picture is
    // taken. The widget stays shown afterwards, which later steps of a test will see.
    widget.show();
    QCoreApplication::processEvents();
    // Under /tmp itself: the fixture points TMPDIR at a folder it removes.
    widget.grab().save(QDir("/tmp").filePath(name));
}

}  // namespace

class BackupViewsTest : public BackupFixture {
protected:
    // Stores the scratch folder as the user's choice, so a test about the default folder has to
    // call resetBackupsFolder first. This body runs after the members below are built, so the
    // scheduler exists before the choice is stored.
    BackupViewsTest()
    {
        workspace = Workspace::create(library);
        QDir().mkpath(backups);
        defaults->setValue(FolderKey, backups.toUtf8());
    }

    // makeProject lays down the files while the document is being described, and saveManifest then
    // writes the manifest from that document. The identifier is shared by both, so the project on
    // disk and the one in the workspace are the same.
    ProjectPtr addProject(const QString& title)
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime created(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        ProjectPtr project = ProjectDoc::create({.id = id, .folderURL = makeProject(title, id), .title = title,
                                                 .statuses = defaultStatuses(), .creationDate = created,
                                                 .lastModifiedDate = created});
        ProjectStore::saveManifest(*project);
        workspace->appendProject(project);
        return project;
    }

    // The given time goes into the archive's name, which lets a test lay down backups of different
    // days in any order. The path comes back empty if the backup fails.
    QString backUp(const ProjectPtr& project, const QDateTime& when)
    {
        return backUpProjectNow({project->folderURL(), project->id(), project->title(), {}, backups, 5, when}).archive;
    }

    // The order of these members matters: the clock must exist before useClock installs it and
    // must outlive it. The scheduler comes last, so it is built with the manual clock in place and
    // destroyed before that clock is taken away.
    ScopedLocale locale{QLocale("en_US")};
    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC)};
    ScopedClock useClock{clock};
    WorkspacePtr workspace;
    BackupScheduler scheduler{*defaults};
};

TEST_F(BackupViewsTest, RestoreWindowWithoutBackups)
{
    RestoreBackupView view(scheduler);
    // The window loads its list after it is built, so nothing can be checked before isLoaded.
    ASSERT_TRUE(EventLoopWait::until([&] { return view.isLoaded(); }, 5000));
    EXPECT_EQ(view.size(), QSize(480, 460));
    auto* empty = view.findChild<ContentUnavailableView*>();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisibleTo(&view));
    EXPECT_EQ(empty->title(), "No Backups Yet");
    EXPECT_EQ(empty->message(), "Backups appear here after the first hour of writing, or after File ▸ Back Up Now.");
    EXPECT_TRUE(labelTexts(&view).contains("Restore a Backup"));
    EXPECT_TRUE(labelTexts(&view).contains(
        "A backup comes back as a new project next to the one it was made from; nothing is replaced."));
    grab(view, "restore-backup-empty.png");

    // Choose a File… still works; with no library it asks for one first.
    view.setFileChooser([&](QWidget*, const QString& start) {
        // The chooser must open in the current backups folder, which the fixture has set to
        // `backups`.
        EXPECT_EQ(start, backups);
        return std::optional<QString>(path("chosen.zip"));
    });
    button(&view, "Choose a File…")->click();
    // The chosen file does not exist, yet the message is about the library: without a workspace
    // the restore stops before it looks at the file.
    EXPECT_TRUE(view.outcome()->isError());
    EXPECT_EQ(view.outcome()->text(), "Open the library window first.");
}

TEST_F(BackupViewsTest, RestoreWindowListsByProjectAndRestores)
{
    const ProjectPtr novel = addProject("Novel");
    const ProjectPtr diary = addProject("Diary");
    // Novel has backups of May 1 and 3 and Diary one of May 4, so Diary must come first although
    // it was added and backed up last.
    backUp(novel, QDateTime(QDate(2025, 5, 1), QTime(10, 0)));
    const QString newest = backUp(novel, QDateTime(QDate(2025, 5, 3), QTime(10, 0)));
    backUp(diary, QDateTime(QDate(2025, 5, 4), QTime(9, 30)));
    scheduler.start(workspace, {});

    RestoreBackupView view(scheduler);
    ASSERT_TRUE(EventLoopWait::until([&] { return view.isLoaded(); }, 5000));
    QStringList texts = labelTexts(&view);
    const qsizetype diaryAt = texts.indexOf("Diary");
    const qsizetype novelAt = texts.indexOf("Novel");
    ASSERT_GE(diaryAt, 0);
    ASSERT_GE(novelAt, 0);
    EXPECT_LT(diaryAt, novelAt) << "the section with the newest backup first";
    // Newer locale data puts a narrow no-break space before AM, older data a plain one, so either
    // is accepted.
    EXPECT_TRUE(texts.contains("Sat, May 3, 2025, 10:00\u202FAM") || texts.contains("Sat, May 3, 2025, 10:00 AM"))
        << qPrintable(texts.join(" | "));
    grab(view, "restore-backup-list.png");

    // The spy has to be in place before the restore starts, or the signal could be missed.
    QSignalSpy shown(&AppEvents::instance(), &AppEvents::showProjectRequested);
    view.restore(newest);
    // No events run between the call and these checks, so restore() must set the busy state before
    // it returns. With both buttons off, the user can neither press Done nor pick a second file
    // meanwhile.
    EXPECT_TRUE(view.isRestoring());
    EXPECT_FALSE(button(&view, "Done")->isEnabled());
    EXPECT_FALSE(button(&view, "Choose a File…")->isEnabled());
    EXPECT_TRUE(view.findChild<QProgressBar*>());
    grab(view, "restore-backup-restoring.png");
    ASSERT_TRUE(EventLoopWait::until([&] { return !view.isRestoring(); }, 10000));
    EXPECT_FALSE(view.outcome()->isError());
    // A restored project is appended to the workspace, so it is the last one. Its title is read
    // from there, not spelled out, and the message must agree with it.
    const ProjectPtr restored = workspace->projects().last();
    EXPECT_EQ(view.outcome()->text(), "Restored as “" + restored->title() + "”.");
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toUuid(), restored->id());
    EXPECT_TRUE(button(&view, "Done")->isEnabled());
    grab(view, "restore-backup-restored.png");

    // The same window is used again, so the error must also replace the message of the restore
    // that worked.
    TestFiles::write(path("plain.zip"), "not a zip");
    view.restore(path("plain.zip"));
    ASSERT_TRUE(EventLoopWait::until([&] { return !view.isRestoring(); }, 10000));
    EXPECT_TRUE(view.outcome()->isError());
    EXPECT_EQ(view.outcome()->text(), "The backup couldn't be opened. Is it a .zip made by Tarnwicket?");

    view.show();
    QSignalSpy done(&view, &QDialog::accepted);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(done.count(), 1) << "Return presses Done";
}

// The window names the reason a restore cannot go on: here an entry whose
// bytes are not those the backup recorded, chosen by hand.
TEST_F(BackupViewsTest, RestoreWindowNamesTheDamagedEntry)
{
    const ProjectPtr novel = addProject("Novel");
    QList<CraftedZip::FixtureEntry> entries =
        BackupTestSupport::rebuiltEntries(backUp(novel, QDateTime(QDate(2025, 5, 1), QTime(10, 0))));
    for (CraftedZip::FixtureEntry& entry : entries) {
        // Only the recorded checksum changes; the sheet's bytes stay as they were. The archive
        // still opens, and the mismatch can show only when this entry is read and checked.
        if (entry.name == "Novel/sheets/Chapter One.html")
            entry.crc = 0x0BADF00D;
    }
    TestFiles::write(path("Novel 2025-05-01 10.00.zip"), CraftedZip::archive(entries));
    scheduler.start(workspace, {});

    RestoreBackupView view(scheduler);
    view.setFileChooser([&](QWidget*, const QString&) { return std::optional<QString>(path("Novel 2025-05-01 10.00.zip")); });
    view.show();
    ASSERT_TRUE(EventLoopWait::until([&] { return view.isLoaded(); }, 5000));
    QTest::mouseClick(button(&view, "Choose a File…"), Qt::LeftButton);
    ASSERT_TRUE(EventLoopWait::until([&] { return !view.isRestoring(); }, 10000));
    EXPECT_TRUE(view.outcome()->isError());
    EXPECT_EQ(view.outcome()->text(),
              "The backup is damaged: “Novel/sheets/Chapter One.html” is not as it was saved, so nothing was restored.");
    // Still only the project the test added: the entries that were sound must not come back as a
    // partial project.
    EXPECT_EQ(workspace->projects().size(), 1);
}

TEST_F(BackupViewsTest, SettingsTabWritesItsTwoValues)
{
    BackupSettingsView tab(scheduler, *defaults);
    auto* enabled = tab.findChild<QCheckBox*>();
    auto* keep = tab.findChild<QSpinBox*>();
    // Nothing has been stored yet, so these are the defaults: backups on, with 5 to keep.
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_EQ(keep->minimum(), 2);
    EXPECT_EQ(keep->maximum(), 20);
    EXPECT_TRUE(labelTexts(&tab).contains("Keep the 5 newest backups of each project"));
    enabled->click();
    EXPECT_EQ(defaults->boolValue("backups_enabled"), false);
    // Switching the automatic backups off disables the number to keep, but backing up and
    // restoring by hand stay possible.
    EXPECT_FALSE(keep->isEnabled());
    EXPECT_TRUE(button(&tab, "Back Up Now")->isEnabled());
    EXPECT_TRUE(button(&tab, "Restore…")->isEnabled());
    enabled->click();
    keep->setValue(7);
    EXPECT_EQ(defaults->integerValue("backups_keep"), 7);
    EXPECT_TRUE(labelTexts(&tab).contains("Keep the 7 newest backups of each project"));
    EXPECT_TRUE(labelTexts(&tab).contains("None yet"));
}

TEST_F(BackupViewsTest, SettingsTabFolderSection)
{
    EXPECT_EQ(BackupSettingsView::displayedPath("/home/ann/Backups", "/home/ann"), "~/Backups");
    // “/home/ann” is also the start of “/home/anna”, so the home folder may be shortened only
    // where a whole path component ends.
    EXPECT_EQ(BackupSettingsView::displayedPath("/home/anna/Backups", "/home/ann"), "/home/anna/Backups");
    EXPECT_EQ(BackupSettingsView::displayedPath("/media/disk/Backups", "/home/ann"), "/media/disk/Backups");

    // Removes the fixture's choice, so the tab starts on the default folder and has no reason to
    // offer a reset.
    resetBackupsFolder();
    BackupSettingsView tab(scheduler, *defaults);
    tab.show();
    FakeFolderPanel panel;
    tab.setFolderPanel(&panel);
    EXPECT_EQ(button(&tab, "Reset to Default"), nullptr);

    QDir().mkpath(path("Elsewhere"));
    panel.answer = path("Elsewhere");
    button(&tab, "Choose…")->click();
    EXPECT_NE(button(&tab, "Reset to Default"), nullptr);
    // The first label is only a starting value that keeps the pointer valid; the loop looks for
    // the label whose tooltip holds the full path. The tooltip is compared because the visible
    // text may be shortened.
    auto* shownPath = tab.findChildren<QLabel*>().first();
    for (QLabel* label : tab.findChildren<QLabel*>()) {
        if (label->toolTip() == path("Elsewhere"))
            shownPath = label;
    }
    EXPECT_EQ(shownPath->toolTip(), path("Elsewhere"));

    // From here on the scheduler knows the library, which the refusal of a folder inside it
    // depends on.
    scheduler.start(workspace, {});
    panel.answer = library;
    button(&tab, "Choose…")->click();
    EXPECT_TRUE(labelTexts(&tab).contains(
        QString("Backups can't be kept inside your library. Choose a folder outside “%1”.").arg(library)));
    grab(tab, "backups-tab-refused.png");

    button(&tab, "Reset to Default")->click();
    EXPECT_EQ(button(&tab, "Reset to Default"), nullptr);
    // The pointer found earlier is used again, so the tab must update that label in place and not
    // build a new one.
    EXPECT_EQ(shownPath->toolTip(), defaultBackupsFolder());
}

TEST_F(BackupViewsTest, SettingsTabBacksUpNowAndShowsTheOutcome)
{
    addProject("Novel");
    scheduler.start(workspace, {});
    BackupSettingsView tab(scheduler, *defaults);
    tab.show();
    button(&tab, "Back Up Now")->click();
    // Checked straight after the click, before any events run, so the tab must show that it is
    // busy at once.
    EXPECT_FALSE(button(&tab, "Back Up Now")->isEnabled());
    EXPECT_TRUE(tab.findChild<QProgressBar*>()->isVisible());
    ASSERT_TRUE(EventLoopWait::until([&] { return !scheduler.isBackingUp(); }, 10000));
    EXPECT_TRUE(labelTexts(&tab).contains("Backed Up"));
    EXPECT_FALSE(labelTexts(&tab).contains("None yet"));
    // The manual clock has not moved since the backup, so the time since then is zero however long
    // the backup really took.
    EXPECT_TRUE(labelTexts(&tab).contains("now")) << qPrintable(labelTexts(&tab).join(" | "));
    grab(tab, "backups-tab-backed-up.png");

    // Left open, the tab keeps the time since then as it passes.
    clock.advanceSeconds(10 * 60);
    // 600 seconds on the manual clock read as 10 minutes. The wait in real time is only for the
    // tab to refresh itself, with no press or other action to prompt it.
    EXPECT_TRUE(EventLoopWait::until([&] { return labelTexts(&tab).contains("10 minutes ago"); }, 5000))
        << qPrintable(labelTexts(&tab).join(" | "));

    // A failure: no text of its own, the error in orange.
    QDir(library + "/Novel").removeRecursively();
    // The project's folder is gone from the disk while the workspace still lists the project, so
    // this backup is tried and fails.
    button(&tab, "Back Up Now")->click();
    EXPECT_FALSE(labelTexts(&tab).contains("Backed Up")) << "a new press clears the earlier result";
    ASSERT_TRUE(EventLoopWait::until([&] { return !scheduler.isBackingUp(); }, 10000));
    EXPECT_FALSE(labelTexts(&tab).contains("Backed Up"));
    const QStringList texts = labelTexts(&tab);
    // Only the start of the line is compared, since the reason after it comes from the backup
    // itself.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.startsWith("Last backup failed: ");
    })) << qPrintable(texts.join(" | "));
    grab(tab, "backups-tab-failed.png");
}
