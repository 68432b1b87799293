#pragma once

#include <QDate>
#include <QDateTime>

// Everything that asks for "now" or "today" asks the current clock, so tests
// can fix the time. Dates are local-calendar dates of the current time zone.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    QDate today() const { return now().toLocalTime().date(); }

    // The process-wide clock: the system clock unless a test replaced it.
    static const Clock& current();
    // Replaces the process-wide clock (nullptr restores the system clock).
    // The caller keeps ownership and must outlive its use.
    static void setCurrent(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

// A clock that stands still until moved; for tests and for replays.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime time) { m_now = std::move(time); }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    void advanceMilliseconds(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

// Installs a clock for the lifetime of the object.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) { Clock::setCurrent(&clock); }
    ~ScopedClock() { Clock::setCurrent(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};
