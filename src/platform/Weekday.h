#pragma once

// Tarnwicket's own data numbers weekdays 1 = Sunday ... 7 = Saturday;
// Qt's QDate::dayOfWeek runs 1 = Monday ... 7 = Sunday. Convert only here.
namespace Weekday {

constexpr int fromQt(int qtDayOfWeek) { return qtDayOfWeek % 7 + 1; }
constexpr int toQt(int weekday) { return (weekday + 5) % 7 + 1; }

static_assert(fromQt(7) == 1 && fromQt(1) == 2 && fromQt(6) == 7);
static_assert(toQt(1) == 7 && toQt(2) == 1 && toQt(7) == 6);

}  // namespace Weekday
