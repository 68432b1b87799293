/*
 * Passes small binder documents, built as XML strings, to the Scrivener reader and checks the
 * project it returns, or that it returns none. The fixture's helpers wrap a fragment as one item
 * or as project settings, so a test states only the part it is about. The reader also gets a
 * project folder path: it supplies the project's name, and the subfolders found there decide which
 * attribute serves as an item's id. That folder does not exist until a test creates it, so the
 * order of those steps matters in the layout test.
 */
#include "ScrivenerFixture.h"
#include "ScrivenerReader.h"

#include <QDir>
#include <QTemporaryDir>

using ScrivenerFixture::binder;
using ScrivenerFixture::item;
using Kind = ScrivenerProject::ItemType::Kind;

namespace {

// Nine levels of ten references each: a billion "lol"s once expanded.
QByteArray entityBomb()
{
    QByteArray entities = "<!ENTITY l0 \"lol\">";
    // Each entity repeats the one before it ten times: l1 stands for 10 copies, l2 for 100, and l9
    // for 1,000,000,000.
    for (int level = 1; level < 10; ++level) {
        entities += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            entities += "&l" + QByteArray::number(level - 1) + ";";
        entities += "\">";
    }
    // The title refers to l9, so reading it would force the full expansion. The rest is a valid
    // binder, which leaves the entities as the only reason to refuse it.
    return "<?xml version=\"1.0\"?><!DOCTYPE ScrivenerProject [" + entities
           + "]><ScrivenerProject><Binder><BinderItem UUID=\"A\"><Title>&l9;</Title></BinderItem></Binder>"
             "</ScrivenerProject>";
}

class ScrivenerBinderTest : public ::testing::Test {
protected:
    std::optional<ScrivenerProject> parse(const QByteArray& bytes) const
    {
        return ScrivenerReader::parseBinder(bytes, folder());
    }

    // Only a path: nothing is created here. Tests that need the folder on disk call makeFolders().
    QString folder() const { return temporary.filePath(QStringLiteral("Novel.scriv")); }

    void makeFolders(const QStringList& relative) const
    {
        // mkpath also creates missing parents, so "Files/Docs" brings the project folder into
        // being as well.
        for (const QString& path : relative)
            QDir().mkpath(QDir(folder()).filePath(path));
    }

    // The project of a binder holding one item with that metadata.
    ScrivenerProject::Item itemWith(const QString& inner) const
    {
        const auto project = parse(binder(item(QStringLiteral("UUID=\"A\""), inner)));
        EXPECT_TRUE(project && project->items.size() == 1);
        // EXPECT_TRUE does not leave the function, so a failed parse must fall back to a default
        // item rather than index an empty list.
        return project && !project->items.isEmpty() ? project->items[0] : ScrivenerProject::Item{};
    }

    ScrivenerProject projectWith(const QString& rest) const
    {
        const auto project = parse(binder({}, rest));
        EXPECT_TRUE(project);
        return project.value_or(ScrivenerProject{});
    }

    // Each test gets its own fixture object and so its own directory. Folders made by one test
    // cannot change the layout seen by another.
    QTemporaryDir temporary;
};

TEST_F(ScrivenerBinderTest, OnlyAWellFormedScrivenerBinderGivesAProject)
{
    const QByteArray whole = binder(item(QStringLiteral("UUID=\"A\" Type=\"Text\"")));
    // The entries differ in their fault: no bytes, a document cut in half, a wrong root element, a
    // missing Binder, plain text, and entity expansion.
    const QList<QByteArray> refused = {
        QByteArray(),
        whole.left(whole.size() / 2),
        "<?xml version=\"1.0\"?><OtherProject><Binder/></OtherProject>",
        "<ScrivenerProject><Research/></ScrivenerProject>",
        "not xml at all",
        entityBomb(),
    };
    for (const QByteArray& bytes : refused)
        EXPECT_FALSE(parse(bytes)) << bytes.left(60).toStdString();

    // A binder without items is still a project. The name is the folder's name without its
    // ".scriv" suffix.
    const auto empty = parse("<ScrivenerProject><Binder/></ScrivenerProject>");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->items.isEmpty());
    EXPECT_EQ(empty->name, "Novel");
    EXPECT_EQ(empty->folder, folder());
    EXPECT_FALSE(empty->temporaryFolder);
}

