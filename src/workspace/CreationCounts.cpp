#include "CreationCounts.h"

#include "UserDefaults.h"

namespace CreationCounts {

namespace {

void raise(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(key, defaults.integerValue(key).value_or(0) + 1);
}

}  // namespace

void countSheetCreated()
{
    raise(sheetKey);
}

void countGroupCreated()
{
    raise(groupKey);
}

}  // namespace CreationCounts
