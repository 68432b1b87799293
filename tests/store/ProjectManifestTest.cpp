/*
 * Checks the manifest as the link between stored bytes and a project in memory, in both
 * directions. Golden files fix the exact bytes and the project built from them, and smaller tests
 * start from the minimal manifest, change the JSON or the project, then save and often decode
 * again. Much of this concerns the difference between a key left out and an empty value, because
 * the two read back differently for some keys. The rest covers sheet file names, damaged
 * manuscript settings and the keys each node writes.
 */
#include "LogCapture.h"
#include "ManifestTestSupport.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace ManifestTestSupport;

namespace {

// Lets a case take the "file" key out altogether, which is not the same input as an empty string.
const QJsonValue removed(QJsonValue::Undefined);

TEST(ProjectManifest, HandWrittenManifestIsWrittenBackInItsExactForm)
{
    const QByteArray input = TestFiles::read(TestFiles::sourcePath("store/golden/project-input.json"));
    QString error;
    const auto manifest = ProjectManifest::decode(input, &error);
    ASSERT_TRUE(manifest) << error.toStdString();

    const ProjectPtr project = manifest->makeProjectDoc("/library/The Lighthouse");
    const QByteArray saved = ProjectManifest(*project).encode();
    // Compares the whole text, so key order, spacing and line ends count as well as the values. A
    // change to the writer that keeps the JSON equal can still fail here.
    EXPECT_EQ(saved.toStdString(),
              TestFiles::read(TestFiles::sourcePath("store/golden/project-expected.json")).toStdString());
    // States the rule by itself, so it still holds if the expected file is ever replaced by one
    // with escaped slashes.
    EXPECT_FALSE(saved.contains("\\/"));
}

TEST(ProjectManifest, HandWrittenManifestBuildsTheProject)
{
    const auto manifest = ProjectManifest::decode(TestFiles::read(TestFiles::sourcePath("store/golden/project-input.json")));
    ASSERT_TRUE(manifest);
    const ProjectPtr project = manifest->makeProjectDoc("/library/The Lighthouse");

    EXPECT_EQ(project->folderURL(), "/library/The Lighthouse");
    EXPECT_EQ(project->writingDays(), QSet<int>({2, 4, 6}));
    EXPECT_EQ(project->status(QString("in-progress"))->displayName(), "Writing");
    EXPECT_EQ(project->manuscript()->kind, ManuscriptSettings::Kind::novel);
    // The conversion alone knows of no notes; the set is filled when the library is loaded from
    // its folder.
    EXPECT_TRUE(project->notedSheetIDs().isEmpty());

    const QList<BinderItem> items = project->items();
    ASSERT_EQ(items.size(), 3);
    // The project holds the bare name. The "sheets/" in front of it belongs to the manifest and is
    // added again on saving.
    EXPECT_EQ(items[0].sheet()->fileName(), "Name.html");
    const GroupPtr part = items[1].group();
    EXPECT_FALSE(part->isExpanded());
    const SheetPtr arrival = part->children().at(0).group()->children().at(0).sheet();
    EXPECT_EQ(arrival->fileName(), "Arrival.html");
    // The test makes no folder for this project, and yet the sheet is not missing. The conversion
    // takes files as present, and loading a library marks those that are gone.
    EXPECT_FALSE(arrival->isMissing());
    EXPECT_EQ(arrival->contentRevision(), 0);
    EXPECT_EQ(items[2].sheet()->fileName(), "Research.html");
    ASSERT_EQ(project->trash().size(), 1);
}

TEST(ProjectManifest, CreationTimeWithFractionReadsBackAsWholeSeconds)
{
    const auto manifest = decode(edited(minimalManifest(), "items.0.created", "2024-03-04T10:00:00.750Z"));
    ASSERT_TRUE(manifest);
    const QDateTime whole(QDate(2024, 3, 4), QTime(10, 0), Qt::UTC);
    // The fraction is cut off, not rounded: 10:00:00.750 becomes 10:00:00, where rounding would
    // give 10:00:01. It is already gone in the decoded node, before a project is made.
    EXPECT_EQ(manifest->items[0].created, whole);
    EXPECT_EQ(manifest->makeProjectDoc("/p")->items().at(0).sheet()->creationDate(), whole);
}

// Gives a valid project whose status list is exactly the one passed in, replacing whatever the
// minimal manifest brought along.
ProjectPtr projectWithStatuses(const QList<StatusDef>& statuses)
{
    const auto manifest = decode(minimalManifest());
    const ProjectPtr project = manifest->makeProjectDoc("/p");
    project->setStatuses(statuses);
    return project;
}

// Tells a missing key (nullopt) from an empty array (a value), which the tests below depend on. It
// parses the encoded bytes, so it sees what a file would hold.
std::optional<QJsonValue> savedStatuses(const ProjectDoc& project)
{
    const QJsonObject saved = QJsonDocument::fromJson(ProjectManifest(project).encode()).object();
    if (!saved.contains("statuses"))
        return std::nullopt;
    return saved["statuses"];
}

TEST(ProjectManifest, DefaultStatusesAreLeftOutAndReadBack)
{
    const ProjectPtr project = projectWithStatuses(defaultStatuses());
    EXPECT_FALSE(savedStatuses(*project));
    const auto manifest = ProjectManifest::decode(ProjectManifest(*project).encode());
    EXPECT_EQ(manifest->makeProjectDoc("/p")->statuses(), defaultStatuses());
}

TEST(ProjectManifest, EmptyStatusListIsWrittenAsEmptyArrayAndReadsBackEmpty)
{
    const ProjectPtr project = projectWithStatuses({});
    // The empty array has to be written: a missing key would read back as the default statuses,
    // and a user's empty list would be lost.
    EXPECT_EQ(savedStatuses(*project), QJsonValue(QJsonArray()));
    const auto manifest = ProjectManifest::decode(ProjectManifest(*project).encode());
    EXPECT_TRUE(manifest->makeProjectDoc("/p")->statuses().isEmpty());
}

TEST(ProjectManifest, RenamingOneBuiltInStatusWritesTheWholeList)
{
    QList<StatusDef> statuses = defaultStatuses();
    // One changed name makes the list differ from the defaults, so it can't be left out any more,
    // and all six entries are written, not just the changed one.
    statuses.last().name = QString("Finished");
    const auto saved = savedStatuses(*projectWithStatuses(statuses));
    ASSERT_TRUE(saved);
    const QJsonArray array = saved->toArray();
    ASSERT_EQ(array.size(), 6);
    // A built-in status that was not renamed is written with its id alone; only the renamed last
    // one carries a name.
    EXPECT_EQ(array[0].toObject(), QJsonObject({{"id", "to-do"}}));
    EXPECT_EQ(array[5].toObject(), QJsonObject({{"id", "done"}, {"name", "Finished"}}));
}

TEST(ProjectManifest, GuideFlagIsWrittenOnlyWhenSet)
{
    const ProjectPtr project = decode(minimalManifest())->makeProjectDoc("/p");
    // Checked for absence first, because a written false would also compare unequal to true and go
    // unnoticed.
    EXPECT_FALSE(ProjectManifest(*project).toJson().contains("isReadOnlyGuide"));
    project->setIsReadOnlyGuide(true);
    EXPECT_EQ(ProjectManifest(*project).toJson()["isReadOnlyGuide"], true);
}

// The empty set is not kept over a save: it is written as an empty array, and reading takes that
// as no writing days.
TEST(ProjectManifest, EmptyWritingDaySetIsWrittenAsEmptyArrayAndReadsBackAsNone)
{
    const ProjectPtr project = decode(minimalManifest())->makeProjectDoc("/p");
    project->setWritingDays(QSet<int>());
    const QByteArray saved = ProjectManifest(*project).encode();
    EXPECT_EQ(QJsonDocument::fromJson(saved).object()["writingDays"], QJsonArray());
    EXPECT_FALSE(ProjectManifest::decode(saved)->makeProjectDoc("/p")->writingDays());
}

// The file name of a sheet must be one plain component inside "sheets":
// anything else falls back to a name made from the title.
struct FileCase {
    QJsonValue file;  // undefined: no "file" key
    const char* title;
    // Expected twice: bare in the decoded node, and behind "sheets/" in the JSON saved from it.
    const char* fileName;
};

class SheetFileName : public testing::TestWithParam<FileCase> {};

TEST_P(SheetFileName, IsOneComponentInsideSheets)
{
    const FileCase& c = GetParam();
    // The title is set in every case, since it is the source of the name whenever the "file" value
    // can't be used.
    const QJsonObject object = edited(edited(minimalManifest(), "items.0.file", c.file), "items.0.title", c.title);
    const auto manifest = decode(object);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->items[0].fileName, c.fileName);
    EXPECT_EQ(roundTrip(object)["items"][0]["file"], QString("sheets/") + c.fileName);
}

