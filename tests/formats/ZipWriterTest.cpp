/*
 * Builds ZIP archives with ZipWriter and checks them byte by byte, against hand-written bytes or a
 * golden file, and by letting unzip, zipinfo and Python's zipfile read them back. A test adds
 * entries, calls finish() after the last one, then looks at the result's bytes or error, or at the
 * file the writer was given. Archives made in memory are first saved to the fixture's temporary
 * folder, because the outside programs need a path. The failure tests use a name that is too long,
 * a missing file, a file size limit and a read-only device, and expect the error to come out of
 * finish().
 */
#include "ZipWriter.h"
#include "ExternalTool.h"
#include "ScopedTimeZone.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Compression = ZipWriter::Compression;

struct PythonEntry {
    QString name;
    QByteArray data;
    bool operator==(const PythonEntry&) const = default;
};

class ZipWriterTest : public testing::Test {
protected:
    QString save(const QByteArray& archive, const QString& name = QStringLiteral("test.zip"))
    {
        const QString path = m_dir.filePath(name);
        TestFiles::write(path, archive);
        return path;
    }

    // Debian's unzip tests every entry and zipinfo lists the archive.
    static void expectRealReadersAccept(const QString& path)
    {
        // GTEST_SKIP returns from this helper alone: the calling test is marked as skipped but
        // runs on after the call. The macro needs a function that returns void, as this one does.
        if (!ExternalTool::available(QStringLiteral("unzip")))
            GTEST_SKIP() << "unzip is not installed";
        const auto test = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
        EXPECT_TRUE(test.ok()) << test.out.constData() << test.err.constData();
        const auto info = ExternalTool::run(QStringLiteral("zipinfo"), {path});
        EXPECT_TRUE(info.ok()) << info.out.constData() << info.err.constData();
    }

    // Every entry as Python's zipfile reads it, in central-directory order.
    static QList<PythonEntry> pythonEntries(const QString& path)
    {
        // zipfile checks the CRC while it reads, so a mismatch makes the script fail. Contents
        // travel as base64 and names as escaped JSON, so zero bytes and non-ASCII names survive
        // the pipe. Reading by entry object keeps two entries of one name apart; asked by name,
        // zipfile would give the last one twice.
        const auto run = ExternalTool::run(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral(
                "import base64, json, sys, zipfile\n"
                "z = zipfile.ZipFile(sys.argv[1])\n"
                "print(json.dumps([[i.filename, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]))\n"),
             path});
        // EXPECT and not ASSERT, which needs a function that returns void. After a failed run
        // there is no JSON array to read, so the list stays empty and the caller's comparison
        // fails as well. Callers check that python3 is there before they come here.
        EXPECT_TRUE(run.ok()) << run.err.constData();
        QList<PythonEntry> entries;
        for (const QJsonValue& entry : QJsonDocument::fromJson(run.out).array()) {
            entries.append({entry[0].toString(), QByteArray::fromBase64(entry[1].toString().toLatin1())});
        }
        return entries;
    }

    QTemporaryDir m_dir;
};

TEST(ZipWriterCrc, IsTheZipChecksum)
{
    EXPECT_EQ(ZipWriter::crc32({}), 0u);
    EXPECT_EQ(ZipWriter::crc32("abc"), 0x352441C2u);
    EXPECT_EQ(ZipWriter::crc32("123456789"), 0xCBF43926u);
}

TEST_F(ZipWriterTest, EmptyArchiveIsTheEndRecordAlone)
{
    const auto result = ZipWriter().finish();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.bytes, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));

    if (!ExternalTool::available(QStringLiteral("unzip")))
        GTEST_SKIP() << "unzip is not installed";
    const auto test = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-t"), save(result.bytes)});
    // unzip treats an empty archive as a warning, so the test looks for the message and not for a
    // successful exit.
    EXPECT_TRUE(test.out.contains("zipfile is empty")) << test.out.constData();
}

