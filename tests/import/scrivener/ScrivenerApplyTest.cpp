/*
 * Applies Scrivener import plans to a workspace rooted in a temporary folder and checks the
 * project, the files on disk, the tag colours and the creation counts that result. The usual path
 * fills the inherited project, calls plan() to build a plan from it, then passes that plan to
 * apply(). Two tests go below that level and call the plan's static helpers directly. Clock, user
 * defaults and data folder are replaced for the length of a test, so dates are exact and counts
 * start from nothing. The last tests cover failed, background and stopped imports, where the
 * library must be left as it was.
 */
#include "ScrivenerImportStaging.h"
#include "ScrivenerPlanFixture.h"

#include "Clock.h"
#include "CreationCounts.h"
#include "EventLoopWait.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "ScopedEnvironment.h"
#include "ScopedFileSizeLimit.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "StrictUtf8.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>


namespace {

using Plan = ScrivenerImportPlan;

// Member order matters here. Members are built in the order declared, so home comes before the
// paths made from it, and the environment and clock are in place before the workspace is created.
class ScrivenerApplyTest : public ScrivenerPlanFixture {
protected:
    // The body runs after the members are built, so the pointer handed over refers to a complete
    // object.
    ScrivenerApplyTest() { UserDefaults::setStandard(&defaults); }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while defaults still exists.
    ~ScrivenerApplyTest() override { UserDefaults::setStandard(nullptr); }

    QString root() const { return workspace->rootURL(); }

    // With no ids only the draft is imported, and with an empty name the project takes the plan's
    // own name, "Novel" in these tests.
    Plan::ApplyResult apply(const Plan& plan, const QSet<QUuid>& included = {}, const QString& name = {})
    {
        return Plan::apply(plan, name, included, *workspace);
    }

    // Passing this set to apply() switches on the optional sections, such as research, trash and
    // project notes.
    static QSet<QUuid> allSections(const Plan& plan)
    {
        QSet<QUuid> ids;
        for (const Plan::Section& section : plan.sections)
            ids.insert(section.id);
        return ids;
    }

    // A file that is missing or not valid UTF-8 yields a marker text, so a comparison fails with a
    // readable message instead of touching an empty optional.
    QString fileText(const ProjectPtr& project, const QString& relative) const
    {
        return StrictUtf8::readFile(QDir(project->folderURL()).filePath(relative)).value_or("(unreadable)");
    }

    // A key that was never written counts as 0, which lets tests check that nothing was counted.
    qint64 count(const QString& key) const { return defaults.integerValue(key).value_or(0); }

