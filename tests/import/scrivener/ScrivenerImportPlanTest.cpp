/*
 * Checks how a Scrivener project turns into an import plan. Tests fill the fixture's project in
 * memory, call plan() and compare the sections, with their tree of group and sheet nodes, and the
 * counts of what is left out; one goes from a ZIP through readAndPlan instead. The last tests call
 * the static helpers for colours, titles and tags directly. A test that changes the project after
 * planning has to call plan() again.
 */
#include "ScrivenerPlanFixture.h"

#include "ScopedEnvironment.h"
#include "TestFiles.h"

#include <QDir>

namespace {

using Plan = ScrivenerImportPlan;
using SectionKind = Plan::Section::Kind;

class ScrivenerImportPlanTest : public ScrivenerPlanFixture {};

// Lists one level only, with groups in brackets, so that a single comparison covers titles, order
// and the kind of each node.
QStringList titlesOf(const std::vector<Plan::Node>& nodes)
{
    QStringList titles;
    for (const Plan::Node& node : nodes)
        titles.append(node.sheet() ? node.sheet()->title : u'[' + node.group()->title + u']');
    return titles;
}

TEST_F(ScrivenerImportPlanTest, TheDraftsTextsBecomeTopLevelSheetsWithTheirTitlesAsHeadings)
{
    // The blank Draft title falls back to “Draft”. The first text gets its title as an escaped
    // heading; “Opening” already begins with its title, letter case aside, so none is added; the
    // blank title shows as “Untitled” but puts no heading into the text.
    project.items = {folder(Kind::draftFolder, "  ", {text("Chapter <One>", "The start of it all."),
                                                      text("Opening", "{\\fs36 opening}\\\nThe text of the chapter."),
                                                      text(" ", "Nameless.")})};
    project.statuses = {{"1", "Done", std::nullopt}};
    const Plan built = plan();
    EXPECT_EQ(built.name, "Novel");
    EXPECT_EQ(built.statusTitles, QStringList{"Done"});
    ASSERT_EQ(built.sections.size(), 1);
    const Plan::Section& draft = built.sections[0];
    EXPECT_EQ(draft.kind, SectionKind::draft);
    EXPECT_EQ(draft.title, "Draft");
    EXPECT_EQ(titlesOf(draft.nodes), (QStringList{"Chapter <One>", "Opening", "Untitled"}));
    const Plan::Sheet& first = *draft.nodes[0].sheet();
    EXPECT_EQ(first.html, "<h2>Chapter &lt;One&gt;</h2><p>The start of it all.</p>");
    // Two words of the heading and five of the text.
    EXPECT_EQ(first.words, 7);
    EXPECT_FALSE(first.isReference);
    EXPECT_EQ(draft.nodes[1].sheet()->html, "<h2>opening</h2><p>The text of the chapter.</p>");
    EXPECT_EQ(draft.nodes[2].sheet()->html, "<p>Nameless.</p>");
    EXPECT_EQ(draft.sheetCount(), 3);
    EXPECT_EQ(draft.wordCount(), 7 + 6 + 1);
}

TEST_F(ScrivenerImportPlanTest, FoldersBecomeGroupsWithTheirOwnTextFirst)
{
    Item part = folder(Kind::folder, "Part One", {text("A"), text("B")}, "Part text.");
    part.statusID = "1";
    part.labelID = "L";
    addFile(part, "synopsis.txt", "What happens.");
    addFile(part, "notes.rtf", ScrivenerFixture::rtf("Folder notes"));
    // This folder has notes but no text, so there is no sheet of its own to hold them, and they
    // are counted in folderNotesLeftOut.
    Item notesOnly = folder(Kind::folder, "Notes only", {text("C")});
    addFile(notesOnly, "notes.rtf", ScrivenerFixture::rtf("Lost notes"));
    project.items = {folder(Kind::draftFolder, "Manuscript", {part, notesOnly, folder(Kind::folder, "Empty", {})}),
                     folder(Kind::researchFolder, "Research",
                            {folder(Kind::folder, "Nothing", {}), text("Idea")}),
                     folder(Kind::researchFolder, "Empty Research",
                            {folder(Kind::folder, "E1", {}), folder(Kind::folder, "E2", {folder(Kind::folder, "E3", {})})})};
    project.statuses = {{"1", "First Draft", std::nullopt}};
    project.labels = {{"L", "Plot", ScrivenerProject::Color{1, 0, 0}}};

    const Plan built = plan();
    // Empty Research is gone, since nothing but folders lies below it at any depth.
    ASSERT_EQ(built.sections.size(), 2);
    const Plan::Section& draft = built.sections[0];
    EXPECT_EQ(draft.title, "Manuscript");
    // Inside the Draft an empty folder is kept as a group, unlike in the other sections.
    EXPECT_EQ(titlesOf(draft.nodes), (QStringList{"[Part One]", "[Notes only]", "[Empty]"}));
    const Plan::Group& group = *draft.nodes[0].group();
    EXPECT_EQ(group.synopsis, "What happens.");
    EXPECT_EQ(group.statusTitle, "First Draft");
    // The folder's text becomes a sheet with the folder's title, ahead of the children. Synopsis
    // and status go to the group alone, notes and label to the sheet, so nothing appears twice.
    EXPECT_EQ(titlesOf(group.children), (QStringList{"Part One", "A", "B"}));
    const Plan::Sheet& own = *group.children[0].sheet();
    EXPECT_EQ(own.html, "<p>Part text.</p>");
    EXPECT_EQ(own.notes, "Folder notes");
    EXPECT_EQ(own.synopsis, "");
    EXPECT_FALSE(own.statusTitle);
    EXPECT_EQ(own.tags, (QList<Plan::Tag>{{"Plot", "red"}}));
    EXPECT_EQ(built.folderNotesLeftOut, 1);
    EXPECT_TRUE(draft.nodes[2].group()->children.empty());

    const Plan::Section& research = built.sections[1];
    EXPECT_EQ(research.kind, SectionKind::other);
    // Unlike the Draft, whose children are the section's nodes, the Research folder stays as a
    // group around its contents.
    EXPECT_EQ(titlesOf(research.nodes), QStringList{"[Research]"});
    EXPECT_EQ(titlesOf(research.nodes[0].group()->children), QStringList{"Idea"});
    EXPECT_TRUE(research.nodes[0].group()->children[0].sheet()->isReference);
    EXPECT_EQ(research.wordCount(), 0);
    EXPECT_EQ(research.sheetCount(), 1);
}

TEST_F(ScrivenerImportPlanTest, SkippedKindsCompileFlagsAndCounts)
{
    Item flagged = text("In", "one two");
    flagged.includeInCompile = true;
    Item unflagged = text("Out", "three four");
    unflagged.includeInCompile = false;
    project.items = {folder(Kind::draftFolder, "Draft",
                            {flagged, unflagged, text("Bare", "five"),
                             folder(Kind::folder, "Outer", {folder(Kind::folder, "Inner", {text("Deep")})})}),
                     folder(Kind::researchFolder, "Research", {other("PDF"), other("Image"), other("Image")}),
                     folder(Kind::trashFolder, "Trash", {text("Gone")}),
                     text("Loose", "loose words")};
    const Plan built = plan();
    // Skipped items are counted by type, one PDF and two images. With nothing else in it, Research
    // gives no section.
    EXPECT_EQ(built.skipped, (QMap<QString, qint64>{{"PDF", 1}, {"Image", 2}}));
    EXPECT_EQ(built.skippedCount(), 3);

    const auto sectionKinds = [&] {
        QList<SectionKind> kinds;
        for (const Plan::Section& section : built.sections)
            kinds.append(section.kind);
        return kinds;
    }();
    // The trash comes last although the loose text follows it in the binder.
    EXPECT_EQ(sectionKinds, (QList<SectionKind>{SectionKind::draft, SectionKind::other, SectionKind::trash}));
    const Plan::Section& draft = built.sections[0];
    EXPECT_FALSE(draft.nodes[0].sheet()->isReference);
    // Within the Draft, a text counts as manuscript only if its compile flag is true; false and
    // unset both make it a reference, which adds no words.
    EXPECT_TRUE(draft.nodes[1].sheet()->isReference);
    EXPECT_TRUE(draft.nodes[2].sheet()->isReference);
    EXPECT_EQ(draft.nodes[0].wordCount(), 3);  // the heading counts
    EXPECT_EQ(draft.nodes[1].wordCount(), 0);
    const Plan::Node& outer = draft.nodes[3];
    // A group counts itself: Outer and Inner make two.
    EXPECT_EQ(outer.groupCount(), 2);
    EXPECT_EQ(outer.sheetCount(), 1);
    EXPECT_EQ(built.sections[1].title, "Loose");
    EXPECT_TRUE(built.sections[1].nodes[0].sheet()->isReference);
    EXPECT_EQ(built.sections[2].title, "Trash");
}

TEST_F(ScrivenerImportPlanTest, MissingDocumentsFootnotesTargetsAndProjectNotes)
{
    // Lost has no content, so it counts as missing and its sheet holds the heading alone. Noted
    // has two footnotes in one document, and each is counted.
    project.items = {folder(Kind::draftFolder, "Draft",
                            {text("Lost", {}), text("Noted", "a\\{\\\\Scrv_fn=x\\\\end_Scrv_fn\\} b\\{\\\\Scrv_fn=y\\\\end_Scrv_fn\\}")})};
    project.wordGoal = 1000;
    project.writingDays = "2-6";
    ScrivenerFixture::writeFiles(project.folder, {{"Files/ProjectNotes/A.rtf", ScrivenerFixture::rtf("Project notes")}});

    Plan undated = plan();
    EXPECT_EQ(undated.missingDocuments, 1);
    EXPECT_EQ(undated.footnotes, 2);
    EXPECT_EQ(undated.wordGoal, 1000);
    // Writing days are carried over only along with a deadline, so “2-6” has no effect until one
    // is set below, when it becomes the days 2 to 6 inclusive.
    EXPECT_FALSE(undated.writingDays);
    EXPECT_EQ(undated.projectNotes, "Project notes");
    EXPECT_EQ(undated.sections[0].nodes[0].sheet()->html, "<h2>Lost</h2>");

    project.deadline = QDateTime(QDate(2025, 3, 1), QTime(16, 0), Qt::UTC);
    const Plan dated = plan();
    EXPECT_EQ(dated.deadline, project.deadline);
    EXPECT_EQ(dated.writingDays, (QSet<int>{2, 3, 4, 5, 6}));
}

TEST_F(ScrivenerImportPlanTest, ReadingAndPlanningRemovesTheUnpackedFolder)
{
    QTemporaryDir unpackInto;
    ScopedEnvironment tmpdir("TMPDIR", unpackInto.path());
    const QString archive = temporary.filePath("Backup.zip");
    TestFiles::write(archive, ScrivenerFixture::zip(
        {{"Novel.scriv/Novel.scrivx",
          ScrivenerFixture::binder(ScrivenerFixture::item("UUID=\"D\" Type=\"DraftFolder\"",
                                                          "<Title>Draft</Title><Children>"
                                                              + ScrivenerFixture::item("UUID=\"T\"", "<Title>One</Title>")
                                                              + "</Children>"))},
         {"Novel.scriv/Files/Data/T/content.rtf", ScrivenerFixture::rtf("Zipped text.")}}));
    const ScrivenerReadOutcome outcome = Plan::readAndPlan(archive);
    ASSERT_TRUE(outcome.plan) << outcome.error.toStdString();
    // The plan holds the text itself, so it stays usable once the unpacked files are gone.
    EXPECT_EQ(outcome.plan->sections[0].nodes[0].sheet()->html, "<h2>One</h2><p>Zipped text.</p>");
    EXPECT_TRUE(ScrivenerFixture::unpackFolders(unpackInto.path()).isEmpty());

    const ScrivenerReadOutcome refused = Plan::readAndPlan(temporary.filePath("nothing.scriv"));
    EXPECT_FALSE(refused.plan);
    EXPECT_EQ(refused.error.left(28), "This isn’t a Scrivener proje");
}

TEST(ScrivenerPlanHelpers, ColorNames)
{
    struct Case {
        double red, green, blue;
        const char* name;
    };
    // Too little colour gives gray whatever the hue. Otherwise the hue decides, and a limit
    // belongs to the band that starts there: 0.2483 × 60 is 14.9 and red, 0.25 × 60 is 15 and
    // orange. Red also takes the top of the circle, as the cases at 330 and 350 show.
    const Case cases[] = {
        {0.5, 0.5, 0.5, "gray"}, {0, 0, 0, "gray"}, {1, 0.95, 0.95, "gray"},
        {1, 0.2483, 0, "red"},   // hue 14.9
        {1, 0.25, 0, "orange"},  // 15
        {1, 0.75, 0, "yellow"},  // 45
        {0.41666666666666663, 0.5, 0, "green"},  // 70
        {0, 1, 0.8333333333333334, "blue"},      // 170
        {0.25, 0, 1, "purple"},                  // 255
        {1, 0, 1, "purple"},                     // 300
        {1, 0, 0.5, "red"},                      // 330
        {1, 0, 1.0 / 6, "red"},                  // 350
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plan::colorName(c.red, c.green, c.blue), c.name) << c.red << ' ' << c.green << ' ' << c.blue;
}

TEST(ScrivenerPlanHelpers, StartsWithTitleAndDisplayTitle)
{
    // Letter case and spaces around the paragraph's text are ignored, but the title is compared as
    // passed, so “x ” doesn't match “x”.
    EXPECT_TRUE(Plan::startsWithTitle("<h2>Chapter One</h2><p>x</p>", "chapter one"));
    EXPECT_TRUE(Plan::startsWithTitle("<p>  x  </p>", "x"));
    EXPECT_FALSE(Plan::startsWithTitle("<p>x</p>", "x "));
    EXPECT_FALSE(Plan::startsWithTitle("", "x"));
    // A footnote kept as a comment on the title line is no part of it.
    EXPECT_TRUE(Plan::startsWithTitle("<p>Chapter One<span data-comment> Footnote: Early draft.</span></p><p>x</p>",
                                      "Chapter One"));
    // The flag picks the word used when nothing is left after trimming.
    EXPECT_EQ(Plan::displayTitle(" \n ", true), "Draft");
    EXPECT_EQ(Plan::displayTitle("", false), "Untitled");
    EXPECT_EQ(Plan::displayTitle(" Title\n", false), "Title");
}

TEST(ScrivenerPlanHelpers, TagsFromLabelAndKeywords)
{
    ScrivenerProject project;
    project.labels = {{"1", "Plot", ScrivenerProject::Color{0, 0, 1}}, {"2", "Plain", std::nullopt}};
    project.keywords = {{"k1", {"k1", "plot", ScrivenerProject::Color{1, 0, 0}}},
                        {"k2", {"k2", "Night", std::nullopt}},
                        {"k3", {"k3", "NIGHT", ScrivenerProject::Color{0, 1, 0}}}};
    ScrivenerProject::Item item;
    item.labelID = "1";
    item.keywordIDs = {"k1", "missing", "k2", "k3"};
    // The label comes first, then the keywords in their order. Names are compared without case and
    // the first one wins with its colour: “plot” gives way to “Plot”, and “NIGHT” doesn't lend its
    // green to “Night”. The unknown ID “missing” is passed over.
    EXPECT_EQ(Plan::tags(item, project), (QList<Plan::Tag>{{"Plot", "blue"}, {"Night", std::nullopt}}));
    item.labelID = "9";
    // The project has no label 9, so nothing comes before “plot”, which keeps its own spelling and
    // red.
    EXPECT_EQ(Plan::tags(item, project), (QList<Plan::Tag>{{"plot", "red"}, {"Night", std::nullopt}}));
}

}  // namespace
