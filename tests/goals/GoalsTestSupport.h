#pragma once

#include "Activity.h"
#include "ActivityCodec.h"
#include "ActivityLog.h"
#include "ScopedLocale.h"
#include "ScopedTimeZone.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QLocale>

// A local time of the current time zone.
inline QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Stores a project's activity log as the application would.
inline void writeActivity(const QString& projectFolder, const QList<GoalsManager::Activity>& entries)
{
    TestFiles::write(GoalsManager::activityFilePath(projectFolder), GoalsManager::encodeActivity(entries).value());
}
