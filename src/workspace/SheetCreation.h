#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"
#include "PendingEdit.h"

#include <QList>
#include <QString>

#include <functional>

class ProjectDoc;
class SheetRef;
struct SplitParts;

// The binder operations that bring new sheets and groups into a project:
// each changes the model, writes the sheet files it makes, and saves the
// project. None refuses the read-only guide; callers keep it out.
//
// Each returns what it made and why something could not be written. When a
// new sheet's text cannot be written, nothing is made and nothing changes.
// When only the project cannot be saved, the item stays in the binder (its
// file is found again at the next start) and the error says why.
template <typename Pointer>
struct Creation {
    Pointer made;   // null when nothing was made
    QString error;  // names the file and the reason; empty when all was written
};

// A new sheet holding the html (empty by default) at the end of the group
// (which then shows expanded) or of the project's top level. Counts as a
// sheet the writer made.
Creation<SheetPtr> newSheet(const ProjectPtr& project, const GroupPtr& parent, const QString& title,
                            const QString& html = QString());

// A new, expanded, empty group, placed like newSheet. Counts as a group made.
// Refused, with a reason, where it would nest deeper than a project can hold.
Creation<GroupPtr> newGroup(const ProjectPtr& project, const GroupPtr& parent, const QString& title);

// A copy of the sheet right behind it, titled "<title> copy", with its text,
// sidecar, notes, word count, flags, tags, synopsis and status. The editor's
// pending change is delivered first so the copy has the last words.
Creation<SheetPtr> duplicateSheet(const SheetPtr& sheet, const ProjectPtr& project, const FlushPendingEdit& flush);

// One sheet made of the texts of the sheets in order, "<hr>" between each
// two, placed behind the first in the first one's project; the sources go to
// the trash of their own projects once it is saved. Nothing made, and nothing
// changed, for fewer than two sheets. The editor's pending change is
// delivered first.
Creation<SheetPtr> mergeSheets(const QList<SheetInProject>& sheets, const FlushPendingEdit& flush);

// Keeps a sheet's text as a version with the given name; the versions
// subsystem provides it, so the binder operations need not know versions.
using SaveNamedVersion =
    std::function<void(const SheetRef& sheet, const ProjectDoc& project, const QString& html, const QString& name)>;

// Keeps the part before the caret in the sheet (after saving the whole text as
// the version "Before Split" through saveVersion) and gives the part after it
// to a new sheet right behind it. The new sheet is written first: when either
// text cannot be written, the sheet keeps its whole text and nothing is made.
// Counts as a sheet the writer made.
Creation<SheetPtr> splitSheet(const SheetPtr& sheet, const ProjectPtr& project, const SplitParts& parts,
                    const SaveNamedVersion& saveVersion);
