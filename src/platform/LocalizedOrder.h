#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <vector>

// The desktop's ordering of names as a writer reads them: localized to the
// current locale and blind to case. Sorts keep names that compare equal in
// the order they came in.
namespace LocalizedOrder {

// A collator for the current default locale that ignores case.
QCollator caseInsensitiveCollator();

// The collator's key for the name, ordered as the collator compares.
QCollatorSortKey sortKey(const QCollator& collator, const QString& name);

// Sorts `list` ascending by the text `name(element)` gives, stable.
template <typename List, typename Name>
void stableSortByName(List& list, const Name& name)
{
    const QCollator collator = caseInsensitiveCollator();
    // Each name is collated once, into a key; comparing keys is far cheaper
    // than collating two names at every comparison of a long list.
    struct Keyed {
        QCollatorSortKey key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (qsizetype index = 0; index < list.size(); ++index)
        keyed.push_back({sortKey(collator, name(list.at(index))), index});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key.compare(b.key) < 0; });
    List sorted;
    sorted.reserve(list.size());
    for (const Keyed& entry : keyed)
        sorted.append(list.at(entry.index));
    list = std::move(sorted);
}

}  // namespace LocalizedOrder
