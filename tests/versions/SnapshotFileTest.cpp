/*
 * Checks the snapshot file format in both directions: header comments holding the word count and
 * an optional name, followed by the body. The fixture tests write through writeSnapshotFile or
 * place raw bytes with placeSnapshot, then compare the bytes on disk, the returned Snapshot and
 * the text read back. The plain tests hand strings straight to the name escaping and the header
 * parser. Reading the header and reading the text follow different rules: the first stops after
 * four lines or 4096 bytes, while the second drops leading header comments beyond those four lines
 * too.
 */
#include "LogCapture.h"
#include "SnapshotFiles.h"
#include "SnapshotHeader.h"
#include "TestFiles.h"
#include "VersionText.h"
#include "VersionsTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using SnapshotFile = SheetVersionsTest;

TEST_F(SnapshotFile, IsWrittenAsHeaderCommentsAndTheBody)
{
    const QString body = QStringLiteral("<p>one two</p><p>three</p>");
    const QString url = uniqueSnapshotFileURL(versionsFolder(), start(), Snapshot::Kind::manual);
    EXPECT_EQ(url, path(QStringLiteral("versions/") + sheet->id().toString(QUuid::WithoutBraces).toUpper()
                        + QStringLiteral("/20250314T091500Z--Manual.html")));

    // The name holds five of the six escaped characters, all but the carriage return, so the
    // golden file pins the escaped form byte for byte.
    const std::optional<Snapshot> written = writeSnapshotFile(body, QStringLiteral("a-b <c> 50%\n"), url);

    EXPECT_EQ(TestFiles::read(url), TestFiles::read(TestFiles::sourcePath("versions/golden/named-snapshot.html")));
    ASSERT_TRUE(written);
    // The count of 3 shows that a paragraph boundary separates words: "two" and "three" have no
    // blank between them. The name comes back unescaped, with its line feed.
    const Snapshot expected{QStringLiteral("20250314T091500Z--Manual"), url,
                            QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC), Snapshot::Kind::manual, 3,
                            QStringLiteral("a-b <c> 50%\n")};
    EXPECT_EQ(*written, expected);
    EXPECT_EQ(readVersionText(*written), body);
}

TEST_F(SnapshotFile, WithoutANameHasOnlyTheWordsLine)
{
    const QString url = uniqueSnapshotFileURL(versionsFolder(), start(), Snapshot::Kind::automatic);
    ASSERT_TRUE(writeSnapshotFile(QStringLiteral("<p>a b</p>"), std::nullopt, url));
    // Without a name there is no name line at all, which keeps "no name" apart from an empty name.
    EXPECT_EQ(TestFiles::read(url), QByteArray("<!--tw:words=2-->\n<p>a b</p>"));
}

TEST_F(SnapshotFile, NamesReadBackUnchangedAndNeverBreakTheHeader)
{
    const QString body = QStringLiteral("<p>body text</p>");
    // The second name tries to close its comment and add a words line of its own; were it written
    // raw, the count would read 99 instead of 2.
    const QString names[] = {
        QStringLiteral("ends like a comment -->"),
        QStringLiteral("-->\n<!--tw:words=99-->"),
        QStringLiteral("line\r\nbreak\rand\nmore"),
        QStringLiteral("%41 is not A"),
        u"Café 📚 — draft"_qs,
        QString(),  // an empty name is still a name
    };
    // Gives each name its own second and so its own file.
    qint64 second = 0;
    for (const QString& name : names) {
        const QString url = uniqueSnapshotFileURL(versionsFolder(), start().addSecs(second++), Snapshot::Kind::manual);
        const std::optional<Snapshot> written = writeSnapshotFile(body, name, url);
        ASSERT_TRUE(written) << name.toStdString();
        EXPECT_EQ(written->name, name) << name.toStdString();
        EXPECT_EQ(written->wordCount, 2) << name.toStdString();
        EXPECT_EQ(readVersionText(*written), body) << name.toStdString();
        // One line feed ends the words line and one the name line. The body has none, so a third
        // would be a raw line feed from the name.
        EXPECT_EQ(TestFiles::read(url).count('\n'), 2) << name.toStdString();
    }
}

TEST(VersionNameEscaping, EscapesExactlySixCharacters)
{
    // The six are the hyphen, both angle brackets, the percent sign, line feed and carriage
    // return. With hyphens and brackets escaped, a name can't contain the end of a comment; with
    // percent escaped, a name such as "%41" reads back as typed.
    EXPECT_EQ(escapeVersionName(u"a-b <c> 50%\n"), QStringLiteral("a%2Db %3Cc%3E 50%25%0A"));
    EXPECT_EQ(escapeVersionName(u"\r"), QStringLiteral("%0D"));
    EXPECT_EQ(escapeVersionName(u"é\t\"&=!"), u"é\t\"&=!"_qs);
}

