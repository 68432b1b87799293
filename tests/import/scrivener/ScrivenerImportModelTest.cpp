/*
 * Runs the import model against projects written to a temporary folder, from reading through the
 * choice of sections to the finished import. A test starts the model, spins the event loop until
 * it leaves the reading phase, and then checks its texts or calls importProject, whose result is
 * awaited in the event loop too. The fixture replaces the standard defaults and the temporary
 * folder, so leftovers of unpacking can be looked for.
 */
#include "ScrivenerImportModel.h"

#include "Clock.h"
#include "EventLoopWait.h"
#include "ScopedEnvironment.h"
#include "ScrivenerFixture.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QThreadPool>

using ScrivenerFixture::item;
using Phase = ScrivenerImportModel::Phase;

namespace {

QString textItem(const QString& id, const QString& title, const QString& type = "Text")
{
    return item(QStringLiteral("UUID=\"%1\" Type=\"%2\"").arg(id, type), "<Title>" + title + "</Title>");
}

QString folderItem(const QString& id, const QString& title, const QString& type, const QString& children)
{
    return item(QStringLiteral("UUID=\"%1\" Type=\"%2\"").arg(id, type),
                "<Title>" + title + "</Title><Children>" + children + "</Children>");
}

// The order of the members matters: the folders come before the objects that use their paths, and
// are destroyed after them. The constructor's body runs once all of them exist, and the destructor
// resets the standard defaults before the object they point to is gone.
class ScrivenerImportModelTest : public ::testing::Test {
protected:
    ScrivenerImportModelTest()
    {
        // The expected texts below are English, so the machine's own locale must not shape them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UserDefaults::setStandard(&defaults);
    }
    ~ScrivenerImportModelTest() override { UserDefaults::setStandard(nullptr); }

    // Novel.scriv: a Draft of two texts (one with a footnote, one missing),
    // research holding a PDF and an empty folder, and a trash with one text.
    QString writeProject(const QString& draftTitle = "Draft")
    {
        const QString folder = temporary.filePath("Novel.scriv");
        ScrivenerFixture::writeFiles(folder, {
            {"Novel.scrivx", ScrivenerFixture::binder(
                folderItem("D", draftTitle, "DraftFolder",
                           textItem("T1", "One") + textItem("T2", "Two"))
                + folderItem("R", "Research", "ResearchFolder", textItem("P", "Scan", "PDF") + folderItem("E", "Empty", "Folder", {}))
                + folderItem("N", "Notes", "Folder", folderItem("NE", "Inner", "Folder", {}))
                + folderItem("X", "Trash", "TrashFolder", textItem("T3", "Old")))},
            {"Files/Data/T1/content.rtf", ScrivenerFixture::rtf("One has some words\\{\\\\Scrv_fn=note\\\\end_Scrv_fn\\}")},
            {"Files/Data/T3/content.rtf", ScrivenerFixture::rtf("Old words")},
        });
        return folder;
    }

    void waitForReading(ScrivenerImportModel& model)
    {
        // A fatal assertion here leaves only this helper, not the test, so callers check the phase
        // themselves afterwards.
        ASSERT_TRUE(EventLoopWait::until([&] { return model.phase() != Phase::reading; }, 10000));
    }

