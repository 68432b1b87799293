#pragma once

#include <QDateTime>

#include <algorithm>

// Orders `list` by the date `dateOf(element)` gives, newest first; an element
// moves ahead only when its date is strictly later, so equal dates keep the
// order they came in.
template <typename List, typename DateOf>
void stableSortNewestFirst(List& list, const DateOf& dateOf)
{
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return dateOf(a) > dateOf(b); });
}
