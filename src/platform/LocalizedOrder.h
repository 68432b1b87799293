#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>

// The desktop's ordering of names as a writer reads them: localized to the
// current locale and blind to case. Sorts keep names that compare equal in
// the order they came in.
namespace LocalizedOrder {

// A collator for the current default locale that ignores case.
QCollator caseInsensitiveCollator();

// Sorts `list` ascending by the text `name(element)` gives, stable.
template <typename List, typename Name>
void stableSortByName(List& list, const Name& name)
{
    const QCollator collator = caseInsensitiveCollator();
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(name(a), name(b)) < 0; });
}

}  // namespace LocalizedOrder
