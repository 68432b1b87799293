/*
 * Creates projects, empty or from a template, in a temporary library and compares three things:
 * the objects in memory, the files on disk and the manifest decoded from them. The fixture's
 * helpers go through ProjectStore and return the new project, while expectedFile gives the bytes a
 * sheet file must hold. Failures are brought about with a real file in the way and a real limit on
 * file size.
 */
#include "Clock.h"
#include "JsonText.h"
#include "ProjectCreation.h"
#include "ProjectManifest.h"
#include "ProjectTemplate.h"
#include "SheetFileStore.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"
#include "WordCounter.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Node = ProjectTemplate::Node;

// Ends the whole process on an unknown id, since qFatal does not return; a misspelt id cannot pass
// as an empty template.
const ProjectTemplate& templateWithID(const QString& id)
{
    for (const ProjectTemplate& candidate : ProjectTemplate::all()) {
        if (candidate.id == id)
            return candidate;
    }
    qFatal("no template %s", qPrintable(id));
}

// A workspace on an empty library root, with the clock standing still.
class ProjectCreationTest : public LibraryFolderTest {
protected:
    ProjectCreationTest() : workspace(Workspace::create(root())) { QDir().mkpath(root()); }

    // What a sheet file made here holds: the meta block, then the body.
    static QByteArray expectedFile(const SheetRef& sheet, const QString& body)
    {
        // The title goes in as it stands, so this fits titles without characters that HTML would
        // need escaped, such as "a:b".
        return (u"<meta name=\"tarnwicket:id\" content=\""_qs + JsonText::uuidText(sheet.id())
                + u"\"><meta name=\"tarnwicket:title\" content=\""_qs + sheet.title() + u"\">"_qs + body)
            .toUtf8();
    }

    // A failure is recorded with its error but does not stop the test, so the result can be null
    // and needs an ASSERT before tests that depend on it go on.
    ProjectPtr create(const QString& title)
    {
        const ProjectStore::ProjectCreation created = ProjectStore::createProject(*workspace, title);
        EXPECT_TRUE(created.ok()) << qPrintable(created.error);
        return created.project;
    }

    ProjectPtr createFrom(const ProjectTemplate& projectTemplate, const QString& title = u"Book"_qs)
    {
        // The icon and colour are fixed here; the novel test reads the same two values back.
        const ProjectStore::ProjectCreation created = ProjectStore::createProjectFromTemplate(
            *workspace, title, u"books.vertical"_qs, u"teal"_qs, projectTemplate);
        EXPECT_TRUE(created.ok()) << qPrintable(created.error);
        return created.project;
    }

    WorkspacePtr workspace;
};

TEST_F(ProjectCreationTest, NamesTheProjectAfterAFreeFolder)
{
    // A bare folder with no project in it, so the name "Novel" can only be found taken by looking
    // at the disk.
    QDir().mkpath(path(u"Novel"_qs));
    // The cases build on each other and must run in this order. The first takes "Novel 2" because
    // the folder above exists, so the second gets "Novel 3". "///" leaves nothing usable and falls
    // back to "Untitled Project", which the empty title has just taken, hence the 2.
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {u"Novel"_qs, u"Novel 2"_qs},
        {u"Novel"_qs, u"Novel 3"_qs},
        {u"a/b"_qs, u"a b"_qs},
        {QString(), u"Untitled Project"_qs},
        {u"///"_qs, u"Untitled Project 2"_qs},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(qPrintable(each.title));
        const ProjectPtr project = create(each.title);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->title(), each.name);
        EXPECT_EQ(project->folderURL(), path(each.name));
        EXPECT_TRUE(QFileInfo(path(each.name + u"/sheets"_qs)).isDir());
        EXPECT_TRUE(QFileInfo(path(each.name + u"/project.json"_qs)).isFile());
    }
}

