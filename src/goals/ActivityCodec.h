#pragma once

#include "Activity.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The on-disk form of a writing-activity log: one compact JSON array of
// {"date": "<yyyy-MM-ddTHH:mm:ssZ>", "words": <integer>} objects.
namespace GoalsManager {

// The compact JSON of the entries, dates in UTC with whole seconds; nothing
// when a date cannot be written in that form (invalid, or outside the years 1-9999).
std::optional<QByteArray> encodeActivity(const QList<Activity>& entries);

// The entries in file order, or nothing when the bytes are not a valid log:
// one entry without a proper date or whole-number word count spoils it all.
std::optional<QList<Activity>> decodeActivity(QByteArrayView bytes);

}  // namespace GoalsManager