    // Fixed time shown by the manual clock. Sheets whose source has no creation date are expected
    // to carry exactly this value.
    static inline const QDateTime now{QDate(2024, 6, 1), QTime(12, 0), Qt::UTC};
    QTemporaryDir home;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", home.filePath("data")};
    UserDefaults defaults{home.filePath("defaults.json")};
    ManualClock clock{now};
    ScopedClock scopedClock{clock};
    WorkspacePtr workspace = Workspace::create(home.filePath("Library"));
};

TEST_F(ScrivenerApplyTest, AppliedProjectIsWholeOnDiskAndInTheLibrary)
{
    Item chapter = text("One", "First words.");
    chapter.statusID = "2";
    // Only a creation date is set. The modified date is left out so that the fallback to the
    // creation date can be checked below.
    chapter.created = QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
    addFile(chapter, "notes.rtf", ScrivenerFixture::rtf("Chapter notes"));
    addFile(chapter, "synopsis.txt", "In short.");
    Item part = folder(Kind::folder, "Part", {chapter, text("Two", "More.")});
    part.statusID = "3";
    project.items = {folder(Kind::draftFolder, "Draft", {part}),
                     folder(Kind::researchFolder, "Research", {text("Idea", "Thought.")})};
    project.statuses = {{"1", "To Do", std::nullopt}, {"2", "Done", std::nullopt}, {"3", "Needs Work", std::nullopt}};
    project.wordGoal = 50000;
    project.deadline = QDateTime(QDate(2025, 3, 1), QTime(16, 0), Qt::UTC);
    project.writingDays = "2-6";
    ScrivenerFixture::writeFiles(project.folder, {{"Files/ProjectNotes/N.rtf", ScrivenerFixture::rtf("The plan.")}});
    const Plan built = plan();

    // All sections are included, so the research folder and the project notes come along with the
    // draft.
    const Plan::ApplyResult result = apply(built, allSections(built), "My Novel");
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.failures.isEmpty());
    const ProjectPtr imported = result.project;
    EXPECT_EQ(workspace->projects(), QList<ProjectPtr>{imported});
    EXPECT_EQ(imported->folderURL(), QDir(root()).filePath("My Novel"));
    EXPECT_TRUE(QFileInfo(QDir(imported->folderURL()).filePath("project.json")).isFile());
    EXPECT_TRUE(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).contains("My Novel"));
    // Hidden entries are listed too, so a working folder left beside the finished project would
    // raise the count to 2.
    EXPECT_EQ(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);

    const QList<StatusDef> statuses = imported->statuses();
    ASSERT_EQ(statuses.size(), 3);
    // "To Do" and "Done" map to the fixed ids "to-do" and "done". "Needs Work" has no such id and
    // gets a generated one, so it is checked by name only.
    EXPECT_EQ(statuses[0], (StatusDef{"to-do", std::nullopt}));
    EXPECT_EQ(statuses[1], (StatusDef{"done", std::nullopt}));
    EXPECT_EQ(statuses[2].name, "Needs Work");
    EXPECT_EQ(imported->wordCountGoal(), 50000);
    EXPECT_EQ(imported->deadline(), project.deadline);
    EXPECT_EQ(imported->writingDays(), (QSet<int>{2, 3, 4, 5, 6}));

    // The draft folder itself does not become a group: its child "Part" moves to the top level.
    // The research folder does stay as a group, which makes two items.
    ASSERT_EQ(imported->items().size(), 2);
    const GroupPtr group = imported->items()[0].group();
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_EQ(group->status(), statuses[2].id);
    const SheetPtr one = group->children()[0].sheet();
    EXPECT_EQ(one->title(), "One");
    EXPECT_EQ(one->status(), "done");
    EXPECT_EQ(one->synopsis(), "In short.");
    EXPECT_EQ(one->creationDate(), chapter.created);
    EXPECT_EQ(one->lastModifiedDate(), chapter.created);
    // The title is part of the sheet's text as a heading, so "One" and "First words." make 3
    // words.
    EXPECT_EQ(one->wordCount(), 3);
    EXPECT_EQ(group->children()[1].sheet()->creationDate(), now);
    EXPECT_TRUE(imported->items()[1].group()->children()[0].sheet()->isReference());

    // Synopsis and status are stored as meta tags within the sheet's HTML. They are stripped for
    // the body check and read back separately.
    EXPECT_EQ(stripMetaTags(fileText(imported, "sheets/" + one->fileName())), "<h2>One</h2><p>First words.</p>");
    EXPECT_EQ(readMetaSynopsis(fileText(imported, "sheets/" + one->fileName())), "In short.");
    EXPECT_EQ(readMetaStatus(fileText(imported, "sheets/" + one->fileName())), "done");
    EXPECT_EQ(QFileInfo(sheetSidecarURL(*one, *imported)).size(), 0);
    EXPECT_EQ(loadSheetNotes(*one, *imported).text, "Chapter notes");
    EXPECT_EQ(imported->notedSheetIDs(), QSet<QUuid>{one->id()});
    EXPECT_FALSE(QFileInfo::exists(sheetNotesURL(*group->children()[1].sheet(), *imported)));
    EXPECT_EQ(loadProjectNotes(*imported).text, "The plan.");

    // The sheets are One, Two and Idea, and the groups are Part and Research. The draft folder
    // adds nothing to the count because it is dissolved.
    EXPECT_EQ(count(CreationCounts::sheetKey), 3);
    EXPECT_EQ(count(CreationCounts::groupKey), 2);

    // The library reads back what was written.
    const WorkspacePtr reloaded = ProjectStore::loadWorkspace(root());
    ASSERT_EQ(reloaded->projects().size(), 1);
    EXPECT_EQ(reloaded->projects()[0]->allSheets().size(), 3);
    EXPECT_EQ(reloaded->projects()[0]->id(), imported->id());
}

