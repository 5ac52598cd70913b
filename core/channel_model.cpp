#include "scope/core/channel_model.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scope/core/defaults.h"
#include "scope/core/projection.h"
#include "scope/core/scale.h"

void COscilloscopeChannelModel::InitDefaults() {
    m_xMin = 0.0;
    m_xMax = 1.0;
    m_dataMin = 0.0;
    m_dataMax = 1.0;
    m_yMin = 0.0;
    m_yMax = 1.0;
    m_firstIndex = 0;
    m_values = nullptr;
    ReleaseRoom();
    m_count = 0;
    m_summary = nullptr;
    m_decimated = false;
    m_pointCount = 0;
    m_backColor = kDefaults.m_stripBack;
    m_lineColor = kDefaults.m_trace;
    m_gridColor = kDefaults.m_grid;
    m_markerColor = kDefaults.m_markerFill;
    m_selecting = false;
    m_host = nullptr;
}

void COscilloscopeChannelModel::SetYRange(double min, double max) {
    m_yMin = m_dataMin = min;
    m_yMax = m_dataMax = max;
}

void COscilloscopeChannelModel::AutoRange() {
    if (!m_values || m_count == 0 || !m_host) return;
    // The host is asked on every feed, before the count is looked at.
    const bool reset = m_host->IsRangeReset() || m_count == 1;

    double first, lo, hi;
    std::size_t start = 0;
    const bool summarised = LocateSummarised(start);
    if (summarised ? !SummarisedRange(*m_summary, start, m_values, m_count, first, lo, hi)
                   : !FiniteRange(m_values, m_count, first, lo, hi))
        return;  // no usable sample

    // A data range that is not finite (only a direct write makes one) cannot take part in the
    // union; it is replaced as by a reset.
    if (reset || !std::isfinite(m_dataMin) || !std::isfinite(m_dataMax))
        m_dataMin = m_dataMax = first;
    WidenRange(lo, hi);
    if (lo < m_dataMin) m_dataMin = lo;
    if (hi > m_dataMax) m_dataMax = hi;

    double margin = 0.0;
    if (m_host->IsMarginEnabled()) {
        const double divisor = m_host->GetMarginDivisor();
        if (divisor > 0.0 && std::isfinite(divisor)) margin = NiceStep(lo, hi) / divisor;
    }
    // An end that the margin would push beyond the largest double stays at the data bound.
    m_yMin = m_dataMin - margin;
    m_yMax = m_dataMax + margin;
    if (!std::isfinite(m_yMin)) m_yMin = m_dataMin;
    if (!std::isfinite(m_yMax)) m_yMax = m_dataMax;

    // A flat series too large for the epsilon to widen, with nothing added by the margin, would
    // leave an empty view and a division by zero in the projection: open it by one double.
    if (!(m_yMin < m_yMax)) {
        OpenEmptyRange(m_dataMin, m_dataMax);
        m_yMin = m_dataMin;
        m_yMax = m_dataMax;
    }
}

void COscilloscopeChannelModel::UpdatePoints(const RECT& client) {
    // Widths in double, so that no rectangle overflows int.
    m_xScale = (static_cast<double>(client.right) - client.left) / (m_xMax - m_xMin);
    m_yScale = ScaleOf(static_cast<double>(client.bottom) - client.top, m_yMin, m_yMax);
    m_decimated = false;
    m_pointCount = m_count;
    if (!m_values || m_count < 1) return;

    std::size_t start = 0;
    const bool summarised = LocateSummarised(start);
    // A room of a host's own holds m_count points, never fewer than either path writes.
    const bool ours = !m_points || m_points.get() == m_room;
    if (summarised && IsDecimated(m_count, client) &&
        SummarisedPoints(*m_summary, start, m_count, m_firstIndex, m_xMin, m_xScale, m_yMin,
                         m_yScale, client, m_markerReach, m_summarised)) {
        const std::uint32_t n = static_cast<std::uint32_t>(m_summarised.size());
        // With room to spare: the count moves a little from one update to the next.
        const bool fits = m_points && m_points.get() == m_room && m_roomSize >= n;
        if (ours && !fits && !ReserveRoom(n + n / 2)) return;
        std::copy(m_summarised.begin(), m_summarised.end(), m_points.get());
        m_pointCount = n;
        m_decimated = true;
        return;
    }
    // Every sample's point: a room this model made for fewer grows. Borrowed samples without
    // room are not read (the control makes it when they are given).
    if (!m_points && !summarised) return;
    if (ours && !ReserveRoom(m_count)) return;

    ProjectPoints(m_values, m_count, m_firstIndex, m_xMin, m_xScale, m_yMin, m_yScale, client,
                  m_points.get(), m_columns);
    if (IsDecimated(m_count, client)) {
        m_pointCount = DecimatePoints(m_points.get(), m_count);
        m_decimated = true;
    }
}

void COscilloscopeChannelModel::ReleaseRoom() {
    m_points.reset();
    m_room = nullptr;
    m_roomSize = 0;
}

bool COscilloscopeChannelModel::ReserveRoom(std::uint32_t count) {
    if (m_points && m_points.get() == m_room && m_roomSize >= count) return true;
    ReleaseRoom();
    // A byte count beyond the address space fails like any other allocation: new[] would throw
    // for it even without exceptions asked for.
    if (std::uint64_t{count} * sizeof(POINT) > static_cast<std::uint64_t>(PTRDIFF_MAX))
        return false;
    m_points.reset(new (std::nothrow) POINT[std::max<std::uint32_t>(count, 1)]);
    if (!m_points) return false;
    m_room = m_points.get();
    m_roomSize = count;
    return true;
}

bool COscilloscopeChannelModel::IsSummarised() const {
    std::size_t start = 0;
    return LocateSummarised(start);
}

bool COscilloscopeChannelModel::LocateSummarised(std::size_t& start) const {
    return m_summary && m_summary->Locate(m_values, m_count, start);
}
