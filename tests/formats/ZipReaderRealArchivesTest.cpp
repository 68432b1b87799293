/*
 * Packs one small folder tree with zip, bsdtar and Python's zipfile and reads the results back
 * through ZipReader. The fixture writes the files to a temporary folder and keeps their contents
 * in memory; each test runs its tool from that folder, so the stored names begin with "Project/"
 * just as in m_files. expectReadsEveryEntry then holds the reader against both the remembered
 * contents and unzip's output. A test whose tool is not installed is skipped, and without unzip
 * all of them are.
 */
#include "ZipReader.h"
#include "ExternalTool.h"
#include "TestFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Archives made by the real tools of a small project folder; every entry the
// reader gives must equal what Debian's unzip extracts.
class ZipReaderRealArchives : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip here also returns from SetUp, so the files are not written and the test body does
        // not run.
        if (!ExternalTool::available(QStringLiteral("unzip")))
            GTEST_SKIP() << "unzip is not installed";
        QByteArray chapter;
        for (int i = 0; chapter.size() < 300'000; ++i)
            chapter += "<p>Line " + QByteArray::number(i) + " of a chapter that compresses well.</p>\n";
        // The bytes start uninitialised, so the fill has to cover them all: 100,000 / 4 = 25,000
        // words. The fixed seed gives the same noise in every run.
        QByteArray noise(100'000, Qt::Uninitialized);
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        // The chapter has to stay first, since the streaming test takes m_files[0] as its piped
        // input.
        m_files = {
            {QStringLiteral("Project/sheets/chapter.html"), chapter},
            {QStringLiteral("Project/notes/empty.txt"), QByteArray()},
            {QStringLiteral("Project/images/noise.bin"), noise},
            {QStringLiteral("Project/Caf\u00E9 \u00FCber.txt"), "caf\xC3\xA9"},
            {QStringLiteral("Project/.tarnwicket/library-tags.json"), "{}"},
        };
        for (const auto& [name, content] : m_files)
            TestFiles::write(m_dir.filePath(name), content);
    }

    QString archivePath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Reads the archive and compares every file entry with the original and
    // with `unzip -p`.
    void expectReadsEveryEntry(const QString& path)
    {
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next
        // archive.
        const auto reader = ZipReader::fromData(TestFiles::read(path));
        ASSERT_TRUE(reader.has_value()) << path.toStdString();
        for (const auto& [name, content] : m_files) {
            ASSERT_TRUE(reader->entries().contains(name)) << name.toStdString() << " in " << path.toStdString();
            const auto data = reader->data(name);
            // Compared inside EXPECT_TRUE, a mismatch prints the name and not 300,000 bytes of
            // content.
            EXPECT_TRUE(data == content) << name.toStdString() << " in " << path.toStdString();
        }
        // The loop above finds entries that are missing; this one also covers entries the archive
        // holds beyond m_files.
        for (const QString& name : reader->entries().keys()) {
            if (name.endsWith(u'/'))
                continue;
            // unzip takes the name as a pattern, so a fixture name with *, ? or [ would have to be
            // escaped.
            const auto extracted = ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
            ASSERT_TRUE(extracted.ok()) << name.toStdString() << ": " << extracted.err.constData();
            EXPECT_TRUE(reader->data(name) == extracted.out) << name.toStdString() << " in " << path.toStdString();
        }
    }

    QTemporaryDir m_dir;
    QList<std::pair<QString, QByteArray>> m_files;
};

