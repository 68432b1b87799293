#pragma once

#include <QDir>
#include <QString>

#include <memory>
#include <optional>

class ProjectDoc;
class SheetRef;
struct stat;

// The text a sheet opens with in the editor: its file without the meta
// block. A missing file opens as an empty sheet that the first save creates.
// A file in an older encoding is read with the charset it declares, else as
// Windows-1252, and saved back as UTF-8. A file that is there but cannot be
// read at all opens as an empty, unsaved sheet with the reason, so no save
// can replace what it holds.
struct SheetTextForEditor {
    QString html;
    // Why the file could not be read; empty when it could (or is missing).
    QString unreadableReason;
    // Whether there is no file at all.
    bool isMissing = false;

    bool isSaveable() const { return unreadableReason.isEmpty(); }
};

SheetTextForEditor readSheetForEditor(const SheetRef& sheet, const ProjectDoc& project);

// Reads the sheets of one project one after another, as readSheetForEditor
// does: the way from the project folder to its sheets folder is checked for
// links once, when the reader is made, and not again for every file. Made
// from the project's folder, it touches no model object and may be used on
// any thread.
class SheetTextReader {
public:
    explicit SheetTextReader(const ProjectDoc& project);
    explicit SheetTextReader(const QString& projectFolder);

    SheetTextForEditor read(const SheetRef& sheet) const;
    // The sheet whose file in the "sheets" folder has that name.
    SheetTextForEditor read(const QString& fileName) const;
    // Appends the text read() gives for that file to `text`, and answers as
    // read() does, without the text. Plain UTF-8 is decoded in place.
    SheetTextForEditor appendTo(const QString& fileName, QString& text) const;
    // How many bytes that file holds, looked at without opening it or
    // following a link; 0 when it is not a regular file.
    qint64 fileSize(const QString& fileName) const;

private:
    struct FolderHandle;
    // A file's bytes, or why there are none.
    struct Loaded {
        std::optional<QByteArray> bytes;
        SheetTextForEditor failure;
    };

    Loaded load(const QString& fileName) const;

    // lstat of the file of that name in the sheets folder.
    int lookAt(const QString& fileName, struct stat& entry) const;

    bool folderCrossesLink() const;
    // The open sheets folder, so that each file is looked up by its name
    // alone; -1 when it cannot be opened.
    int folderHandle() const;

    QString m_projectFolder;
    QDir m_sheetsFolder;
    mutable std::shared_ptr<const FolderHandle> m_folderHandle;
    // Whether the project path is clean and absolute, so that the sheets
    // folder's check holds for every file named plainly inside it.
    bool m_checksFolderOnce = false;
    mutable std::optional<bool> m_folderCrossesLink;
};