TEST_F(ZipWriterTest, OneStoredEntryHasTheExactLayout)
{
    ZipWriter zip;
    zip.addText(QStringLiteral("a"), QStringLiteral("abc"));
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok());

    // Numbers are little-endian: the CRC 0x352441C2 stands as c2412435 and the date 0x0021 as
    // 2100, with day 1 in the low five bits, month 1 above them and year 0 counted from 1980. The
    // Unix mode sits in the upper half of the external attributes, so 0100644, which is 0x81A4,
    // gives 0000a481.
    const QByteArray expected = QByteArray::fromHex(
        // local header at 0: signature, version 20, flags, stored, time, date 1980-01-01
        "504b0304" "1400" "0000" "0000" "0000" "2100"
        "c2412435" "03000000" "03000000" "0100" "0000" "61"
        // the content at 31
        "616263"
        // central directory header at 34: made by version 2.0 on Unix, mode 0100644
        "504b0102" "1403" "1400" "0000" "0000" "0000" "2100"
        "c2412435" "03000000" "03000000" "0100" "0000" "0000" "0000" "0000" "0000a481" "00000000" "61"
        // end record at 81: one entry, directory of 47 bytes at 34
        "504b0506" "0000" "0000" "0100" "0100" "2f000000" "22000000" "0000");
    // Checks the hand-written bytes themselves before they are used: 30 + 1 + 3 for the local
    // part, 46 + 1 for the directory and 22 for the end record make 103.
    ASSERT_EQ(expected.size(), 103);
    EXPECT_EQ(result.bytes.toHex(), expected.toHex());
    expectRealReadersAccept(save(result.bytes));
}

TEST_F(ZipWriterTest, NonAsciiNamesAreUtf8AndCountBytes)
{
    const QString name = QStringLiteral("Kapitel/Caf\u00E9 \u2615.xhtml");
    const QByteArray utf8 = name.toUtf8();
    // The name has 20 UTF-16 units but 23 bytes, as the accented letter takes two bytes and the
    // cup three. With name.size() in the length field, readers would cut the name short and look
    // for the data three bytes too early.
    ASSERT_EQ(utf8.size(), 23);
    ZipWriter zip;
    zip.addText(name, QStringLiteral("\u00FC"));
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok());

    // The first local header starts at 0, so these are offsets into it: flags at 6, name length at
    // 26, and the name itself at 30, after the fixed part.
    EXPECT_EQ(qFromLittleEndian<quint16>(result.bytes.constData() + 26), utf8.size());
    EXPECT_EQ(result.bytes.mid(30, utf8.size()), utf8);
    // The UTF-8 flag, without which readers take the name as code page 437.
    EXPECT_EQ(qFromLittleEndian<quint16>(result.bytes.constData() + 6), 0x0800);

    const QString path = save(result.bytes);
    expectRealReadersAccept(path);
    // Made on Unix, the name is taken as it stands: Debian's unzip extracts
    // the file under its own name.
    const QString folder = m_dir.filePath(QStringLiteral("extracted"));
    const auto extracted = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-q"), path, QStringLiteral("-d"), folder});
    EXPECT_TRUE(extracted.ok()) << extracted.err.constData();
    EXPECT_EQ(TestFiles::read(folder + u'/' + name), "\xC3\xBC");
    if (!ExternalTool::available(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(pythonEntries(path), (QList<PythonEntry>{{name, "\xC3\xBC"}}));
}

TEST_F(ZipWriterTest, EntriesKeepTheirUnixModes)
{
    const QString script = m_dir.filePath(QStringLiteral("run.sh"));
    const QString privateFile = m_dir.filePath(QStringLiteral("private.txt"));
    TestFiles::write(script, "#!/bin/sh\necho hi\n");
    TestFiles::write(privateFile, "secret");
    // 0755 for the script and 0600 for the private file, set outright so that the umask of the
    // test run has no say.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(privateFile, QFile::ReadOwner | QFile::WriteOwner);

    ZipWriter zip;
    zip.addData(QStringLiteral("tools/"), {});
    zip.addFile(QStringLiteral("tools/run.sh"), script, Compression::Deflated);
    zip.addFile(QStringLiteral("tools/private.txt"), privateFile, Compression::Stored);
    zip.addText(QStringLiteral("tools/readme.txt"), QStringLiteral("read me"));
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok());
    const QString path = save(result.bytes);
    expectRealReadersAccept(path);

    const QString folder = m_dir.filePath(QStringLiteral("out"));
    const auto extracted = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-q"), path, QStringLiteral("-d"), folder});
    ASSERT_TRUE(extracted.ok()) << extracted.err.constData();
    // The script keeps its execute bit and the private file stays closed to others, which shows
    // that addFile() records the mode found on disk. The text entry has no file behind it and gets
    // 0644: readable by others, not executable.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/tools/run.sh")).isExecutable());
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/tools/private.txt")).permissions() & QFile::ReadOther);
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/tools/readme.txt")).isExecutable());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/tools/readme.txt")).permissions() & QFile::ReadOther);
}

