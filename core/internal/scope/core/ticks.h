// Where the ticks of a scale lie, and what their labels read: located here once, so that the
// axes and the grid only draw what they are given.
#pragma once

#include <vector>

#include "scope/core/host.h"
#include "scope/core/scale.h"

// The ticks of a range laid over a number of pixels.
struct CTickLayout {
    double m_scale;    // pixels per unit
    double m_step;     // between two major ticks, 1-2-5
    int m_minorTicks;  // between two major ticks, for the distance the range plus one step spans
};
CTickLayout LayOutTicks(double min, double max, int length);

// The nudge of time ticks on a scale of that many pixels per second: a millionth of a pixel
// added to each tick's time before it is projected. Their arithmetic leaves a tick that belongs
// on a whole pixel just below it, where truncation would move it one pixel off its samples.
inline double TimeNudge(double scale) {
    const double nudge = 1e-6 / scale;
    return nudge - nudge == 0.0 ? nudge : 0.0;  // none for a scale of 0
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

// Whether the ticks of an index range read time: a mapping with a rate above 0 that takes the
// range to a finite time range, open or closed and ordered as the index range is (otherwise the
// ticks would stand apart from the samples). time is that range then.
bool ChooseTime(double min, double max, const CTimeMapping& mapping, CTimeRange& time);

// What a tick list is located for.
struct CTickInputs {
    double m_min, m_max;  // the range: sample indices, or values
    int m_length;         // the pixels it spans
    CTimeMapping m_time;  // none for a value scale
    bool m_micro;         // time labels may write the micro sign, else "us"
    // False: the major ticks alone, their labels left empty, as a grid draws them. A grid that
    // scrolls is located anew every update, and would format labels it never shows.
    bool m_marked = true;
    bool operator==(const CTickInputs& other) const;
};

// One tick: where it lies and, for a major tick, its label.
struct CTick {
    double m_value;  // as its label reads it: seconds when timed
    int m_offset;    // pixels from the range's start, as ValueToPixel truncates them
    int m_label;     // its entry in Labels(); -1 for a minor tick
    bool IsMajor() const { return m_label >= 0; }
    // Its pixel on a scale whose origin is a left edge, or the exclusive bottom edge of a
    // vertical one (ValueToPixel's terms).
    int Pixel(bool horizontal, int origin) const {
        return horizontal ? OffsetPixel(origin, m_offset)
                          : OffsetPixel(origin, -std::int64_t{m_offset} - 1);
    }
};

struct CTickLabel {
    int m_length;
    wchar_t m_text[kTickLabelSize];  // null-terminated
};

// The ticks of a scale: the locator (the 1-2-5 walk over the range, of time where ChooseTime
// says so), the ticker (the minor ticks between majors) and the formatter (index or time labels),
// located once for each change of the inputs, in walk order: each major tick, then the minor
// ticks after it. Pixels are relative to the origin, so that scales of one length at different
// places (an axis's inner rectangle, a strip) share them.
class CTickList {
public:
    // Locates the ticks for the inputs unless they are the ones located last; true if it did.
    // Memory that cannot be had leaves the list empty, to be tried again.
    bool Update(const CTickInputs& inputs) noexcept;
    // The inputs of the last Update, and whether its ticks are located for them.
    const CTickInputs& Inputs() const { return m_inputs; }
    bool IsLocated() const { return m_located; }

    bool IsTimed() const { return m_timed; }
    double Scale() const { return m_scale; }  // pixels per unit of the range
    double Step() const { return m_step; }    // between two major ticks, in the labels' unit
    int MinorTicks() const { return m_minorTicks; }
    const std::vector<CTick>& Ticks() const { return m_ticks; }
    const std::vector<CTickLabel>& Labels() const { return m_labels; }
    // The label of any value in the list's unit and step, as its major ticks read.
    int FormatLabel(double v, wchar_t (&text)[kTickLabelSize]) const;

private:
    void Locate();

    CTickInputs m_inputs = {};
    bool m_located = false;  // m_inputs are the ones located
    bool m_timed = false;
    double m_scale = 0.0, m_step = 0.0;
    int m_minorTicks = 0;
    std::vector<CTick> m_ticks;
    std::vector<CTickLabel> m_labels;
};
