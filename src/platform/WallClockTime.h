#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// A wall-clock time on a local date as one moment, the way a calendar
// resolves clock changes: a time the clock skips gives the first moment
// after the gap (02:30 on a spring-forward night → 03:00), and a time that
// occurs twice gives the first of the two. (Qt 6.4 gives an invalid date
// for the first and the second occurrence for the other.) Seconds count;
// the resolution works in whole minutes around a change.
namespace WallClockTime {

QDateTime resolve(QDate date, QTime time);

}  // namespace WallClockTime
