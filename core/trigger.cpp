#include "scope/core/trigger.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool IsValidTrigger(const COscilloscopeTrigger& t) {
    return t.m_mode >= tmOff && t.m_mode <= tmSingle && t.m_channel >= 0 && t.m_channel < 8 &&
           t.m_edge >= teRising && t.m_edge <= teEither && std::isfinite(t.m_level) &&
           std::isfinite(t.m_hysteresis) && t.m_hysteresis >= 0.0 && t.m_position >= 0.0 &&
           t.m_position <= 1.0;  // false for a position that is not a number too
}

void CTriggerEngine::Set(const COscilloscopeTrigger& trigger, std::uint64_t now) {
    m_trigger = trigger;
    m_state = trigger.m_mode == tmOff ? tsOff : tsArmed;
    m_havePrevious = m_belowArmed = m_aboveArmed = false;
    m_haveTaken = false;
    m_pendingCount = 0;
    m_sinceTime = now;
    m_sinceSet = false;  // the first batch tells where the samples stand
}

double CTriggerEngine::Hysteresis() const {
    if (m_trigger.m_hysteresis > 0.0) return m_trigger.m_hysteresis;
    if (!m_blockAny && !m_lastAny) return 0.0;
    double lo = m_blockAny ? m_blockMin : m_lastMin, hi = m_blockAny ? m_blockMax : m_lastMax;
    if (m_lastAny) {
        lo = std::min(lo, m_lastMin);
        hi = std::max(hi, m_lastMax);
    }
    // Half of each end, so that a range near the largest double does not overflow.
    const double range = hi / 2 - lo / 2;
    return std::isfinite(range) ? 2 * kAutoHysteresis * range : 0.0;
}

CTriggerEngine::Result CTriggerEngine::Append(const double* source, std::uint32_t count,
                                              std::uint64_t total, int width, std::uint64_t now) {
    if (m_trigger.m_mode == tmOff) return Result::Hold;
    const std::uint64_t first = total - count;
    if (!m_sinceSet) {
        m_sinceTotal = first;
        m_sinceSet = true;
    }
    if (m_state == tsStopped) return Result::Hold;  // single, captured: nothing to look for

    m_blockLength = static_cast<std::uint32_t>(std::max(width, 16));
    // The automatic hysteresis is taken once a batch, from the samples before it.
    const double hysteresis = Hysteresis();
    // Of the crossings in a batch and in the frame after them, one in kPendingRoom / 2 of that
    // span is enough: the frame shown is never further than that from the newest one.
    const double after = (1.0 - m_trigger.m_position) * (std::max(width, 1) - 1);
    m_pendingGap = (after + count) / (kPendingRoom / 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::uint32_t i = 0; i < count; ++i) Scan(source ? source[i] : nan, hysteresis, first + i);

    std::size_t complete = 0;
    while (complete < m_pendingCount && Complete(m_pending[complete], total, width)) ++complete;
    if (complete) {
        // The newest complete frame; the older ones were never shown.
        m_frameCrossing = m_pending[complete - 1];
        std::copy(m_pending + complete, m_pending + m_pendingCount, m_pending);
        m_pendingCount -= complete;
        m_hasFrame = true;
        ++m_frames;
        m_sinceTime = now;
        m_sinceTotal = total;
        if (m_trigger.m_mode == tmSingle) {
            m_state = tsStopped;
            m_pendingCount = 0;
        } else {
            m_state = tsTriggered;
        }
        return Result::Frame;
    }

    const bool quiet = now - m_sinceTime >= kAutoTimeoutMs &&
                       total - m_sinceTotal >= static_cast<std::uint64_t>(std::max(width, 1));
    if (m_trigger.m_mode == tmAuto && (quiet || m_state == tsAuto)) {
        m_state = tsAuto;
        return Result::FreeRun;
    }
    if (m_trigger.m_mode == tmNormal && quiet && m_state == tsTriggered) m_state = tsArmed;
    return Result::Hold;
}

void CTriggerEngine::Scan(double v, double hysteresis, std::uint64_t position) {
    if (!std::isfinite(v)) {
        // No crossing across a gap: the edges arm again on the samples after it.
        m_havePrevious = m_belowArmed = m_aboveArmed = false;
        return;
    }
    if (!m_blockAny) {
        m_blockMin = m_blockMax = v;
        m_blockAny = true;
    } else {
        m_blockMin = std::min(m_blockMin, v);
        m_blockMax = std::max(m_blockMax, v);
    }
    if (++m_blockCount >= m_blockLength) {
        m_lastMin = m_blockMin;
        m_lastMax = m_blockMax;
        m_lastAny = true;
        m_blockAny = false;
        m_blockCount = 0;
    }

    const double level = m_trigger.m_level;
    const double at = static_cast<double>(position);
    // An armed edge has a finite previous sample on the other side of the level.
    if (m_trigger.m_edge != teFalling) {
        if (m_belowArmed && v >= level) {
            m_belowArmed = false;
            Crossed(at - 1 + (level - m_previous) / (v - m_previous));
        } else if (hysteresis > 0.0 ? v <= level - hysteresis : v < level) {
            m_belowArmed = true;
        }
    }
    if (m_trigger.m_edge != teRising) {
        if (m_aboveArmed && v <= level) {
            m_aboveArmed = false;
            Crossed(at - 1 + (m_previous - level) / (m_previous - v));
        } else if (hysteresis > 0.0 ? v >= level + hysteresis : v > level) {
            m_aboveArmed = true;
        }
    }
    m_previous = v;
    m_havePrevious = true;
}

void CTriggerEngine::Crossed(double at) {
    if (m_haveTaken && at < m_lastTaken + m_trigger.m_holdoff) return;
    m_haveTaken = true;
    m_lastTaken = at;
    if (m_pendingCount && at < m_pending[m_pendingCount - 1] + m_pendingGap) return;
    // Full, the oldest stay: they complete first.
    if (m_pendingCount == kPendingRoom) --m_pendingCount;
    m_pending[m_pendingCount++] = at;
}

bool CTriggerEngine::Complete(double crossing, std::uint64_t total, int width) const {
    const double after = (1.0 - m_trigger.m_position) * (std::max(width, 1) - 1);
    return std::ceil(crossing + after) <= static_cast<double>(total) - 1.0;
}

CTriggerFrame CTriggerEngine::Frame(int width) const {
    CTriggerFrame frame;
    frame.m_crossing = m_frameCrossing;
    frame.m_start = m_frameCrossing - m_trigger.m_position * (std::max(width, 1) - 1);
    return frame;
}
