#pragma once

#include "Activity.h"
#include "ActivityCodec.h"
#include "ActivityLog.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include <time.h>

// Fixes the process's time zone (and Qt's local time with it) while it lives.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Makes a locale the default one (what QLocale() gives) while it lives.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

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
