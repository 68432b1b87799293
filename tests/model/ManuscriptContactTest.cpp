/*
 * Checks how a ManuscriptContact is kept in UserDefaults under "manuscript_contact" and how it is
 * turned into lines of text. Saving stores a JSON object as bytes, loading falls back to the empty
 * contact for the unusable values tried here, and a failed save must leave the earlier contact in
 * place. The tests that store something work on a settings file in a temporary folder.
 */
#include "ManuscriptSettings.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ManuscriptContactStore : public testing::Test {
protected:
    // Must stay declared before defaults: members are built in this order, and defaults takes its
    // path from the folder. Destruction runs the other way, so the folder outlives the settings
    // object.
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
};

TEST_F(ManuscriptContactStore, NothingUsableStoredLoadsTheEmptyContact)
{
    EXPECT_EQ(ManuscriptContact::load(defaults), ManuscriptContact());

    const QByteArray withoutEmail = R"({"legalName":"Ann Lee","address":"1 Road","phone":"555"})";
    // In turn: a missing key, text that is not JSON, an array in place of an object, and a string
    // where bytes are stored by save.
    const QList<QVariant> damaged{withoutEmail, QByteArray("not json"), QByteArray("[1,2]"),
                                  QString::fromUtf8(withoutEmail)};
    for (const QVariant& value : damaged) {
        defaults.setValue("manuscript_contact", value);
        EXPECT_EQ(ManuscriptContact::load(defaults), ManuscriptContact()) << value.toString().toStdString();
    }
}

TEST_F(ManuscriptContactStore, SaveStoresTheFourKeysAsData)
{
    const ManuscriptContact contact{"Ann Lee", "1 Road\nTown", "555", "ann@example.org"};
    ManuscriptContact::save(contact, defaults);

    const std::optional<QByteArray> bytes = defaults.dataValue("manuscript_contact");
    ASSERT_TRUE(bytes);
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    // keys() answers in sorted order, so the expected list is alphabetical whatever order save
    // uses.
    EXPECT_EQ(object.keys(), (QStringList{"address", "email", "legalName", "phone"}));
    EXPECT_EQ(object["address"], "1 Road\nTown");

    // A second object on the same path has to get the contact from the file, so this fails if save
    // changed only the first object.
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(ManuscriptContact::load(reread), contact);
}

TEST(ManuscriptContactSave, AContactThatCannotBeWrittenLeavesTheEarlierOne)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("config");
    UserDefaults defaults(folder.filePath("config/defaults.json"));
    const ManuscriptContact earlier{"Ann Lee", "", "", ""};
    ASSERT_TRUE(ManuscriptContact::save(earlier, defaults));

    // A file where the settings folder should be: nothing can be written.
    ASSERT_TRUE(QDir(folder.filePath("config")).removeRecursively());
    QFile blocker(folder.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const AtomicFile::Result result = ManuscriptContact::save({"Bo Park", "", "", ""}, defaults);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.isEmpty());
    // The refused contact must not linger in memory either: load still answers with Ann Lee,
    // although the file that held her is gone.
    EXPECT_EQ(ManuscriptContact::load(defaults), earlier);
}

TEST(ManuscriptContactLines, TrimsBlanksAndDropsEmptyLines)
{
    // Trimming works on each line, not on the whole field: the address splits at the line break
    // into "1 Road" and "Town", and the empty phone and email add nothing.
    EXPECT_EQ((ManuscriptContact{"Ann Lee", "  1 Road \r\n  Town ", "", ""}.lines()),
              (QStringList{"Ann Lee", "1 Road", "Town"}));
    EXPECT_EQ(ManuscriptContact().lines(), QStringList());
    // U+2028 is the Unicode line separator and splits a field just as a newline does.
    EXPECT_EQ((ManuscriptContact{"\tA\t", QString::fromUtf8("x\u2028y"), " 555 ", "e"}.lines()),
              (QStringList{"A", "x", "y", "555", "e"}));
}

}  // namespace
