#pragma once

#include <QString>

#include <functional>

class ProjectDoc;

// How the library turns titles into file and folder names. Every place that
// names or moves a project folder or a sheet file uses these rules, so a
// title always maps to the same name. Paths are absolute local paths.
namespace ProjectStore {

// A name safe to use as one path component: forbidden characters (path and
// shell punctuation, newlines, control and format characters) each become one
// space, white space is trimmed from both ends and leading dots are removed.
// Gives the fallback when nothing is left. Sets no length limit.
QString sanitizeFileName(const QString& name, const QString& fallback);

// The base name the naming operations below put before " N" and the
// extension: the sanitized title, cut at a grapheme boundary when it is too
// long for a file name. A caller that asks whether a title still maps to a
// file's current name compares with this, not with sanitizeFileName.
QString fileNameBase(const QString& title, const QString& fallback);

// A path in the library root at which nothing exists yet, named after the
// title ("Untitled Project" when nothing is left of it), then " 2", " 3" ...
// Creates nothing.
QString uniqueProjectFolder(const QString& rootFolder, const QString& title);

// A file name (base, a dot and the extension) that nothing in the project's
// "sheets" folder has yet, named after the title ("Untitled" when nothing is
// left of it), then " 2", " 3" ... Only the disk counts. Creates nothing.
QString uniqueSheetFileName(const QString& projectFolder, const QString& title, const QString& extension);
QString uniqueSheetFileName(const ProjectDoc& project, const QString& title, const QString& extension);
// The same naming for files not written yet: `taken` says which names are in use.
QString uniqueSheetFileName(const QString& title, const QString& extension,
                            const std::function<bool(const QString&)>& taken);

// Creates the folder and any missing parents. Failures are ignored: the write
// that follows fails on its own and reports it there.
void ensureDirectory(const QString& folder);

// The same for a caller that must know: why the folder is not there
// afterwards (a file in the way, no permission ...), or empty when it is.
QString createDirectory(const QString& folder);

// The user's Documents folder (neither created nor checked).
QString documentsFolder();

}  // namespace ProjectStore
