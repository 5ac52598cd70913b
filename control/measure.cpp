// The control's automatic measurements: the core measures, the strips show a line of them.
#include <algorithm>
#include <cmath>

#include "scope/core/measure_text.h"
#include "scope/oscilloscope.h"

// Both ends are inclusive and may come in either order; first is an offset into m_values, not a
// position. With m_firstIndex 100 and 50 samples, 110.2 to 120.7 gives lo 11 and hi 20, so first
// is 11 and count 10.
void COscilloscope::SamplesBetween(int channel, double from, double to, std::uint32_t& first,
                                   std::uint32_t& count) const {
    const COscilloscopeChannel& strip = m_channels[channel];
    first = count = 0;
    if (!strip.m_values || !strip.m_count) return;
    // Sample k stands at m_firstIndex + k, as the strip projects it.
    const double lo = std::ceil(std::min(from, to) - strip.m_firstIndex);
    const double hi = std::floor(std::max(from, to) - strip.m_firstIndex);
    const double last = static_cast<double>(strip.m_count) - 1;
    // A range between two samples ends here: offsets 10.2 to 10.8 give lo 11 and hi 10. The
    // comparisons are negated so that a NaN in lo or hi returns too.
    if (!(hi >= 0.0) || !(lo <= last) || !(lo <= hi)) return;
    // Clamped while still double, because converting a value outside the integer's range is
    // undefined.
    first = static_cast<std::uint32_t>(std::max(lo, 0.0));
    count = static_cast<std::uint32_t>(std::min(hi, last)) - first + 1;
}

// False means only a channel out of range; a strip without samples in the range still returns
// true, measured from null and a count of 0.
bool COscilloscope::GetMeasurements(int channel, COscilloscopeMeasurements& out) const {
    if (channel < 0 || channel >= kChannelCount) return false;
    const COscilloscopeChannel& strip = m_channels[channel];
    std::uint32_t first = 0, count = 0;
    double from = strip.m_xMin, to = strip.m_xMax;
    // Visible cursors replace the strip's visible range as the span to measure.
    if (AreCursorsVisible()) GetCursorPositions(from, to);
    SamplesBetween(channel, from, to, first, count);
    MeasureSamples(count ? strip.m_values + first : nullptr, count, m_timeMapping.m_rate, out);
    return true;
}

void COscilloscope::SetMeasurementsVisible(bool on) {
    if (on == m_measurementsVisible) return;
    m_measurementsVisible = on;
    RefreshMeasurements();
}

std::uint32_t COscilloscope::UpdateMeasurements(bool now) {
    const std::uint64_t time = Now();
    // Calls that come too soon return no bits and leave m_measuredAt alone, so a steady stream of
    // them cannot put off the next measurement.
    if (!now && time - m_measuredAt < kMeasureIntervalMs) return 0;
    m_measuredAt = time;
    const bool timed = m_timeMapping.m_rate > 0.0;
    std::uint32_t changed = 0;
    for (int i = 0; i < kChannelCount; ++i) {
        COscilloscopeChannel& strip = m_channels[i];
        std::wstring line;
        if (m_measurementsVisible && m_channelVisible[i] && strip.m_values) {
            COscilloscopeMeasurements m = {};
            GetMeasurements(i, m);
            line = MeasurementLine(m, strip.GetUnit(), timed);
        }
        // A hidden strip, or measurements switched off, arrives here with an empty line, which
        // clears the old footnote. The bits tell the caller which strips to repaint; nothing is
        // invalidated here.
        if (strip.SetFootnote(line)) changed |= BitOf(strip);
    }
    return changed;
}