TEST_F(ZipReaderRealArchives, Zip)
{
    if (!ExternalTool::available(QStringLiteral("zip")))
        GTEST_SKIP() << "zip is not installed";
    for (const char* level : {"-6", "-0"}) {
        // zip adds to an archive that already exists, so each level gets a file of its own.
        const QString path = archivePath(level[1] == '0' ? "stored.zip" : "deflated.zip");
        ASSERT_TRUE(ExternalTool::run(QStringLiteral("zip"), {QStringLiteral("-qr"), QString::fromLatin1(level), path, QStringLiteral("Project")}, {}, m_dir.path()).ok());
        expectReadsEveryEntry(path);
    }
    // Forced to ZIP64: sizes in local ZIP64 fields, offsets in central ones,
    // the directory's offset in the ZIP64 end record.
    const QString path = archivePath("zip64.zip");
    ASSERT_TRUE(ExternalTool::run(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("-fz"), path, QStringLiteral("Project")}, {}, m_dir.path()).ok());
    // Without this check the case would still pass if zip had written a plain archive.
    ASSERT_TRUE(TestFiles::read(path).contains(QByteArray("PK\x06\x06", 4))) << "no ZIP64 end record";
    expectReadsEveryEntry(path);
}

TEST_F(ZipReaderRealArchives, ZipStreamedWithDataDescriptors)
{
    if (!ExternalTool::available(QStringLiteral("zip")))
        GTEST_SKIP() << "zip is not installed";
    // Written to a pipe, zip cannot seek back: sizes follow each entry's data.
    const auto folder = ExternalTool::run(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("-"), QStringLiteral("Project")}, {}, m_dir.path());
    ASSERT_TRUE(folder.ok());
    EXPECT_TRUE(folder.out.contains(QByteArray("PK\x07\x08", 4))) << "no data descriptor";
    TestFiles::write(archivePath("streamed.zip"), folder.out);
    expectReadsEveryEntry(archivePath("streamed.zip"));

    // Read from a pipe as well: the entry "-".
    const QByteArray input = m_files[0].second;
    const auto piped = ExternalTool::run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-"), QStringLiteral("-")}, input);
    ASSERT_TRUE(piped.ok());
    // The file is for unzip, which cannot read an archive from a pipe; the reader gets the same
    // bytes from memory.
    TestFiles::write(archivePath("piped.zip"), piped.out);
    const auto reader = ZipReader::fromData(piped.out);
    ASSERT_TRUE(reader.has_value());
    EXPECT_TRUE(reader->data(QStringLiteral("-")) == input);
    EXPECT_EQ(ExternalTool::run(QStringLiteral("unzip"), {QStringLiteral("-p"), archivePath("piped.zip")}).out, input);
}

TEST_F(ZipReaderRealArchives, Bsdtar)
{
    if (!ExternalTool::available(QStringLiteral("bsdtar")))
        GTEST_SKIP() << "bsdtar is not installed";
    for (const char* compression : {"deflate", "store"}) {
        const QString path = archivePath(compression[0] == 'd' ? "bsdtar-deflated.zip" : "bsdtar-stored.zip");
        const auto made = ExternalTool::run(QStringLiteral("bsdtar"),
            {QStringLiteral("--format"), QStringLiteral("zip"), QStringLiteral("--options"),
             QStringLiteral("zip:compression=") + QString::fromLatin1(compression), QStringLiteral("-cf"), path, QStringLiteral("Project")},
            {}, m_dir.path());
        ASSERT_TRUE(made.ok()) << made.err.constData();
        expectReadsEveryEntry(path);
    }
}

TEST_F(ZipReaderRealArchives, PythonZipfile)
{
    if (!ExternalTool::available(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    for (const char* method : {"ZIP_DEFLATED", "ZIP_STORED"}) {
        // Character 4 follows "ZIP_": D for deflated, S for stored.
        const QString path = archivePath(method[4] == 'D' ? "python-deflated.zip" : "python-stored.zip");
        // With -c, sys.argv[0] is "-c", so the path is argv[1] and the method's name argv[2],
        // which getattr turns into the zipfile constant. Only files are written, so these archives
        // have no folder entries.
        const auto made = ExternalTool::run(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral(
                "import os, sys, zipfile\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', getattr(zipfile, sys.argv[2])) as z:\n"
                "    for root, folders, files in os.walk('Project'):\n"
                "        for name in files:\n"
                "            z.write(os.path.join(root, name))\n"),
             path, QString::fromLatin1(method)},
            {}, m_dir.path());
        ASSERT_TRUE(made.ok()) << made.err.constData();
        expectReadsEveryEntry(path);
    }
}

}  // namespace
