#pragma once

#include <QString>

class ProjectDoc;
class Workspace;

// What the writer is told when a project operation could not do all it was
// asked; empty when it could.
struct ProjectOperationResult {
    QString error;

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// Retitles the project and moves its folder to a free name made from the
// title (" 2", " 3" … when taken) unless the title still maps to the folder's
// name, then saves. When the folder cannot be moved the project keeps its
// folder, is still retitled and saved there, and the result says why.
[[nodiscard]] ProjectOperationResult renameProject(ProjectDoc& project, Workspace& workspace, const QString& newTitle);

// Moves the project folder, with everything in it, to the Trash and takes the
// project out of the library; no manifest is written. A project whose folder
// the Trash refuses stays where it is and in the library: it is never deleted
// instead, since the writer was told it could be recovered.
[[nodiscard]] ProjectOperationResult moveProjectToTrash(const ProjectDoc& project, Workspace& workspace);