TEST(VersionNameEscaping, UnescapingRefusesWhatItCannotDecode)
{
    // Hex digits count in either case, and the decoded bytes are read together as UTF-8: C3 A9
    // becomes one "é". A bad or cut-off escape gives no name at all rather than a partly decoded
    // one.
    EXPECT_EQ(unescapeVersionName(u"%3c%3E%c3%a9"), u"<>é"_qs);
    EXPECT_EQ(unescapeVersionName(u"%zz"), std::nullopt);
    EXPECT_EQ(unescapeVersionName(u"50%"), std::nullopt);
    EXPECT_EQ(unescapeVersionName(u"%4"), std::nullopt);
    EXPECT_EQ(unescapeVersionName(u"%FF"), std::nullopt) << "not UTF-8";
    EXPECT_EQ(unescapeVersionName(u"%EF%BB%BFx"), u"\uFEFFx"_qs) << "a leading BOM belongs to the name";
}

// One header text and what the parser must make of it. A missing count and an unusable one both
// read as 0, and a missing or undecodable name as nullopt.
struct HeaderCase {
    const char* why;
    QString text;
    qint64 wordCount;
    std::optional<QString> name;
};

TEST(SnapshotHeaderParsing, FollowsTheRules)
{
    // A line counts when it is a whole comment with "=" and a line feed after it. An unknown key
    // is passed over but still uses up one of the four lines, and the first line that doesn't fit
    // ends the header. 9223372036854775808 is one more than a qint64 holds, so it reads as 0
    // instead of wrapping round.
    const HeaderCase cases[] = {
        {"both lines", "<!--tw:words=12-->\n<!--tw:name=Draft%201-->\n<p>x</p>", 12, "Draft 1"},
        {"a plus sign", "<!--tw:words=+12-->\n", 12, std::nullopt},
        {"a minus sign", "<!--tw:words=-3-->\n", -3, std::nullopt},
        {"letters", "<!--tw:words=abc-->\n", 0, std::nullopt},
        {"empty value", "<!--tw:words=-->\n", 0, std::nullopt},
        {"a blank before the digits", "<!--tw:words= 12-->\n", 0, std::nullopt},
        {"a sign alone", "<!--tw:words=+-->\n", 0, std::nullopt},
        {"beyond 64 bits", "<!--tw:words=9223372036854775808-->\n", 0, std::nullopt},
        {"the 64-bit maximum", "<!--tw:words=9223372036854775807-->\n", 9223372036854775807, std::nullopt},
        {"a bad percent escape", "<!--tw:words=1-->\n<!--tw:name=50%zz-->\n", 1, std::nullopt},
        {"unknown keys are skipped", "<!--tw:kind=x-->\n<!--tw:words=4-->\n", 4, std::nullopt},
        {"a later key replaces", "<!--tw:words=4-->\n<!--tw:words=5-->\n", 5, std::nullopt},
        {"a line without = ends the header", "<!--tw:words-->\n<!--tw:words=5-->\n", 0, std::nullopt},
        {"a line that is no comment ends it", "<p>x</p>\n<!--tw:words=5-->\n", 0, std::nullopt},
        {"no line feed after the comment", "<!--tw:words=5--><p>x</p>", 0, std::nullopt},
        {"the fifth line is not read", "<!--tw:a=1-->\n<!--tw:b=1-->\n<!--tw:c=1-->\n<!--tw:d=1-->\n<!--tw:words=5-->\n",
         0, std::nullopt},
        {"the fourth line is", "<!--tw:a=1-->\n<!--tw:b=1-->\n<!--tw:c=1-->\n<!--tw:words=5-->\n", 5, std::nullopt},
        {"an empty text", "", 0, std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        const SnapshotHeader header = parseSnapshotHeader(c.text);
        EXPECT_EQ(header.wordCount, c.wordCount) << c.why;
        EXPECT_EQ(header.name, c.name) << c.why;
    }
}

TEST_F(SnapshotFile, HeaderReadingStopsAt4096BytesEvenInsideACharacter)
{
    // The name line runs past the limit with "é" cut in half at byte 4096.
    QByteArray bytes = "<!--tw:words=7-->\n<!--tw:name=";
    // Pads up to index 4095, so C3 is the last byte within the limit and A9 the first beyond it.
    // The words line is complete and keeps its 7; the name line has no end within the limit and
    // gives no name.
    bytes += QByteArray(4095 - bytes.size(), 'x');
    bytes += "\xC3\xA9-->\n<p>x</p>";
    // Guards the padding sum: if the first lines change, the test must still cut the character in
    // half.
    ASSERT_EQ(bytes.at(4095), '\xC3');
    const SnapshotHeader header = readSnapshotHeader(placeSnapshot(QStringLiteral("20250314T091500Z--Manual.html"), bytes));
    EXPECT_EQ(header.wordCount, 7);
    EXPECT_EQ(header.name, std::nullopt);
}

TEST_F(SnapshotFile, AnUnreadableFileHasNoHeader)
{
    // A file that can't be opened gives the same values as a file without a header, not an error.
    const SnapshotHeader header = readSnapshotHeader(path(QStringLiteral("versions/missing.html")));
    EXPECT_EQ(header.wordCount, 0);
    EXPECT_EQ(header.name, std::nullopt);
}

// The bytes of a snapshot file and the text that must be left once its header is gone.
struct BodyCase {
    const char* why;
    QByteArray file;
    QString body;
};

TEST_F(SnapshotFile, ReadingTheTextDropsEveryLeadingHeaderComment)
{
    // Dropping is looser than parsing, as it needs no line feed after a comment and goes past the
    // fourth line. It takes at most one line feed per comment, so a second one belongs to the
    // body. A comment without its end is body text, and so is one that follows other text.
    const BodyCase cases[] = {
        {"comments without line feeds", "<!--tw:words=1--><!--tw:name=x--><p>a</p>", "<p>a</p>"},
        {"five header lines",
         "<!--tw:a=1-->\n<!--tw:b=1-->\n<!--tw:c=1-->\n<!--tw:d=1-->\n<!--tw:words=1-->\n<p>a</p>", "<p>a</p>"},
        {"one line feed per comment", "<!--tw:words=1-->\n\n<p>a</p>", "\n<p>a</p>"},
        {"no header at all", "<p>x</p>\n<!--tw:words=3-->", "<p>x</p>\n<!--tw:words=3-->"},
        {"an unterminated comment", "<!--tw:words=1<p>a</p>", "<!--tw:words=1<p>a</p>"},
        {"sheet meta tags go",
         "<!--tw:words=1-->\n<meta name=\"tarnwicket:id\" content=\"X\"><meta name=\"tarnwicket:title\" "
         "content=\"T\"><p>a</p>",
         "<p>a</p>"},
    };
    for (const BodyCase& c : cases) {
        const Snapshot snapshot = loadSnapshot(placeSnapshot(QStringLiteral("20250314T091500Z--Manual.html"), c.file)).value();
        EXPECT_EQ(readVersionText(snapshot), c.body) << c.why;
    }
}

TEST_F(SnapshotFile, TextThatIsNotUtf8IsNotReadAsABody)
{
    const Snapshot snapshot =
        loadSnapshot(placeSnapshot(QStringLiteral("20250314T091500Z--Manual.html"), "<!--tw:words=1-->\n<p>\xFF</p>"))
            .value();
    // The byte FF can't occur in UTF-8. readVersionBody reports the failure as nullopt while
    // readVersionText turns it into empty text, so code that must tell an unreadable version from
    // an empty one needs the former.
    EXPECT_EQ(readVersionBody(snapshot), std::nullopt);
    EXPECT_EQ(readVersionText(snapshot), QString());
}

TEST_F(SnapshotFile, AFailedWriteIsLoggedAndGivesNoSnapshot)
{
    // A file standing where the folder must be makes the write fail.
    LogCapture log;
    const QString blocked = QDir(versionsFolder()).filePath(QStringLiteral("blocked/20250314T091500Z--Manual.html"));
    TestFiles::write(QDir(versionsFolder()).filePath(QStringLiteral("blocked")), "a file, not a folder");
    EXPECT_EQ(writeSnapshotFile(QStringLiteral("<p>new</p>"), std::nullopt, blocked), std::nullopt);
    // Only the start of the line is compared, since the reason after the colon comes from the
    // failed write. The message gives the file name without its folder.
    const QStringList lines = log.linesStartingWith(QStringLiteral("[Versions] couldn't write 20250314T091500Z--Manual.html: "));
    EXPECT_EQ(lines.size(), 1) << log.lines().join(u'\n').toStdString();
}

}  // namespace
