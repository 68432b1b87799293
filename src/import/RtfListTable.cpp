/*
 * Resolves a paragraph's list reference in two steps, from override number to list id to list,
 * then collects one marker format for each level from the outermost down.
 */
#include "RtfListTable.h"

#include <algorithm>

namespace {

// RTF lists have at most nine levels.
constexpr int maximumLevels = 9;

}  // namespace

QString RtfListTable::Level::markerFormat() const
{
    // Marker text wins over the number format; without it, a format not listed here, such as 0,
    // counts in decimal.
    if (!marker.isEmpty())
        return marker;
    switch (numberFormat) {
    case 1: return QStringLiteral("{upper-roman}.");
    case 2: return QStringLiteral("{lower-roman}.");
    case 3: return QStringLiteral("{upper-alpha}.");
    case 4: return QStringLiteral("{lower-alpha}.");
    case 23: return QStringLiteral("{disc}");
    case 255: return QStringLiteral("{none}");
    default: return QStringLiteral("{decimal}.");
    }
}

QList<TextList> RtfListTable::textLists(int number, int level) const
{
    const auto override = std::find_if(overrides.cbegin(), overrides.cend(),
        [&](const Override& entry) { return entry.number == number; });
    if (override == overrides.cend())
        return {};
    const auto list = std::find_if(lists.cbegin(), lists.cend(),
        [&](const List& entry) { return entry.id == override->listId; });

    QList<TextList> result;
    // Level 2 gives three lists, level 12 is held to nine, and a negative level gives one.
    const int depth = std::clamp(level, 0, maximumLevels - 1) + 1;
    for (int i = 0; i < depth; ++i) {
        // A known override keeps its depth even when its list or level is undefined.
        const bool defined = list != lists.cend() && i < list->levels.size();
        result.append({defined ? list->levels[i].markerFormat() : QStringLiteral("{disc}")});
    }
    return result;
}