TEST_F(ZipWriterTest, RepeatedNamesAreAllStoredInOrder)
{
    // Names need not be unique: the second "a" neither replaces the first nor fails. The folder
    // between the two shows that the order is that of the add calls.
    ZipWriter zip;
    zip.addText(QStringLiteral("a"), QStringLiteral("first"));
    zip.addData(QStringLiteral("b/"), {});
    zip.addText(QStringLiteral("a"), QStringLiteral("second"));
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok());

    const QString path = save(result.bytes);
    expectRealReadersAccept(path);
    if (!ExternalTool::available(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(pythonEntries(path), (QList<PythonEntry>{{"a", "first"}, {"b/", ""}, {"a", "second"}}));
}

TEST_F(ZipWriterTest, MatchesTheGoldenPackage)
{
    // No times are passed, so the entries do not take the current time and the bytes stay the same
    // from run to run, which the comparison with a stored file needs.
    ZipWriter zip;
    zip.addText(QStringLiteral("mimetype"), QStringLiteral("application/epub+zip"));
    zip.addData(QStringLiteral("OEBPS/"), {});
    zip.addText(QStringLiteral("OEBPS/Caf\u00E9.xhtml"), QStringLiteral("<p>caf\u00E9 &amp; cr\u00E8me</p>"));
    zip.addData(QStringLiteral("OEBPS/pixel.bin"), QByteArray::fromHex("00ff10ef"));
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok());

    const QString golden = TestFiles::sourcePath(QStringLiteral("formats/golden/package.zip"));
    EXPECT_EQ(result.bytes, TestFiles::read(golden)) << "compare with " << golden.toStdString();
    expectRealReadersAccept(golden);
}

