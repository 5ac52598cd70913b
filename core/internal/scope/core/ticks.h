// Where the ticks of a scale lie, and what their labels read: located here once, so that the
// axes and the grid only draw what they are given.
#pragma once

#include "scope/core/scale.h"

// The ticks of a range laid over a number of pixels.
struct CTickLayout {
    double m_scale;    // pixels per unit
    double m_step;     // between two major ticks, 1-2-5
    int m_minorTicks;  // between two major ticks, for the distance the range plus one step spans
};
CTickLayout LayOutTicks(double min, double max, int length);

// A scale as the ticks are projected onto it: ValueToPixel's terms.
struct CTickScale {
    double m_min, m_max;  // the range
    double m_scale;       // pixels per unit
    double m_step;        // between two major ticks
    int m_minorTicks;     // between two major ticks
    bool m_horizontal;    // as ValueToPixel: the origin is a left or an exclusive bottom edge
    int m_origin;
    // Added to each tick's value before it is projected. Time ticks take a millionth of a pixel
    // (TimeNudge): their arithmetic leaves a tick that belongs on a whole pixel just below it,
    // where truncation would move it one pixel off its samples.
    double m_nudge = 0.0;
};

// The nudge of time ticks on a scale of that many pixels per second.
inline double TimeNudge(double scale) {
    const double nudge = 1e-6 / scale;
    return nudge - nudge == 0.0 ? nudge : 0.0;  // none for a scale of 0
}

// The ticks of the walk over the scale (ForEachTick) whose pixels lie within [lo, hi], in the
// walk's order: major(value, pixel) for a major tick, then minor(pixel) for each minor tick
// after it. The minor ticks after a major tick outside the bounds are located too: those between
// the range's start and the first major tick inside come from there.
template <class TMajor, class TMinor>
void LocateTicks(const CTickScale& s, int lo, int hi, TMajor&& major, TMinor&& minor) {
    const auto pixel = [&](double v) {
        return ValueToPixel(v + s.m_nudge, s.m_min, s.m_scale, s.m_horizontal, s.m_origin);
    };
    const double minorStep = s.m_step / (s.m_minorTicks + 1);
    ForEachTick(s.m_min, s.m_max, s.m_step, [&](double v) {
        const int pos = pixel(v);
        if (lo <= pos && pos <= hi) major(v, pos);
        for (int k = 1; k <= s.m_minorTicks; ++k) {
            const int at = pixel(v + k * minorStep);
            if (lo <= at && at <= hi) minor(at);
        }
    });
}

// The major ticks of a grid over the range: its 1-2-5 step, no minor ticks, no bounds.
template <class TMajor>
void LocateGridLines(double min, double max, double scale, bool horizontal, int origin,
                     TMajor&& major) {
    const CTickScale s = {min, max, scale, NiceStep(min, max), 0, horizontal, origin};
    LocateTicks(s, INT32_MIN, INT32_MAX, major, [](int) {});
}

// The longest label FormatTickLabel writes, with room for its terminating null.
constexpr int kTickLabelSize = 32;

// A tick's label: the value in printf's %g, where a value within kEpsilon of zero reads "0".
// Returns its length; the text is null-terminated.
int FormatTickLabel(double v, wchar_t (&text)[kTickLabelSize]);

// Time labels: time = t0 + index / hz over a range of sample indices.
struct CTimeRange {
    double m_min, m_max;  // seconds at the range's two ends
    bool m_finite;        // false: the mapping overflows, and the axis keeps to indices
};
CTimeRange TimeRangeOf(double indexMin, double indexMax, double hz, double t0);

// The SI prefix of an axis, chosen from its major step: the largest power of a thousand, from
// pico to giga, at which the step reads at least 0.1 (so 500 ms reads "0.5 s", 50 ms "50 ms"),
// and the decimals that show every multiple of the step (one for a step below 1 there).
struct CTimeUnit {
    int m_exponent;  // of ten: -12 .. 9, a multiple of 3
    int m_decimals;
};
CTimeUnit TimeUnitOf(double step);

// A time tick's label in the unit of the step: "0" for a time that rounds to zero there, else
// the value, trailing zeros of its decimals dropped, a space and the prefixed "s" ("1.5 s",
// "-20 ms"). micro picks "µs" over "us". Returns its length; the text is null-terminated.
int FormatTimeLabel(double seconds, double step, wchar_t (&text)[kTickLabelSize],
                    bool micro = true);
