#include "scope/core/measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The histogram the two levels are read from: fine enough that a sine's samples near a peak
// spread over many bins, small enough to live on the stack.
constexpr std::size_t kBins = 1024;
// A level is the mean of the samples within this many bins either side of its centre (about
// +-0.2 % of the range, room for a little noise on a plateau).
constexpr std::size_t kLevelReach = 2;
// The samples near a level must outnumber those of the next 80 bins (about 8 % of the range)
// towards the middle. A plateau's samples lie in one place; a sine's gather towards its peaks
// only as the square root of the distance from them, so a slab eight times wider than the window
// holds more of them. A trapezoid's edges put some samples into the slab too: its plateaus need
// about a sixth of an edge's length.
constexpr std::size_t kSlabBins = 80;
// And they must be a share of all and more than a few, so that noise whose extremes happen to
// lie together is no level.
constexpr double kDwellShare = 0.02;
constexpr std::size_t kDwellFewest = 4;
// Of the distance between the levels on either side of the middle: noise smaller than this
// about the middle makes no crossings.
constexpr double kHysteresis = 0.05;
constexpr double kEdgeLow = 0.1, kEdgeHigh = 0.9;

// Neumaier's compensated sum: the error stays about one rounding, however many terms.
class CSum {
public:
    void Add(double x) {
        const double t = m_sum + x;
        m_carry += std::fabs(m_sum) >= std::fabs(x) ? (m_sum - t) + x : (x - t) + m_sum;
        m_sum = t;
    }
    double Total() const { return m_sum + m_carry; }

private:
    double m_sum = 0.0, m_carry = 0.0;
};

struct CLevel {
    bool m_dwells;
    double m_value;  // scaled, as the samples in the histogram
};

// The level of the half [first, last) of the histogram; top says which end is outside, where
// ties go and from where the slab lies.
CLevel FindLevel(const std::size_t* counts, const double* sums, std::size_t first, std::size_t last,
                 bool top, std::size_t finite) {
    // A window rather than a bin, and of those the outermost that holds nearly as many as the
    // fullest: the samples of a sine at few a period fill single bins about equally, and where
    // they gather most is at its peaks, beyond which there is nothing to outweigh them.
    const auto window = [&](std::size_t centre, std::size_t& lo, std::size_t& hi) {
        lo = std::max(first, centre >= kLevelReach ? centre - kLevelReach : 0);
        hi = std::min(last - 1, centre + kLevelReach);
        std::size_t near = 0;
        for (std::size_t b = lo; b <= hi; ++b) near += counts[b];
        return near;
    };
    std::size_t fullest = 0;
    for (std::size_t c = first; c < last; ++c) {
        std::size_t l, h;
        fullest = std::max(fullest, window(c, l, h));
    }
    std::size_t lo = 0, hi = 0, near = 0;
    for (std::size_t k = 0; k < last - first; ++k) {
        near = window(top ? last - 1 - k : first + k, lo, hi);
        if (4 * near >= 3 * fullest) break;
    }
    double sum = 0.0;
    for (std::size_t b = lo; b <= hi; ++b) sum += sums[b];
    std::size_t slab = 0;
    if (top) {
        for (std::size_t b = lo >= kSlabBins ? lo - kSlabBins : 0; b < lo; ++b) slab += counts[b];
    } else {
        for (std::size_t b = hi + 1; b < kBins && b <= hi + kSlabBins; ++b) slab += counts[b];
    }
    const bool dwells = near >= kDwellFewest &&
                        static_cast<double>(near) >= kDwellShare * static_cast<double>(finite) &&
                        near > slab;
    return {dwells, near ? sum / static_cast<double>(near) : 0.0};
}

// The time at which the line from prev (at position i - 1) to x (at i) passes level; the caller
// knows it does, so x != prev.
double CrossingTime(std::size_t i, double prev, double x, double level) {
    return static_cast<double>(i - 1) + (level - prev) / (x - prev);
}

// Crossings of the middle level, with hysteresis, over whole periods of each stretch of
// finite samples.
class CPeriods {
public:
    CPeriods(double middle, double hysteresis)
        : m_middle(middle), m_low(middle - hysteresis), m_high(middle + hysteresis) {}

