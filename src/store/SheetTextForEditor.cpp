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

#include <sys/stat.h>

namespace {

// A file name that stands right inside the folder it is joined to.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

}  // namespace

SheetTextReader::SheetTextReader(const ProjectDoc& project)
    : m_project(&project)
    , m_sheetsFolder(ProjectPaths::sheetsFolder(project.folderURL()))
{
    // With a clean absolute project path, a sheet file's path is its sheets
    // folder's path and its name, so the link check of the file is that of
    // the folder plus the file itself (which read() looks at anyway).
    const QString base = project.folderURL();
    m_checksFolderOnce = QDir::isAbsolutePath(base) && QDir::cleanPath(base) == base;
}

bool SheetTextReader::folderCrossesLink() const
{
    if (!m_folderCrossesLink) {
        const QString base = m_project->folderURL();
        m_folderCrossesLink = ContainedFiles::crossesLink(ProjectPaths::sheetsFolder(base), base);
    }
    return *m_folderCrossesLink;
}

SheetTextForEditor SheetTextReader::read(const SheetRef& sheet) const
{
    // sheetFileURL, with the folder made once.
    const QString path = m_sheetsFolder.filePath(sheet.fileName());
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return {QString(), QString(), true};
    if (S_ISLNK(entry.st_mode)) {
        return {QString(), QCoreApplication::translate(
                               "EditorPane", "The file of this sheet is a symbolic link, which Tarnwicket never "
                                             "follows, so nothing typed here is saved. Its file is left as it is.")};
    }
    const bool crossesLink = m_checksFolderOnce && isPlainName(sheet.fileName())
                                 ? folderCrossesLink()
                                 : ContainedFiles::crossesLink(path, m_project->folderURL());
    const std::optional<QByteArray> bytes = crossesLink ? std::nullopt : FileBytes::read(path);
    if (!bytes) {
        return {QString(), QCoreApplication::translate(
                               "EditorPane", "The file of this sheet could not be read, so nothing typed here is "
                                             "saved. Its file is left as it is.")};
    }
    return {stripMetaTags(TextDecoding::decodeHtml(*bytes)), QString()};
}

SheetTextForEditor readSheetForEditor(const SheetRef& sheet, const ProjectDoc& project)
{
    return SheetTextReader(project).read(sheet);
}