TEST_F(ZipWriterTest, StreamsDeflatedFilesFromDisk)
{
    // A project folder: an empty file, text well over one read chunk, noise
    // that does not compress, and non-ASCII names.
    QByteArray chapter;
    for (int i = 0; chapter.size() < 3'000'000; ++i)
        chapter += QByteArray("<p>Paragraph ") + QByteArray::number(i) + " of the long chapter.</p>\n";
    QByteArray noise(1'500'000, Qt::Uninitialized);
    // 1,500,000 divides by 4, so 375,000 words fill the uninitialized buffer to its end. The fixed
    // seed gives the same noise in each run.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("notes/empty.txt"), QByteArray()},
        {QStringLiteral("sheets/chapter.html"), chapter},
        {QStringLiteral("images/noise.bin"), noise},
        {QStringLiteral("Caf\u00E9/\u00FCber.txt"), "\xC3\xBC"},
    };
    const QString project = m_dir.filePath(QStringLiteral("My Novel"));
    for (const auto& [name, content] : files)
        TestFiles::write(project + u'/' + name, content);

    const QString archive = m_dir.filePath(QStringLiteral("backup.zip"));
    QFile output(archive);
    ASSERT_TRUE(output.open(QIODevice::WriteOnly));
    ZipWriter zip(output);
    zip.addData(QStringLiteral("My Novel/"), {});
    for (const auto& [name, content] : files)
        zip.addFile(QStringLiteral("My Novel/") + name, project + u'/' + name, Compression::Deflated);
    zip.addText(QStringLiteral("My Novel/.tarnwicket/library-tags.json"), QStringLiteral("{\"tags\": []}"), Compression::Deflated);
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.bytes.isEmpty());
    output.close();

    // Allows the noise in full, a quarter of the chapter and 10,000 bytes for headers and small
    // entries, about 2.26 million bytes together. With the chapter stored as it is, the archive
    // would pass 4.5 million.
    EXPECT_LT(output.size(), chapter.size() / 4 + noise.size() + 10'000) << "the chapter was not compressed";
    expectRealReadersAccept(archive);
    // Debian's unzip reads names of archives made on FAT as code page 437
    // whatever their UTF-8 flag says, so the contents are compared in archive
    // order, and the names through Python, which honours the flag.
    QByteArray all;
    for (const auto& [name, content] : files)
        all += content;
    all += "{\"tags\": []}";
    const auto extracted = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-p"), archive});
    EXPECT_TRUE(extracted.ok());
    // EXPECT_EQ would print both sides, which are megabytes long, when they differ.
    EXPECT_TRUE(extracted.out == all) << "unzip -p gives other bytes";

    if (!ExternalTool::available(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    QList<PythonEntry> expected{{QStringLiteral("My Novel/"), {}}};
    for (const auto& [name, content] : files)
        expected.append({QStringLiteral("My Novel/") + name, content});
    expected.append({QStringLiteral("My Novel/.tarnwicket/library-tags.json"), "{\"tags\": []}"});
    EXPECT_TRUE(pythonEntries(archive) == expected);
}

// The signatures of the ZIP64 end record and its locator.
bool hasZip64EndRecords(const QByteArray& archive)
{
    // Looks through the whole archive and not just its tail, so the contents used in these tests
    // must not hold the two signatures themselves.
    return archive.contains(QByteArray("PK\x06\x06", 4)) && archive.contains(QByteArray("PK\x06\x07", 4));
}

// Up to 65,534 entries an archive stays plain ZIP; from 65,535 on, the end
// record says "see ZIP64" and the ZIP64 end record holds the count.
TEST_F(ZipWriterTest, TurnsToZip64OnlyPastTheEntriesThePlainEndRecordHolds)
{
    struct Case {
        int entries;
        bool zip64;
    };
    for (const Case c : {Case{65534, false}, Case{65535, true}, Case{70000, true}}) {
        ZipWriter zip;
        for (int i = 0; i < c.entries; ++i)
            zip.addData(QStringLiteral("f/%1").arg(i), QByteArray::number(i));
        const auto result = zip.finish();
        ASSERT_TRUE(result.ok()) << c.entries << ": " << result.error.toStdString();
        const QByteArray& bytes = result.bytes;
        // Without an archive comment the end record is the last 22 bytes. The total entry count is
        // at offset 10 in it, which is 12 bytes before the end.
        const quint16 endCount = qFromLittleEndian<quint16>(bytes.constData() + bytes.size() - 12);
        // 70,000 cut to 16 bits would read as 4,464, a believable but wrong count; the field must
        // hold 0xFFFF instead.
        EXPECT_EQ(endCount, c.zip64 ? 0xFFFF : c.entries) << c.entries;
        EXPECT_EQ(hasZip64EndRecords(bytes), c.zip64) << c.entries;
        if (c.zip64) {
            // The 20-byte ZIP64 locator lies directly before the end record. It holds the offset
            // of the ZIP64 end record at its byte 8, which is 12 bytes before the locator's end.
            const qint64 record = qFromLittleEndian<qint64>(bytes.constData() + bytes.size() - 22 - 12);
            // The total count is at offset 32, after 4 bytes of signature, 8 of record size, 2 + 2
            // of versions, 4 + 4 of disk numbers and 8 for the count on this disk.
            EXPECT_EQ(qFromLittleEndian<quint64>(bytes.constData() + record + 32), quint64(c.entries));
        }
        const QString path = save(bytes, QStringLiteral("%1.zip").arg(c.entries));
        expectRealReadersAccept(path);
        const auto listed = ExternalTool::run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path});
        EXPECT_EQ(listed.out.count('\n'), c.entries);
        // The last entry has the highest offset in the directory, so it shows best whether offsets
        // still lead to the right data: f/69999 must give back 69999.
        const auto last = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-p"), path,
                                                                      QStringLiteral("f/%1").arg(c.entries - 1)});
        EXPECT_EQ(last.out, QByteArray::number(c.entries - 1));
    }
}

struct Zip64Archive {
    QByteArray bytes;
    QList<std::pair<QString, QByteArray>> entries;
};

