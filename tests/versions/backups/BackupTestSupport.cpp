/*
 * Gives the backup tests their own surroundings and a sample project on disk. The fixture puts the
 * library, the backups root, the data and temporary paths and the user defaults under one
 * temporary folder, and resets the process-wide state at both ends of a test. The free functions
 * set file times, list folders and take an archive apart for rebuilding.
 */
#include "BackupTestSupport.h"

#include "BackupsFolder.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QDir>
#include <QFile>

namespace BackupTestSupport {

void setModified(const QString& path, const QDateTime& time)
{
    // ReadWrite, unlike WriteOnly, leaves the content in place. A failed ASSERT returns only from
    // this helper; the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << qPrintable(path);
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime)) << qPrintable(path);
}

QStringList entryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QList<CraftedZip::FixtureEntry> rebuiltEntries(const QString& archive)
{
    const auto reader = ZipReader::fromData(TestFiles::read(archive));
    QList<CraftedZip::FixtureEntry> entries;
    if (!reader) {
        ADD_FAILURE() << "cannot read " << qPrintable(archive);
        return entries;
    }
    for (const QString& name : reader->names()) {
        CraftedZip::FixtureEntry entry;
        entry.name = name.toUtf8();
        // Folder names end in a slash and keep an entry without payload. Files are packed again
        // with method 8, deflate, and the size given is that of the unpacked bytes.
        if (!name.endsWith(u'/')) {
            const QByteArray bytes = reader->data(name).value_or(QByteArray());
            entry.method = 8;
            entry.payload = CraftedZip::deflated(bytes);
            entry.uncompressedSize = quint32(bytes.size());
        }
        entries.append(entry);
    }
    return entries;
}

}  // namespace BackupTestSupport

BackupFixture::BackupFixture()
    : dataHome("XDG_DATA_HOME", temporary.filePath("data")),
      temporaryHome("TMPDIR", temporary.filePath("tmp")),
      defaults(std::make_unique<UserDefaults>(temporary.filePath("config/user-defaults.json"))),
      library(temporary.filePath("Library")),
      backups(temporary.filePath("Backups"))
{
    QDir().mkpath(temporary.filePath("tmp"));
    QDir().mkpath(library);
    UserDefaults::setStandard(defaults.get());
    Backups::forgetUsedBackupsFolder();
}

BackupFixture::~BackupFixture()
{
    // Runs before the members are destroyed, so the standard defaults no longer point at this
    // object once it is gone.
    Backups::forgetUsedBackupsFolder();
    UserDefaults::setStandard(nullptr);
}

QString BackupFixture::makeProject(const QString& folderName, const QUuid& id)
{
    const QString folder = QDir(library).filePath(folderName);
    // One random sheet id ties together the manifest, the note's file name and the snapshot's
    // folder.
    const QString sheet = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray manifest = "{\"id\":\"" + id.toString(QUuid::WithoutBraces).toUpper().toUtf8()
        + "\",\"title\":\"" + folderName.toUtf8() + "\",\"items\":[{\"sheet\":{\"id\":\"" + sheet.toUtf8() + "\"}}]}";
    TestFiles::write(folder + "/project.json", manifest);
    TestFiles::write(folder + "/.tarnwicket/project.backup.json", manifest);
    TestFiles::write(folder + "/.tarnwicket/activity.json", "[]");
    TestFiles::write(folder + "/sheets/Chapter One.html", "<p>It was a dark and stormy night.</p>");
    TestFiles::write(folder + "/sheets/Chapter One.tiptap.json", "{}");
    TestFiles::write(folder + "/notes/" + sheet.toUtf8() + ".txt", "A note.");
    TestFiles::write(folder + "/versions/" + sheet.toUtf8() + "/2025-01-01 10.00.00.html", "<!-- v --><p>Old.</p>");
    return folder;
}

QString BackupFixture::path(const QString& relative) const
{
    return temporary.filePath(relative);
}