// The last component counts and a slash at the end is ignored, so "sheets/old/x.html" gives
// "x.html" and "sheets/" gives "sheets". If that component is empty, a dot name or holds a null
// character, the title plus ".html" is used. In a title a slash turns into a space, so "Act
// 1/Scene 2" gives "Act 1 Scene 2.html", and a title that is empty or ".." gives "Untitled.html".
INSTANTIATE_TEST_SUITE_P(Cases, SheetFileName,
                         testing::Values(FileCase{removed, "Chapter 1", "Chapter 1.html"},
                                         FileCase{"sheets/old/x.html", "T", "x.html"},
                                         FileCase{"x.html", "T", "x.html"},
                                         FileCase{"sheets/x.html/", "T", "x.html"},
                                         FileCase{"sheets/..", "Chapter 2", "Chapter 2.html"},
                                         FileCase{"sheets/.", "Chapter 2", "Chapter 2.html"},
                                         FileCase{"..", "Chapter 2", "Chapter 2.html"},
                                         FileCase{"", "Chapter 2", "Chapter 2.html"},
                                         FileCase{"sheets/", "T", "sheets"},
                                         FileCase{QString("sheets/..") + QChar(0), "Chapter 2", "Chapter 2.html"},
                                         FileCase{removed, "Act 1/Scene 2", "Act 1 Scene 2.html"},
                                         FileCase{removed, "..", "Untitled.html"},
                                         FileCase{removed, "", "Untitled.html"}));

