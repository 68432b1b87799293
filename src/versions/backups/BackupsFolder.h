#pragma once

#include <QString>
#include <QUuid>

#include <optional>

class FolderPanel;
class UserDefaults;

// The backups folder and the per-project folders inside it.
//
// By default backups go to $XDG_DATA_HOME/Tarnwicket/Backups; the writer may
// choose another folder, remembered in the user defaults under
// "backups_folder_bookmark" as its absolute path in UTF-8. Inside, every
// project has a folder of its own, found again by the marker file
// ".tarnwicket-project" holding the project's upper-case UUID, so it keeps
// serving the project after a change of title.
namespace Backups {

inline constexpr char FolderKey[] = "backups_folder_bookmark";
inline constexpr char MarkerName[] = ".tarnwicket-project";

// The title as a file name: each of / \ : ? % * | " < > becomes "-", blanks,
// line ends and dots are trimmed from both ends, then it is cut to 80
// characters; "Untitled Project" when nothing is left.
QString backupSafeName(const QString& title);

QString defaultBackupsFolder();

// Whether a choice is stored, whether or not its folder is still there.
bool hasChosenBackupsFolder();

// The chosen folder when it can be used: it exists and lies outside the
// library root (when one is known). Once answered it is kept for the run, so
// a chosen folder deleted meanwhile is made again by the next backup.
std::optional<QString> chosenBackupsFolder(const QString& libraryRoot = {});

// The folder backups go to now: the chosen one, else the default.
QString currentBackupsFolder(const QString& libraryRoot = {});

struct FolderChoice {
    std::optional<QString> folder;  // the new folder; nothing when cancelled or refused
    QString refusal;                // why the folder was refused, for the writer
};

// Asks the writer for a folder and remembers it. A folder inside the library
// is refused, and the earlier choice stays.
FolderChoice chooseBackupsFolder(FolderPanel& panel, const QString& libraryRoot = {});

// Forgets the chosen folder: the default is used from now on.
void resetBackupsFolder();

// Forgets which folder this run has used, as a new run starts; the stored
// choice stays.
void forgetUsedBackupsFolder();

// The project in the marker of a per-project folder; nothing when the marker
// is missing, not UTF-8 or no UUID (case and surrounding blanks don't matter).
std::optional<QUuid> readMarker(const QString& projectBackupFolder);

struct FolderResult {
    QString folder;
    QString error;  // empty on success
};

// The project's folder in the backups root (made, with the root, when
// missing): the one whose marker holds the id, else a new one named after
// the title (" 2", " 3" ... while the name is taken).
FolderResult projectBackupFolder(const QUuid& projectID, const QString& title, const QString& root);

}  // namespace Backups
