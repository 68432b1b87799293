/*
 * Gathers the files of a new project in memory and then has StagedFolder write them together. A
 * file is added either with its bytes or with a maker that produces them later, and all files must
 * be added before write() or materialize() is called. Files that share their bytes go through one
 * OnceBytes object, so the work is done once whichever thread asks first.
 */
#include "ScrivenerImportStaging.h"

#include "FileNames.h"

#include <QDir>

#include <mutex>
#include <thread>

ScrivenerImportStaging::ScrivenerImportStaging(ProjectPtr project, const Workspace& workspace)
    : project(std::move(project)), m_workspace(&workspace)
{
}

// The list is kept after the first call, so later changes to the library's tags are not seen.
const QList<TagUse>& ScrivenerImportStaging::libraryTags()
{
    if (!m_libraryTags)
        m_libraryTags = m_workspace->allTags();
    return *m_libraryTags;
}

// Bytes made by the first thread that asks; the others wait for them.
class ScrivenerImportStaging::OnceBytes {
public:
    explicit OnceBytes(std::function<QByteArray()> make) : m_make(std::move(make)) {}

    QByteArray get()
    {
        // The exchange empties m_make, so whatever the maker captured is released as soon as the
        // bytes exist.
        std::call_once(m_once, [this] { m_bytes = std::exchange(m_make, {})(); });
        return m_bytes;
    }

private:
    std::once_flag m_once;
    std::function<QByteArray()> m_make;
    QByteArray m_bytes;
};

namespace {

// The path below the project's folder: a plain cut for the paths the
// project's own path functions give, else the general (slower) way.
QString relativePath(const QString& folder, const QString& path)
{
    // For the folder "/lib/Novel", "/lib/Novel/a.html" gives "a.html". The slash check keeps
    // "/lib/Novel 2/a.html" from passing as a file inside it.
    if (path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'/'
        && !folder.endsWith(u'/'))
        return path.sliced(folder.size() + 1);
    return QDir(folder).relativeFilePath(path);
}

}  // namespace

void ScrivenerImportStaging::addFile(const QString& path, const QByteArray& bytes, const QString& title)
{
    files.append({relativePath(project->folderURL(), path), bytes});
    // Both lists must grow together, since a file's title is found by its index.
    fileTitles.append(title);
}

void ScrivenerImportStaging::addFile(const QString& path, std::function<QByteArray()> make, const QString& title)
{
    files.append({relativePath(project->folderURL(), path), QByteArray(), std::move(make)});
    fileTitles.append(title);
}

void ScrivenerImportStaging::addFilesMadeAhead(const QStringList& paths, std::function<QByteArray()> make,
                                               const QString& title)
{
    // Shared by the maker of each path and by m_madeAhead, which write() uses to start the work
    // early.
    auto bytes = std::make_shared<OnceBytes>(std::move(make));
    m_madeAhead.append(bytes);
    for (const QString& path : paths)
        addFile(path, [bytes] { return bytes->get(); }, title);
}

StagedFolder::Result ScrivenerImportStaging::write(const std::function<void(qsizetype)>& progress,
                                                   const std::atomic<bool>* stop)
{
    // A jthread joins when destroyed, so write() returns only after these threads have ended, even
    // when it was stopped.
    std::vector<std::jthread> ahead;
    for (const std::shared_ptr<OnceBytes>& bytes : std::as_const(m_madeAhead))
        ahead.emplace_back([bytes] { bytes->get(); });
    return StagedFolder::write(project->folderURL(), files, progress, stop);
}

void ScrivenerImportStaging::materialize()
{
    for (StagedFolder::File& file : files) {
        // Taking the maker out leaves it empty, so a second call passes over files already made.
        if (file.make)
            file.bytes = std::exchange(file.make, {})();
    }
}

QString ScrivenerImportStaging::takeSheetFileName(const QString& title)
{
    const QString name = ProjectStore::uniqueSheetFileName(
        title, QStringLiteral("html"), [this](const QString& candidate) { return sheetFileNames.contains(candidate); });
    // Recorded before the name is handed out, so two sheets with the same title get different file
    // names.
    sheetFileNames.insert(name);
    return name;
}
