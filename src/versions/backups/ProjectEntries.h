#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace Backups {

// One entry of a project's archive as the folder is listed, before any file
// is read.
struct ProjectEntry {
    enum class Kind : quint8 {
        Folder,
        File,         // read from the project
        LibraryTags,  // the library's tag file, in place of the project's copy
        Manifest,     // the place of "project.json", which is read last
    };
    Kind kind = Kind::File;
    // Directly inside the sheets folder: what the manifest names.
    bool inSheets = false;
    // The name in the archive: the project folder's own name, then the path
    // inside it with "/" separators; a folder's ends in "/".
    QString name;
    QDateTime modified;  // a folder's
};

struct ProjectEntries {
    std::vector<ProjectEntry> entries;  // in archive order
    QString error;                      // empty when the folder was listed
};

// The project folder listed in archive order: the folder under its own name
// at the top and each folder before what it holds, names in code-point order
// so archives are reproducible. The atomic writer's temporaries, symbolic
// links and whatever is no plain file or folder are left out, as is what
// goes away while the folder is listed. With `libraryTags` (a file) the
// archive holds it as ".tarnwicket/library-tags.json", in place of one that
// a project unpacked from an earlier backup may hold. Lists names only: a
// sheet's entry is read later, and the files listed may have gone by then.
ProjectEntries listProjectEntries(const QString& project, const QString& libraryTags);

// Where a listed entry of kind File lies on disk.
QString entryPath(const QString& project, const QString& entryName);

// The names of the manifest and of the sheets folder at the top of a project.
QString manifestName();
QString sheetsFolderName();

}  // namespace Backups
