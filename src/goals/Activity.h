#pragma once

#include <QDateTime>
#include <QList>

namespace GoalsManager {

// One entry of a project's writing-activity log: the words a save added and
// when (merged past entries are dated at the start of their day).
struct Activity {
    QDateTime date;
    qint64 words = 0;

    bool operator==(const Activity&) const = default;
};

}  // namespace GoalsManager
