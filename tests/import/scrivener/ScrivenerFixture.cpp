/*
 * Builds Scrivener projects for the tests from strings and maps, so that no sample project has to
 * be stored. Small pieces of binder XML and RTF are joined into a map of relative paths to bytes,
 * which goes either to disk through writeFiles or into an in-memory archive through zip. The large
 * project takes the path to disk with generated text. Texts are inserted as given, so a caller
 * escapes XML and RTF characters itself.
 */
#include "ScrivenerFixture.h"

#include "TestFiles.h"
#include "ZipWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>

namespace ScrivenerFixture {

QByteArray binder(const QString& binderItems, const QString& rest)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScrivenerProject Version=\"2.0\"><Binder>")
            + binderItems + QStringLiteral("</Binder>") + rest + QStringLiteral("</ScrivenerProject>"))
        .toUtf8();
}

QString item(const QString& attributes, const QString& inner)
{
    return QStringLiteral("<BinderItem ") + attributes + u'>' + inner + QStringLiteral("</BinderItem>");
}

void writeFiles(const QString& folder, const QMap<QString, QByteArray>& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        TestFiles::write(QDir(folder).filePath(it.key()), it.value());
}

QByteArray zip(const QMap<QString, QByteArray>& entries)
{
    ZipWriter writer;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        writer.addData(it.key(), it.value(), ZipWriter::Compression::Deflated);
    const ZipWriter::Result result = writer.finish();
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value; the bytes are returned even after a failure.
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return result.bytes;
}

QByteArray withRecordedSize(QByteArray archive, const QByteArray& entryName, quint32 size)
{
    // A central directory header starts with this signature, holds the uncompressed size at offset
    // 24 and the entry's name from offset 46. The size in the local header before the data is left
    // alone.
    for (qsizetype at = archive.indexOf("PK\x01\x02"); at >= 0; at = archive.indexOf("PK\x01\x02", at + 4)) {
        if (archive.mid(at + 46, entryName.size()) != entryName)
            continue;
        // Little-endian, so 0xFFFFFFF0 is stored as F0 FF FF FF.
        for (int byte = 0; byte < 4; ++byte)
            archive[at + 24 + byte] = char((size >> (8 * byte)) & 0xFF);
        return archive;
    }
    ADD_FAILURE() << "no entry " << entryName.toStdString();
    return archive;
}

QByteArray rtf(const QByteArray& body)
{
    // The space after \cf0 ends that control word, so the body's first letters aren't read as part
    // of it, and the last brace closes the group opened at the start.
    return "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
           "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil\\fcharset0 Cochin;}\n"
           "{\\colortbl;\\red255\\green255\\blue255;}\n"
           "\\pard\\tx560\\pardirnatural\\partightenfactor0\n\n"
           "\\f0\\fs24 \\cf0 "
           + body + "}";
}

QByteArray treeDigest(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    // The iterator promises no order, so the paths are sorted to give equal trees equal digests.
    // Folders add only their path, which lets an added empty folder change the digest too.
    paths.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : std::as_const(paths)) {
        hash.addData(QDir(folder).relativeFilePath(path).toUtf8());
        if (QFileInfo(path).isFile())
            hash.addData(TestFiles::read(path));
    }
    return hash.result().toHex();
}

namespace {

QByteArray documentBody(int number)
{
    QByteArray body;
    for (int paragraph = 0; paragraph < 10; ++paragraph) {
        for (int word = 0; word < 100; ++word)
            body += "word" + QByteArray::number((number + paragraph + word) % 97) + ' ';
        body += "\\\n";
    }
    // The link's target, C and the number, is the ID that writeLargeProject gives the comment in
    // content.comments, so both places must use the same every-tenth test; document 0 has one as
    // well.
    if (number % 10 == 0)
        body += "{\\field{\\*\\fldinst{HYPERLINK \"scrivcmt://C" + QByteArray::number(number) + "\"}}{\\fldrslt noted}}";
    return body;
}

}  // namespace

QString writeLargeProject(const QString& parent, int folders, int documents)
{
    const QString folder = QDir(parent).filePath(QStringLiteral("Benchmark.scriv"));
    QMap<QString, QByteArray> files;
    QString draft;
    int number = 0;
    for (int f = 0; f < folders; ++f) {
        QString children;
        // The number runs on across folders to keep IDs and paths unique: with 20 documents to a
        // folder, the second one starts at D20.
        for (int d = 0; d < documents; ++d, ++number) {
            const QString id = QStringLiteral("D%1").arg(number);
            children += item(QStringLiteral("UUID=\"%1\" Type=\"Text\"").arg(id),
                             QStringLiteral("<Title>Scene %1</Title>").arg(number));
            const QString base = QStringLiteral("Files/Data/") + id + u'/';
            files.insert(base + "content.rtf", rtf(documentBody(number)));
            files.insert(base + "synopsis.txt", "What happens in scene " + QByteArray::number(number) + ".");
            files.insert(base + "notes.rtf", rtf("Notes for scene " + QByteArray::number(number)));
            if (number % 10 == 0)
                files.insert(base + "content.comments", "<Comments><Comment ID=\"C" + QByteArray::number(number)
                                                            + "\"><![CDATA[{\\rtf1 A comment.}]]></Comment></Comments>");
        }
        draft += item(QStringLiteral("UUID=\"F%1\" Type=\"Folder\"").arg(f),
                      QStringLiteral("<Title>Part %1</Title><Children>").arg(f) + children + QStringLiteral("</Children>"));
    }
    files.insert(QStringLiteral("Benchmark.scrivx"),
                 binder(item(QStringLiteral("UUID=\"DRAFT\" Type=\"DraftFolder\""),
                             QStringLiteral("<Title>Draft</Title><Children>") + draft + QStringLiteral("</Children>"))));
    writeFiles(folder, files);
    return folder;
}

QStringList unpackFolders(const QString& temporaryFolder)
{
    return QDir(temporaryFolder).entryList({QStringLiteral("ScrivenerImport-*")},
                                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace ScrivenerFixture
