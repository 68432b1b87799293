/*
 * Checks how strictly a project manifest is decoded. Two tables start from the same minimal
 * manifest, change one key through an Edit and decode the result. A failing case expects no
 * manifest and an error that starts with the place of the fault; a passing case hands its check
 * the project built from the manifest and the JSON saved from a round trip. Plain tests cover what
 * one edit can't express: bytes that are no JSON object, and a node without either date, which
 * needs a fixed clock.
 */
#include "Clock.h"
#include "ManifestTestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using namespace ManifestTestSupport;

namespace {

// One change to a manifest. The path joins keys and array indexes with dots, so "items.1.id"
// reaches the id of the second item; decoding errors spell the same place as items[1].id.
struct Edit {
    const char* path;
    QJsonValue value;  // undefined removes the key
};

struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters and digits.
    const char* name;
    Edit edit;
    // Compared as a prefix. A case may stop after the path, as "items[1].wordCount" does, when the
    // wording that follows is of no interest.
    const char* errorStart;
};

class ManifestDecodeFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ManifestDecodeFailure, FailsTheWholeManifestNamingWhere)
{
    const FailureCase& c = GetParam();
    QString error;
    const auto manifest = decode(edited(minimalManifest(), c.edit.path, c.edit.value), &error);
    EXPECT_FALSE(manifest);
    EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
}

// Has to be Undefined by name: a default QJsonValue is null, and a null stays in the object as a
// value. The two are different faults, "title: missing" against "title: expected a string, found
// null".
const QJsonValue removed(QJsonValue::Undefined);

