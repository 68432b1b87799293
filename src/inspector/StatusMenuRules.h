#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"

#include <QList>
#include <QString>

#include <optional>

class GroupRef;
class ProjectDoc;
class SheetRef;

// One choice of a status menu or picker: none for "No Status", else a
// status id, with the title shown.
struct StatusChoice {
    std::optional<QString> value;
    QString title;

    bool operator==(const StatusChoice&) const = default;
};

// "No Status", then the owner's statuses in list order by display name.
// Views put a separator after the first choice.
QList<StatusChoice> statusChoices(const ProjectDoc& owner);

// A choice shows a check when there are items and every item carries it.
bool statusChoiceChecked(const QList<std::optional<QString>>& current, const std::optional<QString>& value);

// What the status menu of several sheets applies to, and how.
struct SheetStatusTarget {
    QList<SheetInProject> sheets;

    // One entry per sheet: its status when its own project lists that id,
    // else none (an unknown id reads as No Status).
    QList<std::optional<QString>> current() const;
    // "No Status" clears every sheet; a status goes only to the sheets whose
    // project lists it. Guide sheets and unchanged sheets are left alone.
    void apply(const std::optional<QString>& value) const;
};

// The group's status as its menu reads it: the id when the project lists it.
std::optional<QString> groupStatusChoice(const GroupRef& group, const ProjectDoc& project);

// Gives the group the status and saves the project; nothing in the guide or
// when the group already carries it.
void setGroupStatus(const std::optional<QString>& value, GroupRef& group, ProjectDoc& project);

// The picker's selection for one sheet: its status when the project lists it.
std::optional<QString> sheetStatusChoice(const SheetRef& sheet, const ProjectDoc& project);