TEST_F(ScrivenerApplyTest, SectionsTrashAndTheUntitledFallback)
{
    project.items = {folder(Kind::draftFolder, "Draft", {text("Kept")}),
                     folder(Kind::researchFolder, "Research", {text("Idea")}),
                     folder(Kind::trashFolder, "Trash", {folder(Kind::folder, "Old", {text("A"), text("B")})})};
    const Plan built = plan();

    const Plan::ApplyResult draftOnly = apply(built);
    ASSERT_TRUE(draftOnly.ok());
    EXPECT_EQ(draftOnly.project->items().size(), 1);
    EXPECT_TRUE(draftOnly.project->trash().isEmpty());

    const Plan::ApplyResult everything = apply(built, allSections(built));
    ASSERT_TRUE(everything.ok());
    // The draft-only import has already taken the folder "Novel", so the same plan applied again
    // gets a numbered name.
    EXPECT_EQ(everything.project->folderURL(), QDir(root()).filePath("Novel 2"));
    const QList<SheetPtr> trash = everything.project->trash();
    // Trash is flat: the folder "Old" is dropped and its sheets A and B are listed directly.
    ASSERT_EQ(trash.size(), 2);
    EXPECT_EQ(trash[0]->title(), "A");
    EXPECT_FALSE(trash[0]->isReference());
    EXPECT_FALSE(trash[1]->isReference());
    EXPECT_EQ(everything.project->items().size(), 2);

    // An empty draft with research left out gives no content at all, so the project gets a single
    // "Untitled" sheet.
    project.items = {folder(Kind::draftFolder, "Draft", {}), folder(Kind::researchFolder, "Research", {text("Idea")})};
    const qint64 sheetsBefore = count(CreationCounts::sheetKey);
    const Plan::ApplyResult empty = apply(plan());
    ASSERT_TRUE(empty.ok());
    ASSERT_EQ(empty.project->items().size(), 1);
    EXPECT_EQ(empty.project->items()[0].sheet()->title(), "Untitled");
    // The placeholder sheet is not something the user wrote or imported, so the saved count must
    // not move.
    EXPECT_EQ(count(CreationCounts::sheetKey), sheetsBefore);
    EXPECT_FALSE(QFileInfo::exists(projectNotesURL(*empty.project)));
}

TEST_F(ScrivenerApplyTest, TagsTakeTheLibrarysSpellingAndFirstColours)
{
    workspace->setTagColors({{"night", "blue"}});
    Item first = text("First");
    first.labelID = "L";
    first.keywordIDs = {"k1"};
    Item second = text("Second");
    second.keywordIDs = {"k2", "k3"};
    project.items = {folder(Kind::draftFolder, "Draft", {first, second})};
    project.labels = {{"L", "Mood", ScrivenerProject::Color{1, 0, 0}}};
    project.keywords = {{"k1", {"k1", "MOOD", ScrivenerProject::Color{0, 1, 0}}},
                        {"k2", {"k2", "mood", ScrivenerProject::Color{0, 0, 1}}},
                        {"k3", {"k3", "Night", ScrivenerProject::Color{1, 1, 0}}}};
    const Plan::ApplyResult result = apply(plan());
    ASSERT_TRUE(result.ok());
    // The label "Mood" and the keyword "MOOD" differ only in case, so they merge into one tag on
    // the sheet, spelled as the label, which comes first.
    EXPECT_EQ(result.project->items()[0].sheet()->tags(), QStringList{"Mood"});
    EXPECT_EQ(result.project->items()[1].sheet()->tags(), (QStringList{"mood", "Night"}));
    // Colours are keyed by lower-case name and the first one wins. "mood" keeps the label's red
    // over the later green and blue, and "night" keeps the library's blue over the keyword's
    // yellow.
    EXPECT_EQ(workspace->tagColors(), (QMap<QString, QString>{{"mood", "red"}, {"night", "blue"}}));
    const auto saved = TestFiles::read(QDir(root()).filePath(".tarnwicket/tags.json"));
    EXPECT_TRUE(saved.contains("\"mood\"")) << saved.toStdString();
}

