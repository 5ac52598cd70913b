// The scale rules over arbitrary doubles: defined results, walks that end after a few values.
#include <cmath>

#include "fuzz_input.h"
#include "scope/core/scale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    double a = in.Next<double>(), b = in.Next<double>();
    const double v = in.Next<double>(), scale = in.Next<double>();
    const int origin = in.Next<int>(), d = in.Next<int>();

    bool isFive = false;
    const double step = NiceStep(a, b, isFive);
    FUZZ_CHECK(step == NiceStep(b, a) || std::isnan(step));
    FUZZ_CHECK(std::isnan(step) || step > 0);
    const int minor = MinorTickCount(d, isFive);
    FUZZ_CHECK(minor == 0 || minor == 1 || minor == 3 || minor == 4);

    const int x = ValueToPixel(v, a, scale, true, origin);
    const int y = ValueToPixel(v, a, scale, false, origin);
    (void)x;
    (void)y;

    const double lo = std::fmin(a, b), hi = std::fmax(a, b);
    int visits = 0;
    ForEachTick(lo, hi, NiceStep(lo, hi), [&](double) { ++visits; });
    // About a dozen values; up to twenty where the step is near the spacing of doubles and each
    // addition rounds to one unit in the last place.
    FUZZ_CHECK(visits <= 32);

    // Any finite range, open beyond what the scale of its pixels can resolve, gives a finite,
    // positive scale under which its own values land within its length of pixels, and a finite
    // step.
    if (std::isfinite(lo) && std::isfinite(hi) && !(hi - lo < 1e-300)) {
        const int length = 1 + (d & 0xFFFF);
        const double s = ScaleOf(length, lo, hi);
        FUZZ_CHECK(std::isfinite(s) && s > 0);
        const double inside = std::fmin(std::fmax(v, lo), hi);
        const int t = ValueToPixel(inside, lo, s, true, 0);
        FUZZ_CHECK(t >= 0 && t <= length);
        FUZZ_CHECK(std::isfinite(NiceStep(lo, hi)));
    }

    WidenRange(a, b);
    OpenEmptyRange(a, b);
    return 0;
}