TEST_F(ProjectCreationTest, StartsAnEmptyProjectWithTheDefaultStatusesAndSavesIt)
{
    const ProjectPtr project = create(u"Diary"_qs);
    ASSERT_TRUE(project);

    EXPECT_FALSE(project->id().isNull());
    EXPECT_TRUE(project->projectDescription().isEmpty());
    EXPECT_EQ(project->iconName(), std::nullopt);
    EXPECT_EQ(project->colorName(), std::nullopt);
    EXPECT_FALSE(project->isReadOnlyGuide());
    EXPECT_FALSE(project->isArchived());
    EXPECT_EQ(project->wordCountGoal(), std::nullopt);
    EXPECT_EQ(project->statuses(), defaultStatuses());
    // Exact equality works because the clock does not move during the test.
    EXPECT_EQ(project->creationDate(), clock.now());
    EXPECT_EQ(project->lastModifiedDate(), clock.now());
    EXPECT_TRUE(project->items().isEmpty());
    EXPECT_TRUE(project->trash().isEmpty());

    // The test never calls a save, so a manifest on disk shows that the creation wrote it.
    const auto manifest = ProjectManifest::decode(TestFiles::read(path(u"Diary/project.json"_qs)));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->id, project->id());
    EXPECT_EQ(manifest->title, u"Diary"_qs);
}

TEST_F(ProjectCreationTest, AppendsTheNewProjectAtTheEndOfTheList)
{
    create(u"Zebra"_qs);
    create(u"Mango"_qs);
    const ProjectPtr first = create(u"Aardvark"_qs);
    ASSERT_EQ(workspace->projects().size(), 3);
    // By name this project would come first; it is last because the list keeps the order of
    // creation.
    EXPECT_EQ(workspace->projects().last(), first);
}

// A project whose folder is not there would be gone at the next start.
TEST_F(ProjectCreationTest, ReportsAProjectFolderThatCannotBeCreatedAndAddsNothing)
{
    // A plain file stands where the library root should be, so no folder can be made beneath it.
    TestFiles::write(temporary.filePath(u"File"_qs), "not a folder");
    const WorkspacePtr blocked = Workspace::create(temporary.filePath(u"File"_qs));

    const auto empty = ProjectStore::createProject(*blocked, u"Novel"_qs);
    const auto templated = ProjectStore::createProjectFromTemplate(*blocked, u"Novel"_qs, u"doc"_qs, u"red"_qs,
                                                                   templateWithID(u"novel"_qs));

    // Both ways of creating must fail alike: no project, and an error that names the title.
    for (const auto& created : {empty, templated}) {
        EXPECT_FALSE(created.ok());
        EXPECT_EQ(created.project, nullptr);
        EXPECT_TRUE(created.error.contains(u"Novel"_qs)) << qPrintable(created.error);
    }
    EXPECT_TRUE(blocked->projects().isEmpty());
    EXPECT_EQ(TestFiles::read(temporary.filePath(u"File"_qs)), "not a folder");
}

