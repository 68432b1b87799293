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
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return result.bytes;
}

QByteArray rtf(const QByteArray& body)
{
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
    paths.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : std::as_const(paths)) {
        hash.addData(QDir(folder).relativeFilePath(path).toUtf8());
        if (QFileInfo(path).isFile())
            hash.addData(TestFiles::read(path));
    }
    return hash.result().toHex();
}

QStringList unpackFolders(const QString& temporaryFolder)
{
    return QDir(temporaryFolder).entryList({QStringLiteral("ScrivenerImport-*")},
                                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace ScrivenerFixture
