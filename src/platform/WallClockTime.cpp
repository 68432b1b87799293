#include "WallClockTime.h"

namespace WallClockTime {

QDateTime resolve(QDate date, QTime time)
{
    const QDateTime asUtc(date, time, Qt::UTC);
    // The local offsets half a day before and after bound every reading of
    // this wall-clock time.
    const int before = asUtc.addSecs(-12 * 3600).toLocalTime().offsetFromUtc();
    const int after = asUtc.addSecs(12 * 3600).toLocalTime().offsetFromUtc();
    if (before == after) {
        const QDateTime moment = asUtc.addSecs(-before).toLocalTime();
        if (moment.date() == date && moment.time() == time)
            return moment;
    }
    // Around a change: the first moment, minute by minute, whose local
    // reading is not earlier than the time wanted.
    const QDateTime wanted(date, time, Qt::UTC);  // the local reading, compared as plain numbers
    QDateTime moment = asUtc.addSecs(-std::max(before, after) - 60);
    const QDateTime last = asUtc.addSecs(-std::min(before, after) + 60);
    for (; moment <= last; moment = moment.addSecs(60)) {
        const QDateTime local = moment.toLocalTime();
        if (QDateTime(local.date(), local.time(), Qt::UTC) >= wanted)
            return local;
    }
    return asUtc.addSecs(-before).toLocalTime();
}

}  // namespace WallClockTime