// Writes each entry with the plain limits given, to memory and to a file.
Zip64Archive writeWithLimits(ZipWriter& zip, const QTemporaryDir& dir)
{
    // Ten lines of 34 bytes and thirty of 35 make 1,390 bytes. That passes the 1,000-byte limit
    // set by the caller, so one entry's size alone is enough to need ZIP64.
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "A line that compresses, number " + QByteArray::number(i) + ".\n";
    const QString source = dir.filePath(QStringLiteral("source.txt"));
    TestFiles::write(source, text);
    Zip64Archive archive;
    // The list and the add calls below must name the same entries in the same order, because the
    // caller compares by position.
    archive.entries = {{QStringLiteral("Novel/"), {}},
                       {QStringLiteral("Novel/stored.txt"), text},
                       {QStringLiteral("Novel/deflated.txt"), text},
                       {QStringLiteral("Novel/file-stored.txt"), text},
                       {QStringLiteral("Novel/file-deflated.txt"), text},
                       {QStringLiteral("Novel/small.txt"), "tiny"},
                       {QStringLiteral("Novel/empty.txt"), {}},
                       {QStringLiteral("Novel/prepared-stored.txt"), text},
                       {QStringLiteral("Novel/prepared-deflated.txt"), text}};
    zip.addFolder(QStringLiteral("Novel/"));
    zip.addData(QStringLiteral("Novel/stored.txt"), text);
    zip.addData(QStringLiteral("Novel/deflated.txt"), text, Compression::Deflated);
    zip.addFile(QStringLiteral("Novel/file-stored.txt"), source, Compression::Stored);
    zip.addFile(QStringLiteral("Novel/file-deflated.txt"), source, Compression::Deflated);
    // Four bytes stay under the caller's size limits, but the stored text before this entry pushes
    // its offset past 1,000. A small entry with a far offset is thus covered too.
    zip.addData(QStringLiteral("Novel/small.txt"), "tiny");
    zip.addData(QStringLiteral("Novel/empty.txt"), {}, Compression::Deflated);
    // Prepared::of() is not told the limits, so it is up to the writer to apply them to entries
    // that reach it already built.
    zip.addPrepared(QStringLiteral("Novel/prepared-stored.txt"), ZipWriter::Prepared::of(text, Compression::Stored, 0644));
    zip.addPrepared(QStringLiteral("Novel/prepared-deflated.txt"),
                    ZipWriter::Prepared::of(text, Compression::Deflated, 0644));
    return archive;
}

