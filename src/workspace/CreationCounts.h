#pragma once

#include <QString>

// How many sheets and groups the writer has made (new, split, import; not
// duplicates or merges), kept in the user defaults for the review-prompt
// rules. An absent or non-integer value counts as 0.
namespace CreationCounts {

inline const QString sheetKey = QStringLiteral("sheet_creation_count");
inline const QString groupKey = QStringLiteral("group_creation_count");

void countSheetCreated();
void countGroupCreated();
// Many at once (an imported project), stored in one write.
void countCreated(qint64 sheets, qint64 groups);

}  // namespace CreationCounts
