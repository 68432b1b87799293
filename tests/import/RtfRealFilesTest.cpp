#include "RichTextToHtml.h"
#include "RtfReader.h"
#include "TestFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fixture(const QString& name)
{
    return TestFiles::sourcePath(QStringLiteral("import/rtf/") + name);
}

std::optional<AttributedText> readFixture(const QString& name)
{
    return name.endsWith(u".rtfd") ? RtfReader::readPackage(fixture(name)) : RtfReader::readFile(fixture(name));
}

// Files written by LibreOffice Writer (from the sources in
// libreoffice-sources/) and in the form TextEdit-style editors write.
class RtfRealFile : public ::testing::TestWithParam<const char*> {};

TEST_P(RtfRealFile, ConvertsToItsExpectedHtml)
{
    const QString name = QString::fromLatin1(GetParam());
    const std::optional<AttributedText> text = readFixture(name);
    ASSERT_TRUE(text) << GetParam();
    const QString stem = name.left(name.lastIndexOf(u'.'));
    EXPECT_EQ(DocumentImporter::html(*text), QString::fromUtf8(TestFiles::read(fixture(stem + ".expected.html"))));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfRealFile,
    ::testing::Values("lo-prose.rtf", "lo-headings.rtf", "lo-image.rtf", "lo-formatting.rtf", "lo-lists.rtf",
        "cocoa-lists.rtf", "cocoa-photo.rtfd"));

// The body text of Debian's unrtf, without its "###" comment lines.
QString unrtfText(const QString& path)
{
    QTemporaryDir workFolder;  // where unrtf would drop picture files
    QProcess unrtf;
    unrtf.setWorkingDirectory(workFolder.path());
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--text"), path});
    if (!unrtf.waitForFinished(30000) || unrtf.exitCode() != 0)
        return QStringLiteral("(unrtf failed: %1)").arg(unrtf.errorString());
    const QString output = QString::fromUtf8(unrtf.readAllStandardOutput());
    const qsizetype body = output.indexOf(QStringLiteral("-----------------\n"));
    QStringList lines = output.mid(body < 0 ? 0 : body + 18).split(u'\n');
    lines.removeIf([](const QString& line) { return line.startsWith(u"###"); });
    return lines.join(u'\n');
}

QString withoutLayout(QString text)
{
    text.remove(AttributedText::attachmentCharacter);
    return text.replace(QChar(0x2028), u'\n').simplified();
}

class RtfUnrtfCrossCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(RtfUnrtfCrossCheck, PlainTextEqualsWhatUnrtfReads)
{
    const QString name = QString::fromLatin1(GetParam());
    const std::optional<AttributedText> text = readFixture(name);
    ASSERT_TRUE(text);
    EXPECT_EQ(withoutLayout(text->string()), withoutLayout(unrtfText(fixture(name))));
}

// unrtf writes its text in Latin-1 and turns list markers into text, so the
// check uses the fixtures whose text is plain ASCII and holds no lists.
INSTANTIATE_TEST_SUITE_P(Fixtures, RtfUnrtfCrossCheck, ::testing::Values("lo-prose.rtf", "lo-headings.rtf", "lo-image.rtf"));

}  // namespace