TEST_F(ProjectCreationTest, TakesBackAProjectWhoseManifestCannotBeWritten)
{
    // The size limit applies to the whole process, so the creation runs in a
    // child; SIGXFSZ is ignored so the writes fail instead of killing it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 bytes for each file, so folders can still be made while a longer file
        // fails partway.
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto created = ProjectStore::createProjectFromTemplate(*workspace, u"Novel"_qs, u"doc"_qs, u"red"_qs,
                                                                     templateWithID(u"novel"_qs));
        const bool reported = !created.ok() && !created.error.isEmpty();
        const bool nothingLeft = workspace->projects().isEmpty() && !QFileInfo::exists(path(u"Novel"_qs));
        // _exit skips destructors and exit handlers, so the child neither removes the temporary
        // folder the parent still uses nor goes on to run further tests. The exit code carries the
        // verdict, as a failed EXPECT in the child would not reach the parent.
        _exit(reported && nothingLeft ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure should be reported and the folder removed";
    // The child changed its own copy of the workspace in memory; the disk is what both share, so
    // the parent can check the clean-up there.
    EXPECT_TRUE(QDir(workspace->rootURL()).isEmpty());
}

TEST_F(ProjectCreationTest, NewSheetFileWritesTheFilesButPlacesAndSavesNothing)
{
    const ProjectPtr project = create(u"Diary"_qs);
    // Kept to show below that making a sheet file leaves the saved manifest byte for byte as it
    // was.
    const QByteArray manifest = TestFiles::read(path(u"Diary/project.json"_qs));

    const SheetPtr sheet = ProjectStore::newSheetFile(*project, u"a:b"_qs);

    EXPECT_EQ(sheet->title(), u"a:b"_qs);
    // The title keeps its colon; only the file name has it replaced by a space.
    EXPECT_EQ(sheet->fileName(), u"a b.html"_qs);
    EXPECT_EQ(sheet->wordCount(), 0);
    EXPECT_FALSE(sheet->isFavorite() || sheet->isReference() || sheet->isMissing());
    EXPECT_TRUE(sheet->tags().isEmpty() && sheet->synopsis().isEmpty());
    EXPECT_EQ(sheet->status(), std::nullopt);
    EXPECT_EQ(sheet->creationDate(), clock.now());
    EXPECT_EQ(sheet->lastModifiedDate(), clock.now());
    EXPECT_EQ(sheet->contentRevision(), 0);
    EXPECT_EQ(TestFiles::read(sheetFileURL(*sheet, *project)), expectedFile(*sheet, {}));
    EXPECT_EQ(TestFiles::read(path(u"Diary/sheets/a b.tiptap.json"_qs)), QByteArray());
    EXPECT_TRUE(project->items().isEmpty());
    EXPECT_EQ(TestFiles::read(path(u"Diary/project.json"_qs)), manifest);

    // The first sheet was never placed in the outline, yet its file name counts as taken.
    EXPECT_EQ(ProjectStore::newSheetFile(*project, u"a:b"_qs)->fileName(), u"a b 2.html"_qs);
}

TEST_F(ProjectCreationTest, NovelGetsItsOutlineWithStarterTextInEverySheet)
{
    const ProjectPtr project = createFrom(templateWithID(u"novel"_qs));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->iconName(), u"books.vertical"_qs);
    EXPECT_EQ(project->colorName(), u"teal"_qs);

    QStringList topLevel;
    for (const BinderItem& item : project->items()) {
        // Has to be an ASSERT, since the next line uses the group.
        ASSERT_TRUE(item.isGroup());
        topLevel.append(item.group()->title());
    }
    EXPECT_EQ(topLevel, (QStringList{u"Manuscript"_qs, u"Characters"_qs, u"Places"_qs, u"Front Matter"_qs,
                                     u"Notes"_qs, u"Research"_qs}));
    const GroupPtr chapter = project->items().first().group()->children().first().group();
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->children().first().sheet()->title(), u"Scene"_qs);

    // The template's sheets in outline order, against what was made of them.
    QList<Node> nodes;
    // A std::function, because the lambda calls itself and needs a name to do so. A group adds
    // only what lies below it, so the list ends up with sheets alone, depth first, matching
    // allSheets index by index.
    const std::function<void(const QList<Node>&)> walk = [&](const QList<Node>& level) {
        for (const Node& node : level)
            node.kind == Node::Kind::group ? walk(node.children) : nodes.append(node);
    };
    walk(templateWithID(u"novel"_qs).nodes);
    const QList<SheetPtr> sheets = project->allSheets();
    // The loop below uses one index for both lists, so a difference in length must stop the test
    // here.
    ASSERT_EQ(sheets.size(), nodes.size());
    QStringList references;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const SheetRef& sheet = *sheets[i];
        SCOPED_TRACE(qPrintable(sheet.title()));
        EXPECT_EQ(sheet.title(), nodes[i].title);
        // Holds because the titles in this template are all different; a repeated one would get a
        // number in its file name.
        EXPECT_EQ(sheet.fileName(), sheet.title() + u".html"_qs);
        EXPECT_EQ(TestFiles::read(sheetFileURL(sheet, *project)), expectedFile(sheet, nodes[i].html));
        // The count is taken from the template's HTML alone, without the meta block written ahead
        // of it in the file.
        EXPECT_EQ(sheet.wordCount(), countWordsInHTML(nodes[i].html));
        if (sheet.isReference())
            references.append(sheet.title());
    }
    EXPECT_EQ(references, (QStringList{u"Title Page"_qs, u"Notes"_qs, u"Research"_qs}));
    // A fixed number, because the loop above uses the word counter for its expected values and
    // would not notice a change in how it counts.
    EXPECT_EQ(project->sheet(sheets[1]->id())->wordCount(), 31) << "the Character Sketch";

    const auto manifest = ProjectManifest::decode(TestFiles::read(path(u"Book/project.json"_qs)));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->items.size(), 6);
    // Index 3 is "Front Matter" in the order checked above, and its first child is the title page.
    EXPECT_EQ(manifest->items[3].children.first().fileName, u"Title Page.html"_qs);
    EXPECT_TRUE(manifest->items[3].children.first().isReference);
}

