// The scale rules over arbitrary doubles: defined steps, walks that end after a few values in
// order, pixels that keep the order of their values and stay within the clamp, and tick lists
// that follow the walk and label it in full.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "fuzz_input.h"
#include "scope/core/scale.h"
#include "scope/core/ticks.h"

namespace {

bool IsMinorTickCount(int minor) {
    return minor == 0 || minor == 1 || minor == 3 || minor == 4;
}

// The pixels of two values on one scale: within the clamp of the origin, and in the order of the
// values, along the scale's sign on a time axis and against it on a value axis, whose pixels
// grow downwards.
void CheckPixels(double v, double w, double min, double scale, int origin) {
    if (std::isnan(v) || std::isnan(w)) return;  // NaN has no place in the order
    if (w < v) std::swap(v, w);
    for (const bool horizontal : {true, false}) {
        const std::int64_t pv = ValueToPixel(v, min, scale, horizontal, origin);
        const std::int64_t pw = ValueToPixel(w, min, scale, horizontal, origin);
        for (const std::int64_t p : {pv, pw})
            FUZZ_CHECK(p - origin <= (1 << 26) + 1 && origin - p <= (1 << 26) + 1);
        const std::int64_t rise = horizontal ? pw - pv : pv - pw;
        if (scale > 0) FUZZ_CHECK(rise >= 0);
        if (scale < 0) FUZZ_CHECK(rise <= 0);
    }
}

// A label as an axis draws it: terminated within its buffer, and "0" near zero.
void CheckLabel(double v) {
    wchar_t text[kTickLabelSize];
    const int n = FormatTickLabel(v, text);
    FUZZ_CHECK(n >= 0 && n < kTickLabelSize && text[n] == L'\0');
    FUZZ_CHECK(std::wcslen(text) == static_cast<std::size_t>(n));
    if (std::fabs(v) < kEpsilon) FUZZ_CHECK(n == 1 && text[0] == L'0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    double a = in.Next<double>(), b = in.Next<double>();
    const double v = in.Next<double>(), scale = in.Next<double>();
    const int origin = in.Next<int>(), d = in.Next<int>();
    const double w = in.Next<double>();
    const int bound1 = in.Next<int>(), bound2 = in.Next<int>();
    const bool horizontal = in.Bool();

    // Positive, and finite between finite ends; a NaN end gives NaN.
    bool isFive = false;
    const double step = NiceStep(a, b, isFive);
    FUZZ_CHECK(step == NiceStep(b, a) || std::isnan(step));
    if (std::isfinite(a) && std::isfinite(b))
        FUZZ_CHECK(std::isfinite(step) && step > 0);
    else
        FUZZ_CHECK(step > 0 || std::isnan(step));
    FUZZ_CHECK(IsMinorTickCount(MinorTickCount(d, isFive)));

    CheckPixels(v, w, a, scale, origin);
    CheckLabel(v);

    // The walk starts at FirstTick, at or below the range unless a step below would leave the
    // doubles, and rises to at most the range's end in about a dozen values; up to twenty where
    // the step is near the spacing of doubles and each addition rounds to one unit in the last
    // place.
    const double lo = std::fmin(a, b), hi = std::fmax(a, b);
    const double walkStep = NiceStep(lo, hi), first = FirstTick(lo, walkStep);
    if (std::isfinite(lo) && std::isfinite(first))
        FUZZ_CHECK(first <= lo || std::isinf(first - walkStep));
    int visits = 0;
    double last = first;
    ForEachTick(lo, hi, walkStep, [&](double t) {
        FUZZ_CHECK(visits == 0 ? t == first : t > last);
        FUZZ_CHECK(t <= hi);
        CheckLabel(t);
        last = t;
        ++visits;
    });
    FUZZ_CHECK(visits <= 32);

    // Any finite range, open beyond what the scale of its pixels can resolve, gives a finite,
    // positive scale under which its own values land within its length of pixels, and a finite
    // step.
    const int length = 1 + (d & 0xFFFF);
    if (std::isfinite(lo) && std::isfinite(hi) && !(hi - lo < 1e-300)) {
        const double s = ScaleOf(length, lo, hi);
        FUZZ_CHECK(std::isfinite(s) && s > 0);
        const double inside = std::fmin(std::fmax(v, lo), hi);
        const int t = ValueToPixel(inside, lo, s, true, 0);
        FUZZ_CHECK(t >= 0 && t <= length);
        FUZZ_CHECK(std::isfinite(NiceStep(lo, hi)));
    }

    // A tick list of that length over the range: a major tick at every value of the walk, in its
    // order, at the pixel its value projects to from any origin; the minor ticks after each major
    // in between its value and the next; a label for each major in full. With a mapping, a time
    // list where the one rule says so.
    const double rate = std::fabs(w), origin0 = v;
    for (const CTimeMapping time : {CTimeMapping{0.0, 0.0}, CTimeMapping{rate, origin0}}) {
        CTickList list;
        list.Update({lo, hi, length, time, horizontal});
        CTimeRange range = {};
        FUZZ_CHECK(list.IsTimed() == ChooseTime(lo, hi, time, range));
        FUZZ_CHECK(IsMinorTickCount(list.MinorTicks()));
        FUZZ_CHECK(!list.Update({lo, hi, length, time, horizontal}) || std::isnan(lo) ||
                   std::isnan(hi) || std::isnan(time.m_rate) || std::isnan(time.m_origin));
        const double min = list.IsTimed() ? range.m_min : lo;
        int majors = 0, minors = 0;
        double previous = 0;
        for (const CTick& t : list.Ticks()) {
            if (!t.IsMajor()) {
                FUZZ_CHECK(majors > 0 && ++minors <= list.MinorTicks());
                continue;
            }
            FUZZ_CHECK(majors == 0 || t.m_value > previous);
            FUZZ_CHECK(t.m_label == majors);
            if (!list.IsTimed())
                for (const int at : {bound1, bound2})
                    FUZZ_CHECK(t.Pixel(horizontal, at) ==
                               ValueToPixel(t.m_value, min, list.Scale(), horizontal, at));
            const CTickLabel& label = list.Labels()[t.m_label];
            FUZZ_CHECK(label.m_length >= 0 && label.m_length < kTickLabelSize &&
                       label.m_text[label.m_length] == L'\0');
            previous = t.m_value;
            minors = 0;
            ++majors;
        }
        FUZZ_CHECK(static_cast<std::size_t>(majors) == list.Labels().size());
        if (!list.IsTimed()) FUZZ_CHECK(majors == visits);
    }

    // A range widened and then opened: one that is finite and in order comes out open and finite
    // and holds what it held.
    const bool ordered = std::isfinite(a) && std::isfinite(b) && a <= b;
    const double a0 = a, b0 = b;
    WidenRange(a, b);
    OpenEmptyRange(a, b);
    if (ordered) FUZZ_CHECK(std::isfinite(a) && std::isfinite(b) && a < b && a <= a0 && b >= b0);
    return 0;
}
