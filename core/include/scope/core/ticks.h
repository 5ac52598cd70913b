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
};

// The ticks of the walk over the scale (ForEachTick) whose pixels lie within [lo, hi], in the
// walk's order: major(value, pixel) for a major tick, then minor(pixel) for each minor tick
// after it. The minor ticks after a major tick outside the bounds are located too: those between
// the range's start and the first major tick inside come from there.
template <class TMajor, class TMinor>
void LocateTicks(const CTickScale& s, int lo, int hi, TMajor&& major, TMinor&& minor) {
    const auto pixel = [&](double v) {
        return ValueToPixel(v, s.m_min, s.m_scale, s.m_horizontal, s.m_origin);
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
