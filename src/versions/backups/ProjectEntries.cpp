#include "ProjectEntries.h"

#include "AtomicFile.h"
#include "ProjectPaths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Backups {

namespace {

const QString LibraryTagsName = QStringLiteral("library-tags.json");

QDateTime modifiedAt(const struct stat& status)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
}

struct Named {
    QString name;
    bool folder = false;
};

// The plain files and folders of one folder, sorted; what the listing's own
// type leaves unsure is looked at without following links.
std::vector<Named> readFolder(const QString& folder, int& error)
{
    std::vector<Named> names;
    const QByteArray path = QFile::encodeName(folder);
    DIR* listing = ::opendir(path.constData());
    if (!listing) {
        error = errno;
        return names;
    }
    error = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(::dirfd(listing), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;  // gone meanwhile
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_LNK;
        }
        if (type != DT_DIR && type != DT_REG)
            continue;  // links, pipes, devices
        names.push_back({QFile::decodeName(name), type == DT_DIR});
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
    return names;
}

// A folder's date; now for one the archive makes up (the hidden folder
// that holds the library's tags).
QDateTime folderDate(const QString& folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QDateTime::currentDateTime();
    return modifiedAt(status);
}

}  // namespace

QString manifestName()
{
    return QFileInfo(ProjectPaths::manifest(QString())).fileName();
}

QString sheetsFolderName()
{
    return QFileInfo(ProjectPaths::sheetsFolder(QString())).fileName();
}

QString entryPath(const QString& project, const QString& entryName)
{
    return project + entryName.sliced(entryName.indexOf(u'/'));
}

ProjectEntries listProjectEntries(const QString& project, const QString& libraryTags)
{
    ProjectEntries result;
    const QString top = QFileInfo(project).fileName() + u'/';
    const QString hidden = QFileInfo(ProjectPaths::hiddenFolder(QString())).fileName();
    const QString manifest = manifestName();
    const QString sheets = sheetsFolderName();
    const bool withTags = !libraryTags.isEmpty();

    // The folders still to list, each with the names of its listing not yet
    // taken; an explicit stack, however deep the folder goes.
    struct Open {
        QString name;  // in the archive, ending in "/"
        std::vector<Named> names;
        size_t next = 0;
        bool sheets = false;
        bool hidden = false;
    };
    std::vector<Open> open;
    const auto enter = [&](const QString& name, bool isTop, bool isSheets, bool isHidden) -> bool {
        const QString folder = entryPath(project, name);
        int error = 0;
        std::vector<Named> names = readFolder(folder, error);
        if (isTop && error != 0) {
            result.error = QStringLiteral("cannot read %1: %2").arg(project, QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
        std::erase_if(names, [&](const Named& item) { return !item.folder && AtomicFile::isTemporaryName(item.name); });
        if (isTop) {
            // The manifest keeps its place whether it is there now or not:
            // it is read once everything else is in.
            std::erase_if(names, [&](const Named& item) { return item.name == manifest; });
            names.insert(std::lower_bound(names.begin(), names.end(), manifest,
                                          [](const Named& a, const QString& b) { return a.name < b; }),
                         Named{manifest, false});
            if (withTags) {
                // The library's tags need the hidden folder, which then
                // holds them whatever took its name in the project.
                const auto at = std::lower_bound(names.begin(), names.end(), hidden,
                                                 [](const Named& a, const QString& b) { return a.name < b; });
                if (at == names.end() || at->name != hidden)
                    names.insert(at, Named{hidden, true});
                else
                    at->folder = true;
            }
        }
        if (isHidden)
            std::erase_if(names, [&](const Named& item) { return item.name == LibraryTagsName; });
        result.entries.push_back({ProjectEntry::Kind::Folder, false, name, folderDate(folder)});
        if (isHidden) {
            // Its place among the names, as the project's own copy had.
            const auto at = std::lower_bound(names.begin(), names.end(), LibraryTagsName,
                                             [](const Named& a, const QString& b) { return a.name < b; });
            names.insert(at, Named{LibraryTagsName, false});
        }
        open.push_back({name, std::move(names), 0, isSheets, isHidden});
        return true;
    };
    if (!enter(top, true, false, false))
        return result;
    while (!open.empty()) {
        Open& current = open.back();
        if (current.next == current.names.size()) {
            open.pop_back();
            continue;
        }
        const Named item = current.names[current.next++];
        const QString name = current.name + item.name;
        const bool atTop = open.size() == 1;
        const bool inSheets = current.sheets;
        const bool inHidden = current.hidden;
        if (atTop && item.name == manifest) {
            result.entries.push_back({ProjectEntry::Kind::Manifest, false, name, {}});
        } else if (inHidden && item.name == LibraryTagsName) {
            result.entries.push_back({ProjectEntry::Kind::LibraryTags, false, name, {}});
        } else if (item.folder) {
            enter(name + u'/', false, atTop && item.name == sheets, withTags && atTop && item.name == hidden);
        } else {
            result.entries.push_back({ProjectEntry::Kind::File, inSheets, name, {}});
        }
    }
    return result;
}

}  // namespace Backups
