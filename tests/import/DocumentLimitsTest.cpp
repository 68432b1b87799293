// Hostile documents a few kilobytes long: each imports, or is refused with
// a message that says why, within a few seconds and a few hundred megabytes.
#include "BoundedRun.h"
#include "CraftedZip.h"
#include "DocumentConversion.h"
#include "DocxReader.h"
#include "DocxPackage.h"
#include "OdtPackage.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr qint64 memoryBound = qint64(300) << 20;
constexpr std::chrono::seconds timeBound = 5s;

struct HostileCase {
    const char* name;
    QString fileName;
    QByteArray bytes;
    // What the import must give: the failure message, or else how often a
    // word of the fixture stands in the sheet.
    QString failure;
    QString word;
    qsizetype occurrences = 0;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentLimits : public ::testing::TestWithParam<HostileCase> {};

TEST_P(DocumentLimits, ImportsOrIsRefusedWithinBounds)
{
    const HostileCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(c.fileName);
    TestFiles::write(path, c.bytes);
    const BoundedRun::Outcome outcome = BoundedRun::run(
        [&]() -> QByteArray {
            const DocumentImporter::Conversion result = DocumentImporter::htmlFromFile(path);
            if (!result.ok())
                return "refused: " + result.failure.toUtf8();
            return "imported: " + QByteArray::number(result.html.count(c.word));
        },
        timeBound, memoryBound);
    ASSERT_TRUE(outcome.finished) << outcome.describe().toStdString();
    const QByteArray expected = c.failure.isEmpty() ? QByteArray("imported: " + QByteArray::number(c.occurrences))
                                                    : QByteArray("refused: " + c.failure.toUtf8());
    EXPECT_EQ(outcome.report, expected);
}

QString nestedLists(int depth, const QString& itemText)
{
    const QString item = itemText.isEmpty() ? QString() : u"<text:p>" + itemText + u"</text:p>";
    return QString(u"<text:list><text:list-item>" + item).repeated(depth) + u"<text:p>deep</text:p>"
           + QStringLiteral("</text:list-item></text:list>").repeated(depth);
}

// A package whose one part is `mebibytes` MiB of white space inside its
// root element: the stream is real, and unpacks to all of it.
QByteArray packageWithLargePart(const QByteArray& part, const QByteArray& root, int mebibytes)
{
    CraftedZip::FixtureEntry entry;
    entry.name = part;
    entry.method = 8;
    const QByteArray open = "<" + root + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">";
    const QByteArray close = "</" + root + ">";
    entry.payload = CraftedZip::deflatedRun(open, mebibytes, ' ', close);
    entry.uncompressedSize = quint32((qint64(mebibytes) << 20) + open.size() + close.size());
    return CraftedZip::archive({entry});
}

// Word parts that claim a gigabyte each, over tiny streams.
QByteArray packageClaiming(int gibibytes)
{
    QList<CraftedZip::FixtureEntry> entries;
    for (int i = 0; i < gibibytes; ++i) {
        CraftedZip::FixtureEntry entry;
        entry.name = i == 0 ? QByteArray("word/document.xml") : "word/media/image" + QByteArray::number(i) + ".png";
        entry.method = 8;
        entry.payload = CraftedZip::deflated("<w:document/>");
        entry.uncompressedSize = quint32(1) << 30;
        entries.append(entry);
    }
    return CraftedZip::archive(entries);
}

// A Word package whose main part holds the word but not the checksum its
// records give: it is refused, never read as if it were whole.
QByteArray packageWithAWrongChecksum()
{
    const auto package = ZipReader::fromData(DocxPackage{"<w:p><w:r><w:t>deep</w:t></w:r></w:p>"}.bytes());
    QList<CraftedZip::FixtureEntry> entries;
    for (const QString& name : package->names()) {
        CraftedZip::FixtureEntry entry;
        entry.name = name.toUtf8();
        entry.payload = package->data(name).value_or(QByteArray());
        if (name == u"word/document.xml")
            entry.crc = 0x0BADF00D;
        entries.append(entry);
    }
    return CraftedZip::archive(entries);
}

// Markdown of about `bytes` bytes: list items nested one level deeper on
// each line, by two more spaces, each holding the word.
QByteArray listIndentedLevelByLevel(qsizetype bytes)
{
    QByteArray markdown;
    for (int level = 0; markdown.size() < bytes; ++level)
        markdown += QByteArray(2 * level, ' ') + "- deep\n";
    return markdown;
}

qsizetype lineCount(const QByteArray& text)
{
    return text.count('\n');
}

const QByteArray indentedList = listIndentedLevelByLevel(9 << 20);

INSTANTIATE_TEST_SUITE_P(
    Hostile, DocumentLimits,
    ::testing::Values(
        HostileCase{"lists50000Deep", "deep.odt", OdtPackage{nestedLists(50'000, QString())}.bytes(), {}, "deep", 1},
        HostileCase{"anItemAtEachOf50000Levels", "items.odt", OdtPackage{nestedLists(50'000, "level")}.bytes(), {},
                    "level", 50'000},
        HostileCase{"aWordListItemAtLevel100Million", "level.docx", DocxPackage{listItem("deep", "1", 100'000'000)}.bytes(),
                    {}, "deep", 1},
        HostileCase{"aWordDocumentUnpackingTo300MiB", "bomb.docx", packageWithLargePart("word/document.xml", "w:document", 300),
                    "“bomb.docx” is too large to import."},
        HostileCase{"aWordPackageClaiming3GiB", "claims.docx", packageClaiming(3), "“claims.docx” is too large to import."},
        HostileCase{"aWordDocumentOf100MiB", "long.docx", packageWithLargePart("word/document.xml", "w:document", 100),
                    "“long.docx” is too large to import."},
        HostileCase{"anOpenDocumentUnpackingTo300MiB", "bomb.odt",
                    packageWithLargePart("content.xml", "office:document-content", 300), "“bomb.odt” is too large to import."},
        HostileCase{"aWordDocumentWithAWrongChecksum", "damaged.docx", packageWithAWrongChecksum(),
                    DocxImporter::notADocumentMessage()},
        HostileCase{"aWordDocumentOf30MiBImports", "spacious.docx",
                    packageWithLargePart("word/document.xml", "w:document", 30), {}, "<", 0},
        HostileCase{"aMarkdownLineOf300000LinksAndUnderlines", "tags.md", QByteArray("[a](b)<u>").repeated(150'000) + "deep",
                    {}, "deep", 1},
        HostileCase{"aMarkdownListNested9MiBDeepOnOneLine", "line.md", QByteArray("- ").repeated(9 << 19) + "deep", {},
                    "deep", 1},
        HostileCase{"aMarkdownListOf9MiBIndentedLevelByLevel", "indented.md", indentedList, {}, "deep",
                    lineCount(indentedList)},
        HostileCase{"aMarkdownListItem40DeepHoldingHalfAMillionLines", "lazy.md",
                    QByteArray("- ").repeated(40) + "deep\n" + QByteArray("deep\n").repeated(500'000), {}, "deep",
                    500'001}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