// Each case breaks one key of a manifest that is otherwise valid, so the error can name only that
// place. The deep type cases show that the path grows through nested children, and that type names
// must match in case. Braces round an id are refused although QUuid itself can parse them. The
// number 1.5 passes the check for a number and fails the one for an integer, hence the two
// messages for wordCount.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestDecodeFailure,
    testing::Values(
        FailureCase{"MissingTrash", {"trash", removed}, "trash: missing"},
        FailureCase{"MissingDescription", {"description", removed}, "description: missing"},
        FailureCase{"TypeFolderDeep", {"items.1.children.0.children.0.type", "folder"},
                    "items[1].children[0].children[0].type: expected \"sheet\" or \"group\", found \"folder\""},
        FailureCase{"TypeCapitalisedDeep", {"items.1.children.0.children.0.type", "Sheet"},
                    "items[1].children[0].children[0].type"},
        FailureCase{"TypeEmptyDeep", {"items.1.children.0.children.0.type", ""},
                    "items[1].children[0].children[0].type"},
        FailureCase{"TypeMissing", {"items.0.type", removed}, "items[0].type: missing"},
        FailureCase{"IdNotUuid", {"id", "chapter-one"}, "id: not a UUID"},
        FailureCase{"IdBraced", {"items.1.id", "{00000000-0000-4000-8000-000000000002}"}, "items[1].id: not a UUID"},
        FailureCase{"CreatedMonth13", {"created", "2024-13-01T00:00:00Z"}, "created: not a date"},
        FailureCase{"NodeDateOnly", {"trash.0.modified", "2024-01-01"}, "trash[0].modified: not a date"},
        FailureCase{"WordCountString", {"items.0.wordCount", "12"}, "items[0].wordCount: expected a number"},
        FailureCase{"WordCountFraction", {"items.0.wordCount", 1.5}, "items[0].wordCount: expected an integer"},
        FailureCase{"StatusWithoutId", {"statuses", QJsonArray{QJsonObject{{"name", "Draft"}}}}, "statuses[0].id: missing"},
        FailureCase{"RequiredTitleNull", {"title", QJsonValue::Null}, "title: expected a string, found null"},
        FailureCase{"RequiredFlagNull", {"isArchived", QJsonValue::Null}, "isArchived: expected a boolean, found null"},
        // A key that does not apply to the node's kind is still type-checked.
        FailureCase{"IgnoredKeyWrongType", {"items.1.wordCount", "many"}, "items[1].wordCount"},
        FailureCase{"ChildrenOfSheetWrongType", {"items.0.children", "none"}, "items[0].children"},
        FailureCase{"TagNotString", {"items.0.tags", QJsonArray{"ok", 3}}, "items[0].tags[1]"},
        FailureCase{"WritingDayNotInteger", {"writingDays", QJsonArray{2, "Monday"}}, "writingDays[1]"},
        FailureCase{"NodeNotObject", {"trash.0", "a sheet"}, "trash[0]: expected an object"},
        FailureCase{"ItemsNotArray", {"items", QJsonObject{}}, "items: expected an array"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The inputs fail for different reasons: text that breaks off, an array at the top level, no bytes
// at all, and a string holding the byte 0xFF, which can't occur in UTF-8. The error has to be
// filled in each time, but its wording is left open.
TEST(ManifestDecode, TextThatIsNotAJsonObjectFails)
{
    for (const QByteArray& bytes : {QByteArray("{\"title\": "), QByteArray("[]"), QByteArray(""),
                                   QByteArray("{\"title\": \"\xff\"}")}) {
        QString error;
        EXPECT_FALSE(ProjectManifest::decode(bytes, &error)) << bytes.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// A change that the decoder must accept, with the expected effect given as code because it differs
// from case to case.
struct PassCase {
    const char* name;
    Edit edit;
    // Checks the project read back and its manifest written again.
    std::function<void(const ProjectDoc&, const QJsonObject& saved)> check;
};

class ManifestDecodePass : public testing::TestWithParam<PassCase> {};

TEST_P(ManifestDecodePass, Decodes)
{
    const PassCase& c = GetParam();
    const QJsonObject object = edited(minimalManifest(), c.edit.path, c.edit.value);
    QString error;
    const auto manifest = decode(object, &error);
    // Has to be an ASSERT, since the next line dereferences the manifest.
    ASSERT_TRUE(manifest) << error.toStdString();
    // The second argument comes from its own round trip of the edited JSON, not from the project
    // passed beside it. The project pointer is a temporary that ends with this statement, so a
    // check must not keep the reference.
    c.check(*manifest->makeProjectDoc("/library/Novel"), roundTrip(object));
}

// Relies on the shape of the minimal manifest, whose first item is a sheet and whose second is a
// group. An edit that moves the items would make this the wrong node.
GroupPtr partGroup(const ProjectDoc& project)
{
    return project.items().at(1).group();
}

// An absent or null optional key never fails the manifest. Some keys stay absent when saved (icon,
// statuses, writingDays, deadline), while isExpanded and children are filled in with true and an
// empty array and then written out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestDecodePass,
    testing::Values(
        PassCase{"AbsentIcon", {"icon", removed},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     EXPECT_FALSE(p.iconName());
                     EXPECT_FALSE(saved.contains("icon"));
                 }},
        PassCase{"AbsentStatusesGiveDefaults", {"statuses", removed},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     // Reading fills in the defaults, and saving leaves out a list equal to them,
                     // so a missing key stays missing.
                     EXPECT_EQ(p.statuses(), defaultStatuses());
                     EXPECT_FALSE(saved.contains("statuses"));
                 }},
        PassCase{"AbsentWritingDays", {"writingDays", removed},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     EXPECT_FALSE(p.writingDays());
                     EXPECT_FALSE(saved.contains("writingDays"));
                 }},
        PassCase{"EmptyWritingDaysReadAsNone", {"writingDays", QJsonArray{}},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     // Reading turns an empty list into no writing days at all, so the key is gone
                     // after the round trip. An empty set made in memory is still written as an
                     // empty array.
                     EXPECT_FALSE(p.writingDays());
                     EXPECT_FALSE(saved.contains("writingDays"));
                 }},
        PassCase{"AbsentIsExpandedIsExpanded", {"items.1.isExpanded", removed},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     EXPECT_TRUE(partGroup(p)->isExpanded());
                     // Indexing a key that isn't there gives undefined, which is not equal to
                     // true, so this also proves that the key is written.
                     EXPECT_EQ(saved["items"][1]["isExpanded"], true);
                 }},
        PassCase{"AbsentChildrenWrittenAsEmptyArray", {"items.1.children.0.children", removed},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     EXPECT_TRUE(partGroup(p)->children().at(0).group()->children().isEmpty());
                     EXPECT_EQ(saved["items"][1]["children"][0]["children"], QJsonArray());
                 }},
        PassCase{"UnknownKeysDroppedOnSave", {"items.0.colour", "red"},
                 [](const ProjectDoc&, const QJsonObject& saved) {
                     EXPECT_FALSE(saved["items"][0].toObject().contains("colour"));
                 }},
        PassCase{"OptionalKeyNull", {"deadline", QJsonValue::Null},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     EXPECT_FALSE(p.deadline());
                     EXPECT_FALSE(saved.contains("deadline"));
                 }},
        PassCase{"OptionalNodeKeyNull", {"items.0.synopsis", QJsonValue::Null},
                 [](const ProjectDoc& p, const QJsonObject&) {
                     // The null counts as an absent key and the synopsis becomes empty text,
                     // whereas a null in a required key such as title fails the manifest.
                     EXPECT_EQ(p.items().at(0).sheet()->synopsis(), "");
                 }},
        PassCase{"GroupInTrashDroppedWithChildren",
                 {"trash.1", QJsonObject{{"type", "group"},
                                         {"id", "00000000-0000-4000-8000-000000000009"},
                                         {"title", "Stray"},
                                         {"children", QJsonArray{QJsonObject{
                                                          {"type", "sheet"},
                                                          {"id", "00000000-0000-4000-8000-00000000000A"},
                                                          {"title", "Inside"}}}}}},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     // The edit adds a second trash entry after the existing one. Neither the
                     // group nor the sheet inside it reaches the project: the sheet is not lifted
                     // into the trash in its parent's place. The ASSERT guards the at(0) below.
                     ASSERT_EQ(p.trash().size(), 1);
                     EXPECT_EQ(p.trash().at(0)->title(), "Gone");
                     EXPECT_EQ(saved["trash"].toArray().size(), 1);
                 }},
        PassCase{"LowerCaseUuidWrittenUpper", {"id", "0e4b6a4c-2c7a-4f7b-8d5e-1a2b3c4d5e6f"},
                 [](const ProjectDoc&, const QJsonObject& saved) {
                     EXPECT_EQ(saved["id"], "0E4B6A4C-2C7A-4F7B-8D5E-1A2B3C4D5E6F");
                 }},
        PassCase{"OffsetDateReadAsUtc", {"created", "2024-01-01T10:00:00+02:00"},
                 [](const ProjectDoc& p, const QJsonObject& saved) {
                     // The offset is subtracted: 10:00 at +02:00 is 08:00 UTC, and the saved text
                     // carries Z instead of the offset.
                     EXPECT_EQ(p.creationDate(), QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC));
                     EXPECT_EQ(saved["created"], "2024-01-01T08:00:00Z");
                 }}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(ManifestDecode, NodeWithoutDatesTakesTheTimeOfConversion)
{
    // Both dates have to go, and each call to edited changes one key, so the calls are nested.
    const QJsonObject object = edited(edited(minimalManifest(), "items.0.created", removed), "items.0.modified", removed);
    const auto manifest = decode(object);
    ASSERT_TRUE(manifest);
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    ManualClock clock(now);
    // Put in place after decoding and before makeProjectDoc. The dates can therefore equal this
    // clock only if the conversion fills them in, not the decoder. Declared after the clock it
    // refers to, so it is destroyed first.
    ScopedClock scoped(clock);
    const SheetPtr sheet = manifest->makeProjectDoc("/p")->items().at(0).sheet();
    EXPECT_EQ(sheet->creationDate(), now);
    EXPECT_EQ(sheet->lastModifiedDate(), now);
}

}  // namespace