TEST_F(ProjectCreationTest, TemplateWithoutNodesGivesOneUntitledSheet)
{
    const ProjectPtr project = createFrom(templateWithID(u"blank"_qs));
    ASSERT_TRUE(project);
    ASSERT_EQ(project->items().size(), 1);
    const SheetPtr sheet = project->items().first().sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), u"Untitled"_qs);
    // Lists the whole folder, so a stray third file would fail the test too. entryList sorts by
    // name, which fixes the order.
    EXPECT_EQ(QDir(path(u"Book/sheets"_qs)).entryList(QDir::Files),
              (QStringList{u"Untitled.html"_qs, u"Untitled.tiptap.json"_qs}));
    const auto manifest = ProjectManifest::decode(TestFiles::read(path(u"Book/project.json"_qs)));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->items.size(), 1);
}

TEST_F(ProjectCreationTest, SheetsOfOneTitleAreNumberedDepthFirstAndGroupsComeOutOpen)
{
    // The first "Chapter" lies two groups deep and the second at the top level, so the numbering
    // shows the order of the walk. Level by level, the top one would be reached first and get the
    // plain name.
    const ProjectTemplate custom{
        .id = u"custom"_qs,
        .name = u"Custom"_qs,
        .summary = {},
        .symbol = {},
        .nodes = {Node::group(u"Part"_qs, {Node::group(u"Deep"_qs, {Node::sheet(u"Chapter"_qs, {})})}),
                  Node::sheet(u"Chapter"_qs, u"<p>one two three</p>"_qs, true)},
    };
    const ProjectPtr project = createFrom(custom);
    ASSERT_TRUE(project);

    const GroupPtr part = project->items().first().group();
    const GroupPtr deep = part->children().first().group();
    const SheetPtr inside = deep->children().first().sheet();
    const SheetPtr after = project->items().last().sheet();
    EXPECT_EQ(inside->fileName(), u"Chapter.html"_qs);
    EXPECT_EQ(after->fileName(), u"Chapter 2.html"_qs);
    EXPECT_EQ(inside->wordCount(), 0);
    // A node without HTML still gets its meta block, with nothing after it.
    EXPECT_EQ(TestFiles::read(sheetFileURL(*inside, *project)), expectedFile(*inside, {}));
    // "one two three" counts as 3: the paragraph tags are not words.
    EXPECT_EQ(after->wordCount(), 3);
    EXPECT_TRUE(after->isReference());
    EXPECT_EQ(TestFiles::read(sheetFileURL(*after, *project)), expectedFile(*after, u"<p>one two three</p>"_qs));
    // The outer and the nested group are both checked, so defaults set only at the top level would
    // not pass.
    for (const GroupPtr& group : {part, deep}) {
        EXPECT_TRUE(group->isExpanded());
        EXPECT_TRUE(group->synopsis().isEmpty());
        EXPECT_EQ(group->status(), std::nullopt);
        EXPECT_EQ(group->creationDate(), clock.now());
    }
}

}  // namespace
