#pragma once

#include "Scheduler.h"

#include <QDate>
#include <QObject>

// Tells when the local calendar day changes while the program runs: a timer
// runs to the next local midnight, and a check every minute against the
// clock catches what a timer misses (a suspend, a change of clock or zone).
// Works on the main thread's scheduler.
class DayChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit DayChangeWatcher(QObject* parent = nullptr);
    ~DayChangeWatcher() override;

signals:
    void dayChanged();

private:
    void check();
    void armMidnight();
    void armMinute();

    QDate m_today;
    Scheduler::TaskId m_midnightTask = 0;
    Scheduler::TaskId m_minuteTask = 0;
};
