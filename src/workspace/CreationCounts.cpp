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

void countSheetsCreated(qint64 count)
{
    raise(sheetKey, count);
}

void countGroupsCreated(qint64 count)
{
    raise(groupKey, count);
}

}  // namespace CreationCounts