TEST_F(ScrivenerBinderTest, ReadsTheTreeWithTypesTitlesAndDates)
{
    // The item titled "No id" has neither UUID nor ID and is left out together with its child
    // "LOST", so the draft keeps two of its three children.
    const auto project = parse(binder(
        item(QStringLiteral("UUID=\"D\" Type=\"DraftFolder\" Created=\"2024-01-02 03:04:05 +0000\" "
                            "Modified=\"2024-01-02 10:00:00 -0200\""),
             QStringLiteral("<Title>  Draft </Title><Children>")
                 + item(QStringLiteral("UUID=\"T\""), QStringLiteral("<Title>Chapter</Title>"))
                 + item(QStringLiteral("Type=\"Text\""), QStringLiteral("<Title>No id</Title><Children>")
                                                            + item(QStringLiteral("UUID=\"LOST\"")) + QStringLiteral("</Children>"))
                 + item(QStringLiteral("UUID=\"P\" Type=\"PDF\""))
                 + QStringLiteral("</Children>"))
        + item(QStringLiteral("UUID=\"R\" Type=\"ResearchFolder\" Created=\"2024-01-02 03:04:05\""))
        + item(QStringLiteral("UUID=\"X\" Type=\"TrashFolder\""))
        + item(QStringLiteral("UUID=\"F\" Type=\"Folder\""))
        + item(QStringLiteral("UUID=\"O\" Type=\"Root\""))
        + item(QStringLiteral("UUID=\"L\" Type=\"text\""))));
    ASSERT_TRUE(project);
    ASSERT_EQ(project->items.size(), 6);
    const ScrivenerProject::Item& draft = project->items[0];
    EXPECT_EQ(draft.type.kind, Kind::draftFolder);
    // Item titles keep their outer spaces at this stage, unlike the status and label names tested
    // further down.
    EXPECT_EQ(draft.title, "  Draft ");
    EXPECT_EQ(draft.created, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // The offset is applied: 10:00 at -0200 is 12:00 UTC.
    EXPECT_EQ(draft.modified, QDateTime(QDate(2024, 1, 2), QTime(12, 0), Qt::UTC));
    ASSERT_EQ(draft.children.size(), 2);
    EXPECT_EQ(draft.children[0].id, "T");
    // An item without a Type attribute is read as text.
    EXPECT_EQ(draft.children[0].type.kind, Kind::text);
    EXPECT_EQ(draft.children[0].title, "Chapter");
    // An unknown type is kept by its raw name under "other" instead of being rejected.
    EXPECT_EQ(draft.children[1].type, (ScrivenerProject::ItemType{Kind::other, "PDF"}));
    // The research item's date has no offset, so it names no definite moment and is left unset.
    EXPECT_FALSE(project->items[1].created);
    EXPECT_EQ(project->items[1].type.kind, Kind::researchFolder);
    EXPECT_EQ(project->items[2].type.kind, Kind::trashFolder);
    EXPECT_EQ(project->items[3].type.kind, Kind::folder);
    EXPECT_EQ(project->items[4].type.kind, Kind::root);
    // Type names are case-sensitive: "text" is not "Text" and counts as an unknown type.
    EXPECT_EQ(project->items[5].type, (ScrivenerProject::ItemType{Kind::other, "text"}));
}

TEST_F(ScrivenerBinderTest, CompileFlagsStatusesAndLabelsOfItems)
{
    struct Case {
        const char* text;
        std::optional<bool> include;
    };
    // Only "yes" in any case means true, and any other text, even an empty one, means false. A
    // leading space is ignored, but the line break in "Yes\n" is not.
    const Case includes[] = {
        {"yes", true}, {" YES", true}, {"No", false}, {"1", false}, {"", false}, {"Yes\n", false},
    };
    for (const Case& c : includes) {
        const auto parsed = itemWith(QStringLiteral("<MetaData><IncludeInCompile>%1</IncludeInCompile></MetaData>")
                                         .arg(QString::fromUtf8(c.text)));
        EXPECT_EQ(parsed.includeInCompile, c.include) << c.text;
    }
    // Checks that the optional is empty, not that it holds false: without the element the flag is
    // unknown.
    EXPECT_FALSE(itemWith(QStringLiteral("<MetaData/>")).includeInCompile);
    EXPECT_FALSE(itemWith({}).includeInCompile);

    // Both -1 and an empty element mean that nothing is assigned.
    EXPECT_FALSE(itemWith(QStringLiteral("<MetaData><StatusID>-1</StatusID><LabelID></LabelID></MetaData>")).statusID);
    const auto withIDs = itemWith(QStringLiteral("<MetaData><StatusID> 3 </StatusID><LabelID>7</LabelID></MetaData>"));
    EXPECT_EQ(withIDs.statusID, "3");
    EXPECT_EQ(withIDs.labelID, "7");
    EXPECT_FALSE(itemWith(QStringLiteral("<MetaData><LabelID>-1</LabelID></MetaData>")).labelID);

    // Keyword ids are trimmed, but an empty one is kept in the list rather than filtered out here.
    EXPECT_EQ(itemWith(QStringLiteral("<Keywords><KeywordID> 2 </KeywordID><KeywordID></KeywordID>"
                                      "<KeywordID>5</KeywordID></Keywords>"))
                  .keywordIDs,
              (QStringList{"2", "", "5"}));
}

TEST_F(ScrivenerBinderTest, StatusLabelAndKeywordDefinitions)
{
    const ScrivenerProject project = projectWith(QStringLiteral(
        "<StatusSettings><StatusItems><Status ID=\"-1\">No Status</Status><Status ID=\"1\"> To Do </Status>"
        "<Status>No id</Status><Status ID=\"2\">  </Status><Status ID=\"3\">Done</Status></StatusItems></StatusSettings>"
        "<LabelSettings><Labels><Label ID=\"-1\">No Label</Label><Label ID=\"1\" Color=\"0.5 x 0.25 1\">Blue</Label>"
        "<Label ID=\"2\" Color=\"0.5 0.25\">Short</Label><Label ID=\"3\">Plain</Label>"
        "<Label ID=\"4\" Color=\"0.5 0.25 1\">Exact</Label></Labels></LabelSettings>"
        "<Keywords><Keyword ID=\"k1\"><Title>First</Title><Color>1 0 0</Color><Children>"
        "<Keyword ID=\"k2\"><Title>Nested</Title></Keyword><Keyword><Title>No id</Title></Keyword>"
        "<Keyword ID=\"k4\"><Title> </Title><Children><Keyword ID=\"k5\"><Title>Deep</Title></Keyword></Children></Keyword>"
        "</Children></Keyword><Keyword ID=\"k2\"><Title>Later</Title></Keyword></Keywords>"));

    using Named = ScrivenerProject::Named;
    // Id -1, a missing id and a blank title each drop the entry, so two of five statuses remain,
    // with their titles trimmed.
    EXPECT_EQ(project.statuses, (QList<Named>{{"1", "To Do", std::nullopt}, {"3", "Done", std::nullopt}}));
    const ScrivenerProject::Color blue{0.5, 0.25, 1};
    // Parts of a colour that are not numbers are skipped, so "0.5 x 0.25 1" still gives three
    // components. With only two, the label stays but has no colour.
    EXPECT_EQ(project.labels, (QList<Named>{{"1", "Blue", blue}, {"2", "Short", std::nullopt},
                                            {"3", "Plain", std::nullopt}, {"4", "Exact", blue}}));
    // Nested keywords end up in one flat map. "k4" is dropped for its blank title, yet its child
    // "k5" is still read.
    EXPECT_EQ(project.keywords.keys(), (QStringList{"k1", "k2", "k5"}));
    EXPECT_EQ(project.keywords.value("k1"), (Named{"k1", "First", ScrivenerProject::Color{1, 0, 0}}));
    // "k2" is defined twice, nested and at the top level, and the later definition replaces the
    // earlier one.
    EXPECT_EQ(project.keywords.value("k2").title, "Later");
    EXPECT_EQ(project.keywords.value("k5").title, "Deep");
}

TEST_F(ScrivenerBinderTest, TargetsDeadlineAndWritingDays)
{
    const auto targets = [&](const QString& draft, const QString& session = {}) {
        return projectWith(QStringLiteral("<ProjectTargets>") + draft + session + QStringLiteral("</ProjectTargets>"));
    };
    const QString deadline = QStringLiteral("Deadline=\"2025-03-01 17:00:00 +0100\"");

    EXPECT_EQ(targets(QStringLiteral("<DraftTarget> 80000</DraftTarget>")).wordGoal, 80000);
    // Zero, negative, grouped, empty and overflowing numbers all give no goal instead of a wrong
    // one.
    for (const char* text : {"0", "-5", "80,000", "", "99999999999999999999999"})
        EXPECT_FALSE(targets(QStringLiteral("<DraftTarget>%1</DraftTarget>").arg(QLatin1String(text))).wordGoal) << text;

    const ScrivenerProject dated =
        targets(QStringLiteral("<DraftTarget IgnoreDeadline=\"no\" %1>500</DraftTarget>").arg(deadline));
    // 17:00 at +0100 is 16:00 UTC. The deadline counts only where IgnoreDeadline is present and
    // says no, in any case.
    EXPECT_EQ(dated.deadline, QDateTime(QDate(2025, 3, 1), QTime(16, 0), Qt::UTC));
    EXPECT_FALSE(targets(QStringLiteral("<DraftTarget IgnoreDeadline=\"Yes\" %1>500</DraftTarget>").arg(deadline)).deadline);
    // A missing IgnoreDeadline is treated like yes, so the deadline is dropped.
    EXPECT_FALSE(targets(QStringLiteral("<DraftTarget %1>500</DraftTarget>").arg(deadline)).deadline);
    EXPECT_FALSE(targets(QStringLiteral("<DraftTarget IgnoreDeadline=\"No\" Deadline=\"2025-03-01 17:00:00\">500</DraftTarget>"))
                     .deadline);
    // A deadline needs a word goal: without a usable one it is dropped even though its own
    // attributes are valid.
    for (const char* goal : {"0", ""}) {
        const ScrivenerProject project =
            targets(QStringLiteral("<DraftTarget IgnoreDeadline=\"No\" %1>%2</DraftTarget>").arg(deadline, QLatin1String(goal)));
        EXPECT_FALSE(project.wordGoal);
        EXPECT_FALSE(project.deadline);
    }

    // Writing days are kept as the raw text, and only if DeterminedFromDeadline says yes in any
    // case. A missing flag or an empty value gives none.
    EXPECT_EQ(targets({}, QStringLiteral("<SessionTarget DeterminedFromDeadline=\"yEs\" WritingDays=\"2-6\"/>")).writingDays,
              "2-6");
    EXPECT_FALSE(targets({}, QStringLiteral("<SessionTarget DeterminedFromDeadline=\"No\" WritingDays=\"2-6\"/>")).writingDays);
    EXPECT_FALSE(targets({}, QStringLiteral("<SessionTarget WritingDays=\"2-6\"/>")).writingDays);
    EXPECT_FALSE(targets({}, QStringLiteral("<SessionTarget DeterminedFromDeadline=\"Yes\" WritingDays=\"\"/>")).writingDays);
    // The target is read only inside ProjectTargets; the same element elsewhere is ignored.
    EXPECT_FALSE(projectWith(QStringLiteral("<DraftTarget>500</DraftTarget>")).wordGoal);
}

TEST_F(ScrivenerBinderTest, IdsAndLayoutFollowTheDocumentFolders)
{
    // The first item has both kinds of id and the second only the older kind, so the resulting
    // list shows which attribute was preferred.
    const QByteArray bytes = binder(item(QStringLiteral("UUID=\"U1\" ID=\"1\""))
                                    + item(QStringLiteral("ID=\"2\"")));
    const auto ids = [](const ScrivenerProject& project) {
        QStringList result;
        for (const auto& item : project.items)
            result.append(item.id);
        return result;
    };

    // Neither folder: UUIDs where present.
    auto bare = parse(bytes);
    ASSERT_TRUE(bare);
    EXPECT_EQ(ids(*bare), (QStringList{"U1", "2"}));
    // With no folders to go by, the presence of a UUID decides: one item with a UUID is enough for
    // scrivener3, none means scrivener2.
    EXPECT_EQ(bare->layout, ScrivenerProject::Layout::scrivener3);
    EXPECT_EQ(parse(binder(item(QStringLiteral("ID=\"2\""))))->layout, ScrivenerProject::Layout::scrivener2);

    // With Files/Docs alone the preference turns round: "U1" now goes by its ID "1".
    makeFolders({QStringLiteral("Files/Docs")});
    auto documentsOnly = parse(bytes);
    ASSERT_TRUE(documentsOnly);
    EXPECT_EQ(ids(*documentsOnly), (QStringList{"1", "2"}));
    EXPECT_EQ(documentsOnly->layout, ScrivenerProject::Layout::scrivener2);
    // A UUID is still the key of an item without an ID.
    EXPECT_EQ(ids(*parse(binder(item(QStringLiteral("UUID=\"U3\""))))), QStringList{"U3"});

    // Adds to the folder made above, so both now exist. UUIDs come first again, and the ID serves
    // only the item that has no UUID.
    makeFolders({QStringLiteral("Files/Data")});
    auto both = parse(binder(item(QStringLiteral("ID=\"1\"")) + item(QStringLiteral("UUID=\"U2\" ID=\"2\""))));
    ASSERT_TRUE(both);
    EXPECT_EQ(ids(*both), (QStringList{"1", "U2"}));
    EXPECT_EQ(both->layout, ScrivenerProject::Layout::scrivener3);
}

// Folders nested as deeply as the document class can take in time are read
// whole, every level; deeper binders are refused rather than read in part.
TEST_F(ScrivenerBinderTest, HugeAndDeepBindersAreReadWholeOrRefused)
{
    QString many;
    for (int i = 0; i < 20000; ++i)
        many += QStringLiteral("<BinderItem UUID=\"%1\"/>").arg(i);
    EXPECT_EQ(parse(binder(many))->items.size(), 20000);

    // Each level adds a BinderItem and a Children element, so 125 levels nest 250 elements deep,
    // besides those around them. Levels count from 0, which makes the innermost one "Level 124".
    const auto nested = [](int levels) {
        QString deep;
        for (int i = 0; i < levels; ++i)
            deep += QStringLiteral("<BinderItem UUID=\"%1\"><Title>Level %1</Title><MetaData><StatusID>1</StatusID>"
                                   "</MetaData><Children>")
                        .arg(i);
        for (int i = 0; i < levels; ++i)
            deep += QStringLiteral("</Children></BinderItem>");
        return binder(deep);
    };
    const auto project = parse(nested(125));
    ASSERT_TRUE(project);
    int depth = 1;
    // Follows the first child down and counts the top item as 1. After the loop the pointer rests
    // on the innermost item, whose title and status show that the last level was read in full.
    const ScrivenerProject::Item* level = &project->items[0];
    for (; !level->children.isEmpty(); level = &level->children[0])
        ++depth;
    EXPECT_EQ(depth, 125);
    EXPECT_EQ(level->title, "Level 124");
    EXPECT_EQ(level->statusID, "1");

    // Just past the accepted depth, the whole parse must fail. A shortened tree would lose
    // documents without notice.
    EXPECT_FALSE(parse(nested(127)));
    EXPECT_FALSE(parse(nested(3000)));
}

}  // namespace