// Sizes and offsets past 4 GiB take the same road as past any lower limit:
// the limits lowered, small archives carry ZIP64 sizes in local and central
// headers, ZIP64 offsets and the ZIP64 end records, and the real readers
// take every entry back.
TEST_F(ZipWriterTest, WritesZip64SizesOffsetsAndCountsWhereTheLimitsArePassed)
{
    struct Case {
        const char* name;
        // First the highest entry count, then the highest size or offset in bytes, that still goes
        // into the plain fields. 0xFFFE is 65,534, the count up to which an archive stays plain.
        ZipWriter::PlainLimits limits;
        bool toFile;
        bool zip64End;
    };
    // writeWithLimits() adds nine entries. A count limit of 3 is therefore passed by their number
    // while the sizes stay plain, and limits of 1,000 or 100 bytes are passed by size or offset
    // while the count stays far below its own limit.
    const Case cases[] = {
        {"sizes and offsets past 1,000 bytes, in memory", {0xFFFE, 1000}, false, true},
        {"sizes and offsets past 1,000 bytes, to a file", {0xFFFE, 1000}, true, true},
        {"offsets past 100 bytes", {0xFFFE, 100}, true, true},
        {"more than 3 entries", {3, 0xFFFFFFFE}, true, true},
        {"plain limits", {}, true, false},
    };
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(QStringLiteral("limits.zip"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Made anew for each case. It is declared after the file it may write to, so it is
        // destroyed before that file.
        std::optional<ZipWriter> zip;
        if (c.toFile)
            zip.emplace(file);
        else
            zip.emplace();
        // Set before the first entry, so that the local headers too are written under the lowered
        // limits.
        zip->setPlainLimits(c.limits);
        const Zip64Archive written = writeWithLimits(*zip, m_dir);
        const auto result = zip->finish();
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.error.toStdString();
        file.close();
        const QString archive = c.toFile ? path : save(result.bytes, QStringLiteral("limits-memory.zip"));
        const QByteArray bytes = TestFiles::read(archive);
        EXPECT_EQ(hasZip64EndRecords(bytes), c.zip64End) << c.name;
        SCOPED_TRACE(c.name);
        expectRealReadersAccept(archive);
        if (!ExternalTool::available(QStringLiteral("python3")))
            GTEST_SKIP() << "python3 is not installed";
        QList<PythonEntry> expected;
        for (const auto& [name, content] : written.entries)
            expected.append({name, content});
        EXPECT_TRUE(pythonEntries(archive) == expected) << c.name;
    }
}

TEST_F(ZipWriterTest, RefusesWhatTheFormatCannotRecord)
{
    struct Case {
        const char* name;
        std::function<void(ZipWriter&)> add;
        const char* errorPart;
    };
    // The name length is a 16-bit field, so 65,536 letters of one byte each are one too many.
    const Case cases[] = {
        {"a name longer than 65,535 bytes",
         [](ZipWriter& zip) { zip.addData(QString(65536, u'n'), "x"); },
         "longer than a ZIP archive allows"},
        {"a missing file",
         [&](ZipWriter& zip) { zip.addFile("gone", m_dir.filePath("gone.txt"), Compression::Deflated); },
         "cannot read"},
    };
    for (const auto& c : cases) {
        ZipWriter zip;
        c.add(zip);
        // A good entry after the failed one must not clear the error or bring an archive into
        // being: finish() still reports the first failure and returns no bytes.
        zip.addText(QStringLiteral("after"), QStringLiteral("ignored once the writer failed"));
        const auto result = zip.finish();
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_TRUE(result.bytes.isEmpty()) << c.name;
        EXPECT_TRUE(result.error.contains(QLatin1String(c.errorPart))) << c.name << ": " << result.error.toStdString();
    }
}

// A disk that fills up while the last bytes still wait in the file's
// buffer: finish() must say so, and the file saved over stays as it was.
// Run in a child, whose file size limit stands for the full disk.
TEST_F(ZipWriterTest, AFullDiskAtTheEndIsAnErrorAndKeepsTheOldFile)
{
    const QString path = m_dir.filePath(QStringLiteral("book.zip"));
    TestFiles::write(path, "the old archive");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child answers by exit code, because expectations that fail in it would not reach the
    // parent. It leaves by _exit(): returning would run the rest of the test program twice, and
    // the destructor of m_dir would delete the folder the parent still reads.
    if (child == 0) {
        // By default this signal ends the process. When it is ignored, a write past the limit
        // fails with an error instead, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The local header takes 30 + 11 bytes and the data 200, which makes 241 and fits. The
        // directory adds 57 and the end record 22, which makes 320 and does not.
        const rlimit limit{300, 300};
        setrlimit(RLIMIT_FSIZE, &limit);
        // QSaveFile writes to a temporary file and replaces the one at path on commit(), so
        // without a commit the old archive stays.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            _exit(10);
        ZipWriter zip(file);
        // Header and data fit under the limit; the directory and end record do not.
        zip.addData(QStringLiteral("chapter.txt"), QByteArray(200, 'x'));
        const auto result = zip.finish();
        if (result.ok()) {
            file.commit();
            _exit(11);
        }
        file.cancelWriting();
        _exit(result.error.startsWith(QLatin1String("cannot write the archive")) ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no file, 11: success reported, 12: another error";
    EXPECT_EQ(TestFiles::read(path), "the old archive");
}

TEST_F(ZipWriterTest, ReportsAFailedWrite)
{
    QBuffer readOnly;
    // A device open for reading refuses the write itself, unlike the full disk above, where the
    // bytes are first taken into a buffer.
    readOnly.open(QIODevice::ReadOnly);
    ZipWriter zip(readOnly);
    zip.addText(QStringLiteral("a"), QStringLiteral("abc"));
    const auto result = zip.finish();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.startsWith(QLatin1String("cannot write the archive"))) << result.error.toStdString();
}

}  // namespace

// A folder archive made ahead on several threads: entries prepared apart
// carry their modes and times, one written late takes its place in the
// directory, and one taken out of it is gone for every reader though its
// bytes stay in the file.
TEST_F(ZipWriterTest, PreparedEntriesTakeTheirPlaceInTheDirectory)
{
    const ScopedTimeZone zone("Europe/Paris");
    const QDateTime noon(QDate(2025, 6, 1), QTime(12, 0, 2));
    QByteArray prose;
    for (int i = 0; i < 200; ++i)
        prose += "The river turned north beneath a sky of ash, line " + QByteArray::number(i) + ".\n";
    ZipWriter zip;
    zip.addFolder(QStringLiteral("Book/"), noon);
    // The folder is the one entry so far, so this is 1, the place right after it.
    const qsizetype manifestPlace = zip.entryCount();
    zip.addPrepared(QStringLiteral("Book/a.html"), ZipWriter::Prepared::of(prose, Compression::Deflated, 0600, noon));
    zip.addPrepared(QStringLiteral("Book/gone.html"), ZipWriter::Prepared::of("renamed away", Compression::Deflated, 0644));
    zip.addPrepared(QStringLiteral("Book/run.sh"), ZipWriter::Prepared::of("#!/bin/sh\n", Compression::Stored, 0755));
    // The return value tells whether the name was found. A miss does not put the writer into its
    // error state, as finish() succeeds below.
    EXPECT_TRUE(zip.removeEntry(QStringLiteral("Book/gone.html")));
    EXPECT_FALSE(zip.removeEntry(QStringLiteral("Book/never.html")));
    zip.addPrepared(QStringLiteral("Book/project.json"), ZipWriter::Prepared::of("{}", Compression::Deflated, 0644));
    // The directory goes from Book/, a.html, run.sh, project.json to Book/, project.json, a.html,
    // run.sh, which is the order readers list.
    zip.moveLastEntry(manifestPlace);
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString path = save(result.bytes);
    expectRealReadersAccept(path);
    if (!ExternalTool::available(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    const auto run = ExternalTool::run(QStringLiteral("python3"),
        {QStringLiteral("-c"), QStringLiteral(
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "for i in z.infolist():\n"
            "    print(i.filename, i.compress_type, oct(i.external_attr >> 16), *i.date_time, len(z.read(i)))\n"),
         path});
    // The columns are name, method (0 stored, 8 deflated), mode, six numbers of date and time, and
    // length. Entries prepared without a time show 1980-01-01, and the permission bits passed in,
    // such as 0600, gain the regular-file type 0100000.
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("Book/ 0 0o40755 2025 6 1 12 0 2 0\n"
                                                         "Book/project.json 8 0o100644 1980 1 1 0 0 0 2\n"
                                                         "Book/a.html 8 0o100600 2025 6 1 12 0 2 %1\n"
                                                         "Book/run.sh 0 0o100755 1980 1 1 0 0 0 10\n")
                                              .arg(prose.size()))
        << run.out.constData() << run.err.constData();
}

TEST_F(ZipWriterTest, FolderArchivesCarryTimesAndUnixModes)
{
    // Local times, to the two seconds the format holds.
    const ScopedTimeZone zone("Europe/Paris");
    TestFiles::write(m_dir.filePath(QStringLiteral("été.txt")), "summer");
    ZipWriter zip;
    zip.addFolder(QStringLiteral("Café/"), QDateTime(QDate(2024, 3, 9), QTime(8, 7, 6)));
    // Seconds are stored halved, so 59 becomes 29 and reads back as 58.
    zip.addFile(QStringLiteral("Café/été.txt"), m_dir.filePath(QStringLiteral("été.txt")),
                ZipWriter::Compression::Deflated, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    // ZIP dates begin in 1980, so an earlier time is raised to the first moment the format can
    // hold.
    zip.addFile(QStringLiteral("Café/old.txt"), m_dir.filePath(QStringLiteral("été.txt")),
                ZipWriter::Compression::Stored, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    const auto result = zip.finish();
    ASSERT_TRUE(result.ok());
    const QString path = save(result.bytes);
    expectRealReadersAccept(path);
    if (!ExternalTool::available(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    const auto run = ExternalTool::run(QStringLiteral("python3"),
        {QStringLiteral("-c"), QStringLiteral(
            "import sys, zipfile\n"
            "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
            "    print(i.filename, i.create_system, oct(i.external_attr >> 16), *i.date_time)\n"),
         path});
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("Café/ 3 0o40755 2024 3 9 8 7 6\n"
                                                         "Café/été.txt 3 0o100644 2025 12 31 23 59 58\n"
                                                         "Café/old.txt 3 0o100644 1980 1 1 0 0 0\n"));
    // Made on Unix, Debian's unzip lists the names as UTF-8.
    EXPECT_TRUE(ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}).out.contains("Café/été.txt"));
}
