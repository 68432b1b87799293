#pragma once

#include "Activity.h"

#include <QString>

// The per-project writing-activity log, <project folder>/.tarnwicket/activity.json.
// The editor appends the words each growing save adds; totals, streaks and
// pace are read from it. Failures are neither shown nor logged: the log only
// feeds statistics, and a save must never fail because of it.
namespace GoalsManager {

// Entries older than this (400 days) before an append are dropped.
inline constexpr qint64 activityRetentionSeconds = 34'560'000;

QString activityFilePath(const QString& projectFolder);

// The project's log as stored, in file order; empty when the file is missing
// or is not a valid log. Never creates anything.
QList<Activity> loadActivity(const QString& projectFolder);

// The merge step of an append: entries before the start of the day of now
// become one entry per day (dated at the day's start, ascending, words
// summed); all other entries follow unchanged, in their order.
QList<Activity> compactActivity(const QList<Activity>& entries, const QDateTime& now);

// Appends (now, words) to the project's log when words is at least 1, drops
// entries older than 400 days, merges past days and rewrites the file; then
// raises WritingActivityMonitor's revision, also when the write failed.
// A log that cannot be read is first moved aside as
// "activity.damaged-<yyyyMMdd-HHmmss>.json", so its history is never
// overwritten; when it cannot be moved, nothing is written.
void recordWords(qint64 words, const QString& projectFolder);

}  // namespace GoalsManager