    void Start(double x) {
        m_state = x < m_low ? kLow : x >= m_high ? kHigh : kUnknown;
        m_rise = m_fall = CDirection{};
        m_pendingRiseHigh = m_riseHigh = m_fallHigh = 0.0;
    }

    void Step(std::size_t i, double prev, double x) {
        if (prev < m_middle && x >= m_middle) m_lastUp = CrossingTime(i, prev, x, m_middle);
        if (prev >= m_middle && x < m_middle) m_lastDown = CrossingTime(i, prev, x, m_middle);
        if (m_state != kHigh && x >= m_high) {
            if (m_state == kLow) Rise(m_lastUp);
            m_state = kHigh;
        } else if (m_state != kLow && x < m_low) {
            if (m_state == kHigh) Fall(m_lastDown);
            m_state = kLow;
        }
    }

    // The stretch ends: its whole periods join the totals.
    void End() {
        m_riseTotal.Join(m_rise, m_riseHigh);
        m_fallTotal.Join(m_fall, m_fallHigh);
        m_rise = m_fall = CDirection{};
    }

    // In samples; false without one whole period.
    bool Result(double& period, double& duty) const {
        const CTotal& t = m_fallTotal.m_periods > m_riseTotal.m_periods ? m_fallTotal : m_riseTotal;
        if (t.m_periods == 0) return false;
        period = t.m_span / static_cast<double>(t.m_periods);
        duty = std::min(1.0, std::max(0.0, t.m_high / t.m_span));
        return true;
    }

private:
    enum EState { kUnknown, kLow, kHigh };
    struct CDirection {
        double m_first = 0.0, m_last = 0.0;
        std::size_t m_crossings = 0;
    };
    struct CTotal {
        double m_span = 0.0, m_high = 0.0;
        std::size_t m_periods = 0;
        void Join(const CDirection& d, double high) {
            if (d.m_crossings < 2) return;
            m_span += d.m_last - d.m_first;
            m_high += high;
            m_periods += d.m_crossings - 1;
        }
    };

    static void Note(CDirection& d, double t) {
        if (d.m_crossings++ == 0) d.m_first = t;
        d.m_last = t;
    }
    // Crossings alternate, so each time high runs from the last rise to this fall.
    void Rise(double t) {
        // Every high stretch since the first rise has ended: they all lie within whole periods.
        if (m_rise.m_crossings > 0) m_riseHigh = m_pendingRiseHigh;
        Note(m_rise, t);
        m_lastRise = t;
    }
    void Fall(double t) {
        if (m_rise.m_crossings > 0) m_pendingRiseHigh += t - m_lastRise;
        if (m_fall.m_crossings > 0) m_fallHigh += t - m_lastRise;
        Note(m_fall, t);
    }

    double m_middle, m_low, m_high;
    EState m_state = kUnknown;
    double m_lastUp = 0.0, m_lastDown = 0.0, m_lastRise = 0.0;
    CDirection m_rise, m_fall;
    double m_pendingRiseHigh = 0.0, m_riseHigh = 0.0, m_fallHigh = 0.0;
    CTotal m_riseTotal, m_fallTotal;
};

// Complete edges between 10 % and 90 % of the way from the lower level to the upper one.
class CEdges {
public:
    CEdges(double base, double top)
        : m_low(base + kEdgeLow * (top - base)), m_high(base + kEdgeHigh * (top - base)) {}

    void Start(double x) { m_state = x < m_low ? kBelow : x >= m_high ? kAbove : kUnknown; }

    void Step(std::size_t i, double prev, double x) {
        // Where an edge that reaches the far side started: its last departure from the near one.
        if (prev < m_low && x >= m_low) m_upLow = CrossingTime(i, prev, x, m_low);
        if (prev >= m_high && x < m_high) m_downHigh = CrossingTime(i, prev, x, m_high);
        if (m_state == kBelow && prev < m_high && x >= m_high) {
            m_rise.Add(CrossingTime(i, prev, x, m_high) - m_upLow);
            ++m_rises;
        } else if (m_state == kAbove && prev >= m_low && x < m_low) {
            m_fall.Add(CrossingTime(i, prev, x, m_low) - m_downHigh);
            ++m_falls;
        }
        if (x < m_low) m_state = kBelow;
        if (x >= m_high) m_state = kAbove;
    }

