/*
 * Raises two stored counters by reading the old value, adding to it and writing the sum back;
 * counts of zero or less change nothing.
 */
#include "CreationCounts.h"

#include "UserDefaults.h"

namespace CreationCounts {

namespace {

void raise(const QString& key, qint64 count)
{
    if (count <= 0)
        return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(key, defaults.integerValue(key).value_or(0) + count);
}

}  // namespace

void countSheetCreated()
{
    raise(sheetKey, 1);
}

void countGroupCreated()
{
    raise(groupKey, 1);
}

void countCreated(qint64 sheets, qint64 groups)
{
    UserDefaults& defaults = UserDefaults::standard();
    QList<std::pair<QString, QVariant>> raised;
    // With 3 sheets, 0 groups and a stored sheet count of 5, the list holds just the sheet key
    // with 8.
    for (const auto& [key, count] : {std::pair(sheetKey, sheets), std::pair(groupKey, groups)}) {
        if (count > 0)
            raised.append({key, defaults.integerValue(key).value_or(0) + count});
    }
    defaults.setValues(raised);
}

}  // namespace CreationCounts
