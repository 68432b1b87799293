#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace GoalsManager {

// A project's deadline in a few words, counted in calendar days from today:
// "Deadline: Today!", "Deadline: Tomorrow", "Deadline: <date> (n days left)"
// up to 10 days, "Deadline: <date>" beyond, "Deadline passed: <date>" after.
QString deadlineText(const QDateTime& deadline, const QDateTime& now, const QLocale& locale = QLocale());

}  // namespace GoalsManager
