// The arithmetic every scale of the control shares: tick steps, widening of empty ranges,
// value-to-pixel projection, and the walk over tick values. Pure functions over doubles.
#pragma once

#include <cstdint>

// The one epsilon of all scale rules and of the axis labels' zero test.
constexpr double kEpsilon = 1e-15;

// Projected offsets are clamped to this magnitude before they become integers: far beyond any
// window, yet well inside the coordinate range GDI handles, so deep zooms never overflow.
constexpr double kPixelLimit = 67108864.0;  // 2^26

// Pixels per unit for a range of the given length in pixels: length / (max - min). A span
// beyond the largest double is taken in quarters, so that every finite range gives a finite,
// non-zero scale. A range that ends at the largest double counts as one pixel longer, so that a
// sample there, which no finite view can rise above, lands on the last pixel inside instead of
// one beyond it.
double ScaleOf(double length, double min, double max);

// Opens a range narrower than kEpsilon by lowering a and raising b by kEpsilon each.
void WidenRange(double& a, double& b);

// Moves each end of an empty range (lo not below hi) one double outwards, where it can stay
// finite; a range that is already open is left alone.
void OpenEmptyRange(double& lo, double& hi);

// The 1-2-5 major step for the range between a and b (either order): the smallest of
// 1, 2, 5 and 10 times a power of ten that is not below a tenth of the span.
// A span too large for a double gives +inf, a NaN end gives NaN.
double NiceStep(double a, double b);
// The same step; isFive tells whether it was chosen as 5 times a power of ten.
double NiceStep(double a, double b, bool& isFive);

// The first value of the tick walk over a range starting at min: below min, or at it when
// rounding swallows the step.
double FirstTick(double min, double step);

// How many minor ticks fit between two major ticks that are d pixels apart.
int MinorTickCount(int d, bool isFive);

// (v - min) * scale, with v - min taken in halves where it overflows although both are finite.
double HalvedOffset(double v, double min, double scale);

// Truncates toward zero after clamping to +-kPixelLimit; NaN counts as -kPixelLimit.
inline int TruncToPixel(double d) {
    d = d > -kPixelLimit ? d : -kPixelLimit;  // also catches NaN
    d = d < kPixelLimit ? d : kPixelLimit;
    return static_cast<int>(d);
}

// Adds a pixel offset to an origin without overflowing int.
inline int OffsetPixel(int origin, std::int64_t offset) {
    const std::int64_t p = origin + offset;
    return p < INT32_MIN ? INT32_MIN : p > INT32_MAX ? INT32_MAX : static_cast<int>(p);
}

// The pixel of value v on a scale whose range starts at min. Horizontal: origin is the left edge
// and the result grows to the right. Vertical: origin is the exclusive bottom edge, so min lands
// on the row above it and the result grows upwards.
inline int ValueToPixel(double v, double min, double scale, bool horizontal, int origin) {
    const double offset = v - min;
    const double d = offset - offset == 0.0 ? offset * scale : HalvedOffset(v, min, scale);
    const int t = TruncToPixel(d);
    return horizontal ? OffsetPixel(origin, t) : OffsetPixel(origin, -std::int64_t{t} - 1);
}

// Calls visit(v) for each tick value: FirstTick(min, step), then each running value plus step,
// while it is not above max. Values advance by repeated addition. The walk also ends when an
// addition no longer raises the value (a step below the spacing of doubles there, or NaN).
template <class Visit>
void ForEachTick(double min, double max, double step, Visit&& visit) {
    for (double v = FirstTick(min, step); v <= max;) {
        visit(v);
        const double next = v + step;
        if (!(next > v)) break;
        v = next;
    }
}
