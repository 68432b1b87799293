#include "SheetTextForEditor.h"

#include "ContainedFiles.h"
#include "FileBytes.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TextDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file name that stands right inside the folder it is joined to.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

QString unreadableReason()
{
    return QCoreApplication::translate("EditorPane", "The file of this sheet could not be read, so nothing typed "
                                                     "here is saved. Its file is left as it is.");
}

}  // namespace

struct SheetTextReader::FolderHandle {
    explicit FolderHandle(const QString& path)
        : descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~FolderHandle()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    const int descriptor;
};

SheetTextReader::SheetTextReader(const ProjectDoc& project) : SheetTextReader(project.folderURL()) {}

SheetTextReader::SheetTextReader(const QString& projectFolder)
    : m_projectFolder(projectFolder)
    , m_sheetsFolder(ProjectPaths::sheetsFolder(projectFolder))
{
    // With a clean absolute project path, a sheet file's path is its sheets
    // folder's path and its name, so the link check of the file is that of
    // the folder plus the file itself (which read() looks at anyway).
    m_checksFolderOnce = QDir::isAbsolutePath(projectFolder) && QDir::cleanPath(projectFolder) == projectFolder;
}

bool SheetTextReader::folderCrossesLink() const
{
    if (!m_folderCrossesLink) {
        m_folderCrossesLink =
            ContainedFiles::crossesLink(ProjectPaths::sheetsFolder(m_projectFolder), m_projectFolder);
    }
    return *m_folderCrossesLink;
}

int SheetTextReader::folderHandle() const
{
    if (!m_folderHandle)
        m_folderHandle = std::make_shared<const FolderHandle>(m_sheetsFolder.path());
    return m_folderHandle->descriptor;
}

SheetTextForEditor SheetTextReader::read(const SheetRef& sheet) const
{
    return read(sheet.fileName());
}

SheetTextForEditor SheetTextReader::read(const QString& fileName) const
{
    // sheetFileURL, with the folder made once.
    const QString path = m_sheetsFolder.filePath(fileName);
    const bool isPlain = isPlainName(fileName);
    // The usual sheet is opened once, by its name in the open folder, never
    // through a link; anything out of the way is looked at first below.
    if (m_checksFolderOnce && isPlain && folderHandle() >= 0) {
        const int descriptor = ::openat(folderHandle(), QFile::encodeName(fileName).constData(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            const std::optional<QByteArray> bytes =
                folderCrossesLink() ? std::nullopt : FileBytes::load(descriptor).bytes;
            ::close(descriptor);
            if (bytes)
                return {stripMetaTags(TextDecoding::decodeHtml(*bytes)), QString()};
            return {QString(), unreadableReason()};
        }
    }
    struct stat entry {};
    if (lookAt(fileName, entry) != 0)
        return {QString(), QString(), true};
    if (S_ISLNK(entry.st_mode)) {
        return {QString(), QCoreApplication::translate(
                               "EditorPane", "The file of this sheet is a symbolic link, which Tarnwicket never "
                                             "follows, so nothing typed here is saved. Its file is left as it is.")};
    }
    const bool crossesLink = m_checksFolderOnce && isPlain
                                 ? folderCrossesLink()
                                 : ContainedFiles::crossesLink(path, m_projectFolder);
    const std::optional<QByteArray> bytes = crossesLink ? std::nullopt : FileBytes::read(path);
    if (!bytes)
        return {QString(), unreadableReason()};
    return {stripMetaTags(TextDecoding::decodeHtml(*bytes)), QString()};
}

qint64 SheetTextReader::fileSize(const QString& fileName) const
{
    struct stat entry {};
    return lookAt(fileName, entry) == 0 && S_ISREG(entry.st_mode) ? qint64(entry.st_size) : 0;
}

int SheetTextReader::lookAt(const QString& fileName, struct stat& entry) const
{
    return isPlainName(fileName) && folderHandle() >= 0
               ? ::fstatat(folderHandle(), QFile::encodeName(fileName).constData(), &entry, AT_SYMLINK_NOFOLLOW)
               : ::lstat(QFile::encodeName(m_sheetsFolder.filePath(fileName)).constData(), &entry);
}

SheetTextForEditor readSheetForEditor(const SheetRef& sheet, const ProjectDoc& project)
{
    return SheetTextReader(project).read(sheet);
}