TEST_F(ScrivenerApplyTest, CreateSheetNormalisesTagsAndDates)
{
    // A separate workspace object holds a project that already uses the tag "Plot". The staging
    // takes its spelling of known tags from there.
    const WorkspacePtr library = Workspace::create(root());
    ProjectPtr existing = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = QDir(root()).filePath("Old"), .title = "Old"});
    existing->appendItem(BinderItem(SheetRef::create({.id = QUuid::createUuid(), .title = "x", .tags = {"Plot"}})));
    library->appendProject(existing);
    ProjectPtr target = ProjectDoc::create({.id = QUuid::createUuid(),
                                            .folderURL = QDir(root()).filePath("New"),
                                            .title = "New",
                                            .statuses = defaultStatuses()});
    ScrivenerImportStaging staging(target, *library);

    Plan::Sheet planned;
    planned.title = "Scene";
    planned.html = "<p>Body</p>";
    planned.words = 1;
    planned.synopsis = "Syn";
    planned.statusTitle = "first draft";
    // Runs of white space collapse, so the first tag becomes "a b". The 50 letters are cut to 40,
    // "plot" takes the library's "Plot", and the blank tag is dropped. "A B" then repeats "a b",
    // so neither its spelling nor its green is used.
    planned.tags = {{"a   \n b", "red"}, {QString(50, u'x'), std::nullopt}, {"plot", "green"}, {"  ", "blue"},
                    {"A B", "green"}};
    planned.created = QDateTime(QDate(2021, 5, 5), QTime(5, 0), Qt::UTC);
    const SheetPtr sheet = Plan::createSheet(planned, staging);
    EXPECT_EQ(sheet->tags(), (QStringList{"a b", QString(40, u'x'), "Plot"}));
    EXPECT_EQ(staging.tagColors, (QMap<QString, QString>{{"a b", "red"}, {"plot", "green"}}));
    EXPECT_EQ(sheet->status(), "first-draft");
    EXPECT_EQ(sheet->creationDate(), planned.created);
    EXPECT_EQ(sheet->lastModifiedDate(), planned.created);
    EXPECT_EQ(staging.sheets, 1);
    EXPECT_EQ(staging.words, 1);
    staging.materialize();
    // The two entries are the sheet's HTML and its empty sidecar.
    ASSERT_EQ(staging.files.size(), 2);  // no notes file for empty notes
    EXPECT_EQ(staging.files[0].relativePath, "sheets/Scene.html");
    EXPECT_EQ(readMetaSynopsis(QString::fromUtf8(staging.files[0].bytes)), "Syn");
    EXPECT_EQ(readMetaStatus(QString::fromUtf8(staging.files[0].bytes)), "first-draft");
    EXPECT_TRUE(staging.files[1].bytes.isEmpty());

    Plan::Sheet undated;
    undated.title = "Scene";
    undated.notes = "Remember";
    undated.isReference = true;
    undated.words = 9;
    const SheetPtr second = Plan::createSheet(undated, staging);
    // The first sheet has claimed "Scene.html" within this staging, so the same title gets a
    // numbered file name.
    EXPECT_EQ(second->fileName(), "Scene 2.html");
    EXPECT_EQ(second->creationDate(), now);
    EXPECT_EQ(second->lastModifiedDate(), now);
    EXPECT_TRUE(second->isReference());
    // A reference sheet's 9 words stay out of the total, which remains at the 1 word of the first
    // sheet.
    EXPECT_EQ(staging.words, 1);
    // The notes entry is already listed without another call to materialize(). Its name is the
    // sheet's id in upper case without braces.
    EXPECT_EQ(staging.files.last().relativePath, "notes/" + second->id().toString(QUuid::WithoutBraces).toUpper() + ".txt");
}

TEST_F(ScrivenerApplyTest, StatusListAndStatusIDs)
{
    // Names are compared without regard to case and the first spelling is kept, so six names come
    // down to three.
    const QList<StatusDef> statuses = Plan::statusList({"To Do", "Done", "Needs Work", "done", "DONE", "needs work"});
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0], (StatusDef{"to-do", std::nullopt}));
    EXPECT_EQ(statuses[1], (StatusDef{"done", std::nullopt}));
    EXPECT_EQ(statuses[2].name, "Needs Work");
    // A name with no fixed id gets a new UUID, written in upper case.
    EXPECT_EQ(statuses[2].id, statuses[2].id.toUpper());
    EXPECT_FALSE(QUuid::fromString(statuses[2].id).isNull());
    EXPECT_EQ(Plan::statusList({}), defaultStatuses());

    const ProjectPtr doc = ProjectDoc::create({.id = QUuid::createUuid(), .statuses = statuses});
    // Lookup goes by name, ignoring case and outer spaces. It searches only the statuses of the
    // given project, so "First Draft" finds nothing here although a project with the default list
    // would have it.
    EXPECT_EQ(Plan::statusID(QString("needs work"), *doc), statuses[2].id);
    EXPECT_EQ(Plan::statusID(QString(" to do "), *doc), "to-do");
    EXPECT_FALSE(Plan::statusID(QString("First Draft"), *doc));
    EXPECT_FALSE(Plan::statusID(std::nullopt, *doc));
}