TEST(ProjectManifest, DamagedManuscriptSettingsAreDroppedWithOneLogLine)
{
    const QJsonObject damaged{{"font", "Comic Sans"}, {"underlineItalics", false}};
    // Has to exist before decode runs, because the line is logged during decoding.
    LogCapture log;
    QString error;
    const auto manifest = decode(edited(minimalManifest(), "manuscript", damaged), &error);
    ASSERT_TRUE(manifest) << error.toStdString();
    // One bad member costs the whole manuscript block, not just the font, but unlike other faults
    // it does not fail the manifest.
    EXPECT_FALSE(manifest->manuscript);
    const QStringList lines = log.linesStartingWith("[ProjectStore] ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("manuscript.font")) << lines[0].toStdString();
    // The project keeps its binder.
    EXPECT_EQ(manifest->items.size(), 2);
}

TEST(ProjectManifest, SheetNodeCarriesItsFlagsAlwaysAndTagsAndSynopsisOnlyWhenSet)
{
    const QJsonObject node = roundTrip(minimalManifest())["items"][0].toObject();
    // QJsonObject::keys() returns sorted names, so a newly written key must be added here in its
    // alphabetical place. Tags and synopsis don't appear because this sheet has none.
    EXPECT_EQ(node.keys(), QStringList({"created", "file", "id", "isFavorite", "isReference", "modified", "title",
                                        "type", "wordCount"}));
    const QJsonObject group = roundTrip(minimalManifest())["items"][1].toObject();
    EXPECT_EQ(group.keys(), QStringList({"children", "created", "id", "isExpanded", "modified", "title", "type"}));
}

}  // namespace
