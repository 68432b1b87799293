/*
 * Lets a repeating timer note at each firing how far past its interval it came, and answers
 * questions about stalls from that list.
 */
#include "MainLoopGapMeter.h"

#include <algorithm>

namespace {
constexpr int intervalMs = 1;
}

MainLoopGapMeter::MainLoopGapMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        // A firing 121 ms after the last one is a gap of 120; an early one would come out negative
        // and counts as 0.
        m_gaps.append(std::max(0.0, double(now - m_lastNs) / 1e6 - intervalMs));
        m_lastNs = now;
    });
}

void MainLoopGapMeter::start()
{
    m_gaps.clear();
    m_clock.start();
    // The clock restarts at zero too, so the first gap is measured from start().
    m_lastNs = 0;
    m_timer.start();
}

void MainLoopGapMeter::stop()
{
    m_timer.stop();
}

double MainLoopGapMeter::longestGapMs() const
{
    return m_gaps.isEmpty() ? 0.0 : *std::max_element(m_gaps.cbegin(), m_gaps.cend());
}

int MainLoopGapMeter::gapsOver(double milliseconds) const
{
    return int(std::count_if(m_gaps.cbegin(), m_gaps.cend(), [milliseconds](double gap) { return gap > milliseconds; }));
}
