// CFramePacer: when a fed picture may go to the screen. A window gets at most one picture a
// display interval, however fast the samples come; the last one waits for the next interval. Time
// is a monotonic counter in units the caller gives (a performance counter's ticks), so the
// decisions can be tested without a clock.
#pragma once

#include <cstdint>

// One tick of the control's frame timer: the sample program's timer ticks every 10 ms, a 100 Hz
// display shows no more, and 10 ms is the least a window timer waits (and about Wine's timer
// granularity), so a shorter interval would only draw pictures that nobody sees.
constexpr unsigned kFrameIntervalMs = 10;

class CFramePacer {
public:
    // countsPerSecond: the counter's frequency; 0 or less makes every moment due.
    void SetFrequency(std::int64_t countsPerSecond) {
        m_period = countsPerSecond > 0 ? countsPerSecond * kFrameIntervalMs / 1000 : 0;
    }
    // Whether a picture drawn at now keeps one interval from the last: always before the first,
    // and after the counter went back (a counter that cannot, but a clock that a test sets may).
    bool Due(std::int64_t now) const {
        return !m_drawn || now - m_last >= m_period || now < m_last;
    }
    void Drawn(std::int64_t now) {
        m_drawn = true;
        m_last = now;
    }
    // As before any picture, for a new window.
    void Reset() { m_drawn = false; }

private:
    std::int64_t m_period = 0;
    std::int64_t m_last = 0;
    bool m_drawn = false;
};
