/*
 * Checks how ProjectStore::listSheetsFolder compares the files in a project's sheets folder with
 * the names a binder expects. Each case creates empty files in a temporary project and checks the
 * verdict, so only names matter and never contents. A separate test covers leftover temporaries,
 * which are reported whether or not the folder matches.
 */
#include "SheetReconciler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace {

// Whether a listing agrees with the binder's names, for files named in raw
// bytes: the listed names count as they decode (QFile::decodeName), and
// are compared with the binder's names code unit by code unit.
struct ListingCase {
    const char* what;
    QStringList binder;
    QList<QByteArray> files;
    bool matches;
};

// googletest finds this by argument-dependent lookup and prints the case's description in place of
// the struct's raw bytes.
void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.what;
}

class SheetsListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(SheetsListing, AgreesWithTheBinderAsTheDecodedNamesDo)
{
    const ListingCase& c = GetParam();
    QTemporaryDir project;
    ASSERT_TRUE(QDir(project.path()).mkdir("sheets"));
    // The path is kept as bytes so that a name such as FF followed by .html reaches the file
    // system unchanged; going through QString would replace the invalid byte.
    const QByteArray sheets = QFile::encodeName(project.filePath("sheets")) + '/';
    for (const QByteArray& name : c.files) {
        // Made through the bytes themselves: some are not UTF-8.
        const QByteArray path = sheets + name;
        FILE* written = std::fopen(path.constData(), "w");
        ASSERT_NE(written, nullptr) << c.what;
        std::fclose(written);
    }

    const auto listing = ProjectStore::listSheetsFolder(project.path(), c.binder);

    EXPECT_EQ(listing.matchesBinder, c.matches) << c.what;
    // Entries are checked on a mismatch only. Two files that decode to one name must still give
    // two entries.
    if (!listing.matchesBinder)
        EXPECT_EQ(listing.entries.size(), c.files.size()) << c.what;
}

// The same visible name in two forms: the accented letter as the single code point U+00E9, or as a
// plain e followed by U+0301. They are different strings, and no normalization is expected to make
// them equal.
const QString nfc = QString::fromUtf8("Caf\xC3\xA9.html");
const QString nfd = QString::fromUtf8("Cafe\xCC\x81.html");
const QString replaced = QString(QChar::ReplacementCharacter) + QStringLiteral(".html");
// A surrogate without its partner has no UTF-8 form, so no decoded file name can equal this one.
const QString loneSurrogate = QString(QChar(0xD800)) + QStringLiteral(".html");

// Tests are named by index because googletest names may not hold the spaces found in the
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetsListing,
    ::testing::Values(
        ListingCase{"every file there", {"One.html", "Two.html"}, {"One.html", "Two.html"}, true},
        ListingCase{"a file absent", {"One.html", "Two.html"}, {"One.html"}, false},
        ListingCase{"an unknown sheet file", {"One.html"}, {"One.html", "Two.html"}, false},
        ListingCase{"an unknown sheet file in capitals", {"One.html"}, {"One.html", "Two.HTML"}, false},
        ListingCase{"other files", {"One.html"}, {"One.html", ".Two.html", "notes.txt", "One.html.a1B2c3"}, true},
        ListingCase{"the same name twice in the binder", {"One.html", "One.html"}, {"One.html"}, true},
        ListingCase{"an empty binder and folder", {}, {}, true},
        ListingCase{"a name beyond ASCII", {nfc}, {nfc.toUtf8()}, true},
        ListingCase{"the other normal form", {nfc}, {nfd.toUtf8()}, false},
        ListingCase{"bytes that decode to the binder's name", {replaced}, {"\xFF.html"}, true},
        ListingCase{"two files that decode to one name", {replaced}, {"\xFF.html", "\xFE.html"}, false},
        ListingCase{"the replacement character as written", {replaced}, {replaced.toUtf8()}, true},
        ListingCase{"a name no file can have", {loneSurrogate}, {replaced.toUtf8()}, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SheetsListingTemporaries, AreListedWhetherOrNotTheFolderMatches)
{
    QTemporaryDir project;
    ASSERT_TRUE(QDir(project.path()).mkdir("sheets"));
    const QString one = "One.html.partial-17-9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B";
    const QString other = "A.html.partial-4242-0B1C2D3E-4F50-4A6B-8C7D-9E0F1A2B3C4D";
    // Beside them, the writer's own files that only look like temporaries.
    for (const QString& name : {QStringLiteral("One.html"), one, other, QStringLiteral("One.html.a1B2c3"),
                                QStringLiteral("Draft.html.backup")})
        QFile(project.filePath(QStringLiteral("sheets/") + name)).open(QIODevice::WriteOnly);

    const auto matching = ProjectStore::listSheetsFolder(project.path(), {"One.html"});
    ASSERT_TRUE(matching.matchesBinder);
    // Sorted first, so that this half does not depend on the order of the list.
    QStringList found = matching.temporaries;
    found.sort();
    EXPECT_EQ(found, QStringList({other, one}));

    const auto differing = ProjectStore::listSheetsFolder(project.path(), {"Two.html"});
    ASSERT_FALSE(differing.matchesBinder);
    // Compared without sorting, so here the order counts too: A.html's temporary comes before
    // One.html's.
    EXPECT_EQ(differing.temporaries, QStringList({other, one}));
}

}  // namespace