    QTemporaryDir temporary;
    QTemporaryDir unpackInto;
    // Takes effect after both temporary folders are made, so whatever appears in unpackInto was
    // put there by the code under test.
    ScopedEnvironment tmpdir{"TMPDIR", unpackInto.path()};
    UserDefaults defaults{temporary.filePath("defaults.json")};
    WorkspacePtr workspace = Workspace::create(temporary.filePath("Library"));
};

// A zipped project with a file that cannot be read comes in without it, and
// says so.
TEST_F(ScrivenerImportModelTest, UnreadableFilesOfAZipAreCountedInTheCaveats)
{
    const QString archive = temporary.filePath("Novel.zip");
    // Only the PDF's recorded size is changed, to nearly 4 GiB for eight bytes of data. The binder
    // doesn't list that file, so the single caveat comes from the archive and not from a skipped
    // binder item.
    TestFiles::write(archive, ScrivenerFixture::withRecordedSize(
                                  ScrivenerFixture::zip({{"Novel.scriv/Novel.scrivx",
                                                          ScrivenerFixture::binder(folderItem("D", "Draft", "DraftFolder",
                                                                                              textItem("T1", "One")))},
                                                         {"Novel.scriv/Files/Data/T1/content.rtf", ScrivenerFixture::rtf("One")},
                                                         {"Novel.scriv/Files/scan.pdf", "%PDF-1.4"}}),
                                  "Novel.scriv/Files/scan.pdf", 0xFFFFFFF0));
    ScrivenerImportModel model(archive, *workspace);
    model.start();
    waitForReading(model);
    ASSERT_EQ(model.phase(), Phase::ready) << model.failureMessage().toStdString();
    EXPECT_EQ(model.caveats(), QStringList{"Files in the .zip that can’t be read aren’t imported (1)."});
}

TEST_F(ScrivenerImportModelTest, ReadingThenReadyWithSectionsSummaryAndCaveats)
{
    ScrivenerImportModel model(writeProject(), *workspace);
    EXPECT_EQ(model.phase(), Phase::reading);
    EXPECT_EQ(model.readingText(), "Reading “Novel”…");
    model.start();
    waitForReading(model);
    ASSERT_EQ(model.phase(), Phase::ready) << model.failureMessage().toStdString();
    EXPECT_EQ(model.title(), "Novel");

    // The Notes folder holds only an empty folder: outside the Draft it is dropped.
    const QList<ScrivenerImportModel::SectionRow> rows = model.sectionRows();
    // Research yields no section either, as its PDF is skipped and its other child is empty.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].title, "Draft");
    // One for the heading “One”, four for its text, two for the inline “Footnote: note” and one
    // for the heading “Two”, which is all that the missing document has.
    EXPECT_EQ(rows[0].counts, "2 sheets · 8 words");
    EXPECT_TRUE(rows[0].included);
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_EQ(rows[1].title, "Trash");
    EXPECT_EQ(rows[1].counts, "1 sheet");
    EXPECT_FALSE(rows[1].included);
    // The Draft itself isn't counted as a group, since its texts go to the top level.
    EXPECT_EQ(model.summary(), "2 sheets · 0 groups · 8 words");

    model.setIncluded(rows[1].id, true);
    // Trashed sheets come in as sheets of the Trash, counting no words.
    EXPECT_EQ(model.summary(), "3 sheets · 0 groups · 8 words");
    model.setIncluded(rows[0].id, false);  // the Draft always comes
    EXPECT_EQ(model.sectionRows()[0].included, true);

    EXPECT_EQ(model.caveats(),
              (QStringList{"Footnotes (1) become inline notes marked “Footnote:”. You see them as you write; exports leave "
                           "them out.",
                           "PDFs, images and other files in the binder aren’t imported (1).",
                           "Some documents have no text file in the project and come in empty (1)."}));

    // A blank title falls back to the project's own name, and other titles are trimmed.
    model.setTitle("   ");
    EXPECT_EQ(model.projectName(), "Novel");
    model.setTitle(" Renamed ");
    EXPECT_EQ(model.projectName(), "Renamed");
    EXPECT_EQ(model.importingText(), "Importing “Renamed”…");
}

TEST_F(ScrivenerImportModelTest, ImportAddsTheProjectOnce)
{
    ScrivenerImportModel model(writeProject(), *workspace);
    model.start();
    waitForReading(model);
    ProjectPtr imported;
    QObject::connect(&model, &ScrivenerImportModel::imported, [&](const ProjectPtr& project) { imported = project; });
    model.importProject();
    // The flag is already set when importProject returns, and canImport is false while it lasts,
    // although the import itself is still to finish.
    EXPECT_TRUE(model.importing());
    EXPECT_FALSE(model.canImport());
    ASSERT_TRUE(EventLoopWait::until([&] { return imported != nullptr; }, 10000));
    EXPECT_FALSE(model.importing());
    EXPECT_EQ(workspace->projects(), QList<ProjectPtr>{imported});
    EXPECT_EQ(imported->title(), "Novel");
    // The Draft's two texts only; the trash section starts out not included and so stays out.
    EXPECT_EQ(imported->items().size(), 2);
    EXPECT_TRUE(imported->trash().isEmpty());
}

TEST_F(ScrivenerImportModelTest, FailuresAreShownAndImportCanBeTriedAgain)
{
    ScrivenerImportModel refused(temporary.filePath("Nothing.zip"), *workspace);
    refused.start();
    waitForReading(refused);
    EXPECT_EQ(refused.phase(), Phase::failed);
    EXPECT_EQ(refused.failureMessage(), "This .zip can’t be opened. Unzip it in your file manager, then choose the .scriv inside.");
    EXPECT_FALSE(refused.canImport());

    ScrivenerImportModel model(writeProject(), *workspace);
    model.start();
    waitForReading(model);
    // A plain file at the library's path keeps folders from being made there, so applying fails
    // after reading has gone well.
    TestFiles::write(workspace->rootURL(), "a file where the library should be");
    model.importProject();
    ASSERT_TRUE(EventLoopWait::until([&] { return !model.importing(); }, 10000));
    EXPECT_EQ(model.importFailures().size(), 1);
    EXPECT_TRUE(model.canImport());
    EXPECT_TRUE(workspace->projects().isEmpty());
}

TEST_F(ScrivenerImportModelTest, ClosingWhileReadingLeavesNothing)
{
    const QString archive = temporary.filePath("Novel.zip");
    QMap<QString, QByteArray> entries{{"Novel.scriv/Novel.scrivx", ScrivenerFixture::binder(textItem("A", "A"))}};
    // Enough entries that unpacking is likely still going on when the block ends and the model is
    // destroyed.
    for (int i = 0; i < 300; ++i)
        entries.insert(QStringLiteral("Novel.scriv/Files/Data/A%1/content.rtf").arg(i), QByteArray(2000, 'x'));
    TestFiles::write(archive, ScrivenerFixture::zip(entries));
    {
        ScrivenerImportModel model(archive, *workspace);
        model.start();
    }
    // Work left in the global pool has to end before the folder is checked, or a folder still
    // waiting to be removed would look like a leftover.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(ScrivenerFixture::unpackFolders(unpackInto.path()).isEmpty());
    EXPECT_TRUE(workspace->projects().isEmpty());
}

}  // namespace