    double RiseTime() const {
        return m_rises ? m_rise.Total() / static_cast<double>(m_rises) : kNaN;
    }
    double FallTime() const {
        return m_falls ? m_fall.Total() / static_cast<double>(m_falls) : kNaN;
    }

private:
    enum EState { kUnknown, kBelow, kAbove };
    double m_low, m_high;
    EState m_state = kUnknown;
    double m_upLow = 0.0, m_downHigh = 0.0;
    CSum m_rise, m_fall;
    std::size_t m_rises = 0, m_falls = 0;
};

}  // namespace

void MeasureSamples(const double* samples, std::size_t count, double rate,
                    COscilloscopeMeasurements& out) noexcept {
    out = {0, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    if (!samples) return;

    std::size_t finite = 0;
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = samples[i];
        if (!std::isfinite(v)) continue;
        ++finite;
        mn = v < mn ? v : mn;
        mx = v > mx ? v : mx;
    }
    if (finite == 0) return;
    out.m_count = static_cast<std::uint32_t>(
        std::min<std::size_t>(finite, std::numeric_limits<std::uint32_t>::max()));
    out.m_min = mn;
    out.m_max = mx;
    out.m_peakToPeak = mx - mn;

    // Everything else is worked out on the samples times a power of two that brings the largest
    // near 1: exact, and neither its squares nor the range can overflow or vanish.
    const double largest = std::max(std::fabs(mn), std::fabs(mx));
    int exponent = 0;
    std::frexp(largest, &exponent);
    const double scale = std::ldexp(1.0, std::min(1023, std::max(-1022, -exponent)));
    const double lo = mn * scale, hi = mx * scale;
    const bool flat = !(hi > lo);

    std::size_t counts[kBins] = {};
    double sums[kBins] = {};
    const double binScale = flat ? 0.0 : static_cast<double>(kBins) / (hi - lo);
    CSum sum, squares;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = samples[i];
        if (!std::isfinite(v)) continue;
        const double x = v * scale;
        sum.Add(x);
        squares.Add(x * x);
        if (flat) continue;
        const std::size_t b = std::min(kBins - 1, static_cast<std::size_t>((x - lo) * binScale));
        ++counts[b];
        sums[b] += x;
    }
    const double n = static_cast<double>(finite);
    // Rounding may leave either an ulp outside what the samples allow.
    out.m_mean = std::min(mx, std::max(mn, sum.Total() / n / scale));
    out.m_rms = std::min(largest, std::sqrt(squares.Total() / n) / scale);
    if (flat) return;

    const CLevel top = FindLevel(counts, sums, kBins / 2, kBins, true, finite);
    const CLevel base = FindLevel(counts, sums, 0, kBins / 2, false, finite);
    const bool levels = top.m_dwells && base.m_dwells && top.m_value > base.m_value;
    const double upper = levels ? top.m_value : hi, lower = levels ? base.m_value : lo;
    const double middle = lower + 0.5 * (upper - lower);

    CPeriods periods(middle, kHysteresis * (upper - lower));
    CEdges edges(lower, upper);
    bool running = false;
    double prev = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = samples[i];
        if (!std::isfinite(v)) {
            if (running) periods.End();
            running = false;
            continue;
        }
        const double x = v * scale;
        if (running) {
            periods.Step(i, prev, x);
            if (levels) edges.Step(i, prev, x);
        } else {
            periods.Start(x);
            if (levels) edges.Start(x);
            running = true;
        }
        prev = x;
    }
    if (running) periods.End();

    const bool perSecond = std::isfinite(rate) && rate > 0.0;
    double period = 0.0, duty = 0.0;
    if (periods.Result(period, duty)) {
        out.m_period = perSecond ? period / rate : period;
        out.m_frequency = perSecond ? rate / period : 1.0 / period;
        out.m_dutyCycle = duty;
    }
    if (levels) {
        out.m_riseTime = perSecond ? edges.RiseTime() / rate : edges.RiseTime();
        out.m_fallTime = perSecond ? edges.FallTime() / rate : edges.FallTime();
    }
}
