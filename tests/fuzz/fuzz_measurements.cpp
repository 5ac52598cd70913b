// MeasureSamples over arbitrary samples (runs of a few values, for plateaus and edges, and any
// double, infinities and NaN among them) and rates: every finite answer lies within what the
// samples allow, a rate changes only the units, and what is undefined is NaN.
#include <cmath>
#include <limits>
#include <vector>

#include "fuzz_input.h"
#include "scope/core/measurements.h"

namespace {

// A sample: mostly from a few values, repeated, else any double.
double Sample(CFuzzInput& in) {
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    constexpr double kLargest = std::numeric_limits<double>::max();
    static const double kValues[] = {0.0,      1.0,  -1.0,  0.5,    2.0,   NAN,
                                     INFINITY, -0.0, 1e300, -1e300, kTiny, kLargest};
    const std::uint8_t pick = in.Next<std::uint8_t>();
    if (pick < 0xF0) return kValues[pick % 12] + (pick / 12) * 0.05;
    return in.Next<double>();
}

bool Nan(double v) {
    return std::isnan(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::uint8_t mode = in.Next<std::uint8_t>();
    const double rate = mode % 4 == 0 ? 0.0 : mode % 4 == 1 ? 1000.0 : in.Next<double>();
    const bool null = mode == 0xFF;
    std::vector<double> samples;
    while (in.Remaining() > 0 && samples.size() < (1u << 16)) {
        const double v = Sample(in);
        const std::size_t run = 1 + in.Next<std::uint8_t>() % 64;
        samples.insert(samples.end(), run, v);
    }

    std::size_t finite = 0;
    double lo = INFINITY, hi = -INFINITY;
    for (const double v : samples) {
        if (!std::isfinite(v)) continue;
        ++finite;
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    COscilloscopeMeasurements m, perSample;
    MeasureSamples(null ? nullptr : samples.data(), samples.size(), rate, m);
    MeasureSamples(null ? nullptr : samples.data(), samples.size(), 0.0, perSample);

    if (null || finite == 0) {
        FUZZ_CHECK(m.m_count == 0);
        for (const double v : {m.m_min, m.m_max, m.m_peakToPeak, m.m_mean, m.m_rms, m.m_frequency,
                               m.m_period, m.m_riseTime, m.m_fallTime, m.m_dutyCycle})
            FUZZ_CHECK(Nan(v));
        return 0;
    }
    FUZZ_CHECK(m.m_count == finite);
    FUZZ_CHECK(m.m_min == lo && m.m_max == hi);
    FUZZ_CHECK(m.m_peakToPeak >= 0.0);
    FUZZ_CHECK(m.m_min <= m.m_mean && m.m_mean <= m.m_max);
    FUZZ_CHECK(m.m_rms >= 0.0 && m.m_rms <= std::fmax(std::fabs(lo), std::fabs(hi)));

    // The timing is defined or not alike with and without a rate.
    FUZZ_CHECK(Nan(m.m_period) == Nan(perSample.m_period));
    FUZZ_CHECK(Nan(m.m_riseTime) == Nan(perSample.m_riseTime));
    FUZZ_CHECK(Nan(m.m_fallTime) == Nan(perSample.m_fallTime));
    FUZZ_CHECK(m.m_dutyCycle == perSample.m_dutyCycle || Nan(perSample.m_dutyCycle));
    FUZZ_CHECK(Nan(perSample.m_period) == Nan(perSample.m_frequency));
    FUZZ_CHECK(Nan(perSample.m_period) == Nan(perSample.m_dutyCycle));
    if (lo == hi)
        FUZZ_CHECK(Nan(perSample.m_period) && Nan(perSample.m_riseTime) &&
                   Nan(perSample.m_fallTime));

    // In samples, every time lies within the record; a period is more than nothing.
    const double length = static_cast<double>(samples.size());
    if (!Nan(perSample.m_period)) {
        FUZZ_CHECK(perSample.m_period > 0.0 && perSample.m_period <= length);
        FUZZ_CHECK(perSample.m_frequency > 0.0);
        FUZZ_CHECK(perSample.m_dutyCycle >= 0.0 && perSample.m_dutyCycle <= 1.0);
        FUZZ_CHECK(m.m_period > 0.0 && m.m_frequency >= 0.0);
    }
    for (const double t : {perSample.m_riseTime, perSample.m_fallTime})
        FUZZ_CHECK(Nan(t) || (t >= 0.0 && t <= length));
    for (const double t : {m.m_riseTime, m.m_fallTime}) FUZZ_CHECK(Nan(t) || t >= 0.0);
    return 0;
}
