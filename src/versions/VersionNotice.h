#pragma once

#include <QString>
#include <QUuid>

class ProjectDoc;
class SheetRef;

// A short-lived message shown as a badge at the top of the main window. Each
// notice has an id of its own, so a repeated text still counts as new.
struct VersionNotice {
    QUuid id;
    QString text;         // localized
    QString systemImage;  // the symbol shown before the text

    bool operator==(const VersionNotice&) const = default;
};

// Saves a Manual version of the sheet's file as it stands now (a missing file
// counts as an empty text) and reports it: "Version Saved", or "Couldn't Save
// the Version" when the file exists but could not be read, followed by the
// system's reason (": File too large") when the version could not be written.
// When the file may lack the editor's last words (its page did not answer),
// a saved version says so instead of "Version Saved".
VersionNotice saveVersionWithNotice(const SheetRef& sheet, const ProjectDoc& project, bool holdsEditorText = true);
