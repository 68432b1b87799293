#include "ManifestQuickReader.h"
#include "ManifestTestSupport.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace ManifestTestSupport;

namespace {

QByteArray written(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// The quick reader either leaves the bytes to the document reader or reads
// them exactly as it does; it never takes bytes the document reader refuses.
// Returns whether the quick reader took them.
bool readsLikeTheDocumentReader(const QByteArray& bytes)
{
    const auto quick = ManifestQuickReader::read(bytes);
    const auto document = ProjectManifest::decodeDocument(bytes);
    if (!quick)
        return false;
    EXPECT_TRUE(document) << bytes.toStdString();
    if (document)
        EXPECT_EQ(quick->encode(), document->encode()) << bytes.toStdString();
    return true;
}

QByteArray replaced(QByteArray bytes, const char* from, const char* to)
{
    EXPECT_TRUE(bytes.contains(from)) << from;
    return bytes.replace(from, to);
}

const QJsonValue absent(QJsonValue::Undefined);

const QJsonObject richManifest = [] {
    QJsonObject object = edited(minimalManifest(), "icon", "book.closed");
    object = edited(object, "color", "teal");
    object = edited(object, "isReadOnlyGuide", true);
    object = edited(object, "wordCountGoal", 80000);
    object = edited(object, "deadline", "2025-03-01T00:00:00Z");
    object = edited(object, "statuses", QJsonArray{QJsonObject{{"id", "todo"}, {"name", "To Do"}}});
    object = edited(object, "manuscript", QJsonObject{{"kind", "novel"}, {"font", "Times New Roman"},
                                                          {"underlineItalics", true}, {"sceneBreak", "#"},
                                                          {"endMark", "END"}, {"penName", "M. Keel"},
                                                          {"headerName", "Keel"}, {"headerTitle", "Light"}});
    object = edited(object, "writingDays", QJsonArray{6, 2, 4});
    object = edited(object, "items.0.tags", QJsonArray{"sea", "night"});
    object = edited(object, "items.0.wordCount", -3);
    object = edited(object, "items.0.isFavorite", true);
    object = edited(object, "items.0.synopsis", "Tabs\tquotes \" and slashes \\ / here");
    object = edited(object, "items.0.status", "todo");
    object = edited(object, "items.1.isExpanded", false);
    // Keys of the other kind are checked, then dropped.
    object = edited(object, "items.1.file", "sheets/x.html");
    object = edited(object, "items.0.children", QJsonArray{});
    // Sheet files named after the title, or by the last part of a path.
    object = edited(object, "items.1.children.0.children.0.file", absent);
    return edited(object, "trash.0.file", "sheets/old/x.html");
}();

// A binder of groups inside groups, each two levels of JSON.
QByteArray nestedManifest(int levels)
{
    QByteArray node = "{\"type\": \"sheet\", \"id\": \"00000000-0000-4000-8000-00000000000A\", \"title\": \"Deep\"}";
    for (int level = 0; level < levels; ++level)
        node = "{\"type\": \"group\", \"id\": \"00000000-0000-4000-8000-00000000000B\", \"title\": \"G\", "
               "\"children\": [" + node + "]}";
    return replaced(written(minimalManifest()), "\"items\": [", "\"items\": [" + node + ",");
}

}  // namespace

TEST(ManifestQuickReader, TakesTheWrittenFormAndReadsItAsTheDocumentReaderDoes)
{
    const QByteArray rich = written(richManifest);
    const QByteArray cases[] = {
        written(minimalManifest()),
        rich,
        QJsonDocument(richManifest).toJson(QJsonDocument::Compact),
        // Text beyond ASCII, raw and escaped.
        replaced(rich, "\"Novel\"", "\"Ein M\xc3\xa4rchen \xf0\x9f\x8c\x8a\""),
        replaced(rich, "\"Novel\"", "\"Caf\\u00e9 \\u2014 \\n\\r\\b\\f\\/\""),
        // A manuscript that does not decode is dropped, not the manifest.
        replaced(rich, "\"kind\": \"novel\"", "\"kind\": 7"),
        // Reordered keys and space around them.
        replaced(replaced(rich, "{\n    \"color\"", "{ \r\n\t\"color\""), "\"color\": \"teal\",", "\"color\" :\"teal\" ,"),
    };
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        EXPECT_TRUE(readsLikeTheDocumentReader(cases[i])) << "case " << i;
}

TEST(ManifestQuickReader, LeavesAnythingUnusualToTheDocumentReader)
{
    const QByteArray rich = written(richManifest);
    const QByteArray cases[] = {
        // Readable, but not in the written form.
        written(edited(minimalManifest(), "items.0.colour", "red")),
        written(edited(minimalManifest(), "deadline", QJsonValue::Null)),
        replaced(rich, "\"wordCount\": -3", "\"wordCount\": 3.0"),
        replaced(rich, "\"wordCount\": -3", "\"wordCount\": 3e0"),
        replaced(rich, "\"title\": \"Novel\"", "\"t\\u0069tle\": \"Novel\""),
        replaced(rich, "\"title\": \"Novel\"", "\"title\": \"Novel\", \"title\": \"Again\""),
        replaced(rich, "\"Novel\"", "\"\\ud83c\\udf0a\""),
        "\xef\xbb\xbf" + rich,
        TestFiles::read(TestFiles::sourcePath("store/manifest-corpus/full.json")),
        // Not readable at all.
        rich + "x",
        replaced(rich, "\"Novel\"", "\"Nov\xc3\""),
        replaced(rich, "\"Novel\"", "\"Nov\xed\xa0\x80\""),
        replaced(rich, "\"Novel\"", "\"Nov\tel\""),
        replaced(rich, "\"Novel\"", "\"Nov\\qel\""),
        replaced(rich, "\"wordCount\": -3", "\"wordCount\": 012"),
        replaced(rich, "\"wordCount\": -3", "\"wordCount\": 99999999999999999999"),
        replaced(rich, "\"isFavorite\": true", "\"isFavorite\": tru"),
        replaced(rich, "\"isFavorite\": true", "\"isFavorite\": \"true\""),
        replaced(rich, "\"type\": \"group\"", "\"type\": \"folder\""),
        replaced(rich, "\"sea\",", "\"sea\",]"),
        replaced(rich, "\"underlineItalics\": true", "\"underlineItalics\": true,}"),
        replaced(rich, "\"id\": \"todo\"", "\"ident\": \"todo\""),
        written(edited(minimalManifest(), "trash", absent)),
        written(edited(minimalManifest(), "writingDays", QJsonArray{1, 4294967296LL})),
    };
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        EXPECT_FALSE(readsLikeTheDocumentReader(cases[i])) << "case " << i;
}

// Sheets whose statuses and tags repeat from node to node, spelled alike
// and not, the way a planned novel has them.
const QJsonObject repeatingManifest = [] {
    QJsonObject object = minimalManifest();
    const auto both = [&object](const QString& node, const QJsonValue& status, const QJsonValue& tags) {
        object = edited(object, node + ".status", status);
        object = edited(object, node + ".tags", tags);
    };
    both("items.0", "todo", QJsonArray{"sea", "night"});
    both("items.1.children.0.children.0", "todo", QJsonArray{"sea", "night"});
    both("trash.0", "", QJsonArray{"sea"});
    return object;
}();

TEST(ManifestQuickReader, StatusesAndTagsThatRepeatAreReadAsTheDocumentReaderReadsThem)
{
    const QByteArray bytes = written(repeatingManifest);
    const QByteArray cases[] = {
        bytes,
        // The same values spelled otherwise, and a different list after a repeated one.
        replaced(bytes, "\"status\": \"\"", "\"status\": \"t\\u006fdo\""),
        replaced(bytes, "\"status\": \"\"", "\"status\": \"todo\""),
        QJsonDocument(repeatingManifest).toJson(QJsonDocument::Compact),
    };
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        EXPECT_TRUE(readsLikeTheDocumentReader(cases[i])) << "case " << i;

    const auto manifest = ManifestQuickReader::read(bytes);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->trash[0].status, QString());
    EXPECT_EQ(manifest->trash[0].tags, QStringList{"sea"});
    EXPECT_EQ(manifest->items[1].children[0].children[0].tags, (QStringList{"sea", "night"}));

    // A list that only looks like the one before is still read element by element.
    const QByteArray compact = QJsonDocument(repeatingManifest).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(ManifestQuickReader::read(replaced(compact, "\"tags\":[\"sea\"]", "\"tags\":[\"sea\",1]")));
    EXPECT_FALSE(ManifestQuickReader::read(replaced(compact, "\"tags\":[\"sea\"]", "\"tags\":{\"sea\":1}")));
}

TEST(ManifestQuickReader, LeavesADeepBinderToTheDocumentReader)
{
    EXPECT_TRUE(ManifestQuickReader::read(nestedManifest(20)));
    const QByteArray deep = nestedManifest(200);
    EXPECT_FALSE(ManifestQuickReader::read(deep));
    EXPECT_TRUE(ProjectManifest::decode(deep));
    // Beyond what the document parser takes: still refused.
    EXPECT_FALSE(ProjectManifest::decode(nestedManifest(600)));
}
