// Hostile documents a few kilobytes long: each imports, or is refused with
// a message that says why, within a few seconds and a few hundred megabytes.
#include "BoundedRun.h"
#include "DocumentConversion.h"
#include "DocxPackage.h"
#include "OdtPackage.h"
#include "TestFiles.h"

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

INSTANTIATE_TEST_SUITE_P(
    Hostile, DocumentLimits,
    ::testing::Values(
        HostileCase{"lists50000Deep", "deep.odt", OdtPackage{nestedLists(50'000, QString())}.bytes(), {}, "deep", 1},
        HostileCase{"anItemAtEachOf50000Levels", "items.odt", OdtPackage{nestedLists(50'000, "level")}.bytes(), {},
                    "level", 50'000},
        HostileCase{"aWordListItemAtLevel100Million", "level.docx", DocxPackage{listItem("deep", "1", 100'000'000)}.bytes(),
                    {}, "deep", 1}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