TEST_F(ScrivenerApplyTest, AFullDiskAddsNothingAndNamesEveryFileNotWritten)
{
    project.items = {folder(Kind::draftFolder, "Draft", {text("Big", QByteArray(20000, 'w')), text("Small", "s")})};
    const Plan built = plan();
    const Plan::ApplyResult result = [&] {
        // The limit applies to each file: 20000 letters exceed 8192 bytes while "Small" fits. It
        // ends with the lambda, before the checks run.
        const ScopedFileSizeLimit fullDisk(8192);
        return apply(built);
    }();

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failures, QStringList{"Couldn’t save “Big”: File too large"});
    EXPECT_TRUE(workspace->projects().isEmpty());
    // The small sheet would have fitted, but the import is all or nothing, so its file must not
    // remain either.
    EXPECT_TRUE(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(count(CreationCounts::sheetKey), 0);
}

TEST_F(ScrivenerApplyTest, ALibraryThatCannotTakeAProjectAddsNothing)
{
    // A plain file occupies the library's path, so no project folder can be created under it.
    TestFiles::write(root(), "a file where the library folder should be");
    project.items = {folder(Kind::draftFolder, "Draft", {text("One")})};
    const Plan::ApplyResult result = apply(plan());
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.startsWith("The folder “")) << result.error.toStdString();
    EXPECT_TRUE(workspace->projects().isEmpty());
}

TEST_F(ScrivenerApplyTest, InTheBackgroundTheWorkspaceChangesOnceTheFilesAreInPlace)
{
    QList<Item> many;
    for (int i = 0; i < 40; ++i)
        many.append(text(QStringLiteral("Sheet %1").arg(i), "Words."));
    project.items = {folder(Kind::draftFolder, "Draft", many)};
    const Plan built = plan();

    // Receiver object for the background import. It and the variables captured by reference must
    // outlive the callbacks, which is why the test waits for each result before going on.
    QObject context;
    QList<double> shares;
    std::optional<Plan::ApplyResult> finished;
    int projectChanges = 0;
    QObject::connect(workspace.get(), &Workspace::projectsChanged, [&] { ++projectChanges; });
    Plan::applyInBackground(built, {}, {}, *workspace, &context, [&](double share) { shares.append(share); },
                            [&](const Plan::ApplyResult& result) { finished = result; },
                            std::make_shared<std::atomic<bool>>(false));
    // Holds right after the call because the result arrives through the event loop, which has not
    // run yet.
    EXPECT_TRUE(workspace->projects().isEmpty());
    ASSERT_TRUE(EventLoopWait::until([&] { return finished.has_value(); }, 10000));
    ASSERT_TRUE(finished->ok());
    // One signal for the whole import, not one for each of the 40 sheets.
    EXPECT_EQ(projectChanges, 1);
    EXPECT_EQ(finished->project->allSheets().size(), 40);
    ASSERT_FALSE(shares.isEmpty());
    EXPECT_DOUBLE_EQ(shares.last(), 1.0);

    // Stopped: nothing is left behind.
    std::optional<Plan::ApplyResult> stopped;
    // The flag is set before the import starts, so the outcome does not depend on timing.
    const auto stop = std::make_shared<std::atomic<bool>>(true);
    Plan::applyInBackground(built, "Stopped", {}, *workspace, &context, {},
                            [&](const Plan::ApplyResult& result) { stopped = result; }, stop);
    ASSERT_TRUE(EventLoopWait::until([&] { return stopped.has_value(); }, 10000));
    EXPECT_TRUE(stopped->stopped);
    EXPECT_FALSE(stopped->ok());
    EXPECT_EQ(workspace->projects().size(), 1);
    // Only the folder of the first, finished import remains; the second one leaves no "Stopped"
    // folder.
    EXPECT_EQ(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Novel"});
}

}  // namespace
