#pragma once

#include <QList>
#include <QString>

// The list of what this release brings and what the program can do, shown
// once after an update and from the Help menu.
namespace WhatsNew {

struct Item {
    QString symbol;
    QString title;
    QString body;
    bool isNew = false;

    bool operator==(const Item&) const = default;
};

// The release whose list the user defaults remember as seen.
inline constexpr char versionKey[] = "whats_new_version";
// This release's marker, fixed in the build (not the program's version).
inline constexpr char currentVersion[] = "1.0.4";

// The fourteen entries, new ones first; texts translated on first use, with
// shortcuts from the shortcut table.
const QList<Item>& items();

// True unless the stored release is this one. Writes nothing.
bool shouldShow();
// Marks this release's list as seen.
void markSeen();

}  // namespace WhatsNew
