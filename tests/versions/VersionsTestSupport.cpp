/*
 * Puts snapshot files into the versions folder of the fixture's one sheet. A time, a kind and a
 * body become a file name and a text, which are written out and then loaded back, so tests get the
 * snapshot as read from disk.
 */
#include "VersionsTestSupport.h"

#include "SheetFileStore.h"
#include "SnapshotFileName.h"
#include "SnapshotFiles.h"
#include "SnapshotHeader.h"
#include "TestFiles.h"
#include "WordCounter.h"

#include <QDir>

SheetVersionsTest::SheetVersionsTest()
    : sheet(addSheet(QStringLiteral("Chapter"), QStringLiteral("Chapter.html"), "<p>draft</p>"))
{
    // A manifest cannot be written without it.
    project->setCreationDate(start().addDays(-7));
}

QString SheetVersionsTest::versionsFolder() const
{
    return versionsFolderURL(*sheet, *project);
}

QString SheetVersionsTest::placeSnapshot(const QString& fileName, const QByteArray& bytes) const
{
    const QString file = QDir(versionsFolder()).filePath(fileName);
    TestFiles::write(file, bytes);
    return file;
}

Snapshot SheetVersionsTest::placeVersion(Snapshot::Kind kind, qint64 secondsAfterStart, const QString& body,
                                         const std::optional<QString>& name) const
{
    // Counted from the fixed start rather than from the clock, so moving the clock leaves these
    // names as they are.
    const QString timestamp = formatSnapshotTimestamp(start().addSecs(secondsAfterStart));
    const QString text = snapshotHeaderText(countWordsInHTML(body), name) + body;
    return loadSnapshot(placeSnapshot(snapshotFileName(timestamp, kind), text.toUtf8())).value();
}

QStringList SheetVersionsTest::snapshotFileNames() const
{
    // Hidden entries and subfolders count too, so a stray temporary file shows up here.
    return QDir(versionsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString SheetVersionsTest::sheetPath() const
{
    return sheetFileURL(*sheet, *project);
}
