#include "scope/core/navigate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool IsOpenRange(double min, double max) {
    return std::isfinite(min) && std::isfinite(max) && min < max;
}

}  // namespace

double WheelZoomFactor(double delta) {
    if (!std::isfinite(delta)) return 1.0;
    const double notches = std::clamp(delta / kWheelNotch, -kMostNotches, kMostNotches);
    return std::pow(kWheelZoomPerNotch, notches);
}

double MinimumWidth(double v) {
    return std::max(std::ldexp(std::fabs(v), -40), DBL_MIN);
}

bool ZoomRangeAbout(double& min, double& max, double anchor, double factor) {
    if (!IsOpenRange(min, max) || !std::isfinite(anchor) || !std::isfinite(factor) ||
        !(factor > 0.0))
        return false;
    anchor = std::clamp(anchor, min, max);
    // Halves, so that no difference of two finite doubles overflows.
    const double left = anchor / 2 - min / 2, right = max / 2 - anchor / 2;
    const double half = left + right;  // half the width, finite
    // The narrowest range: its share on each side as before.
    const double least = MinimumWidth(anchor) / 2;
    double scale = factor;
    if (half * factor < least) scale = least / half;
    double lo = anchor - 2 * (left * scale), hi = anchor + 2 * (right * scale);
    lo = std::max(lo, -DBL_MAX);
    hi = std::min(hi, DBL_MAX);
    if (!(lo < hi)) return false;  // the doubles cannot part them further
    if (lo == min && hi == max) return false;
    min = lo;
    max = hi;
    return true;
}

bool PanRange(double& min, double& max, double fraction) {
    if (!IsOpenRange(min, max) || !std::isfinite(fraction)) return false;
    const double width = max - min;
    if (!std::isfinite(width)) return false;
    const double shift = fraction * width;
    if (!std::isfinite(shift) || shift == 0.0) return false;
    double lo = min + shift, hi = max + shift;
    // At the end of the doubles the range stops, as wide as it was.
    if (!(hi <= DBL_MAX)) {
        hi = DBL_MAX;
        lo = DBL_MAX - width;
    } else if (!(lo >= -DBL_MAX)) {
        lo = -DBL_MAX;
        hi = -DBL_MAX + width;
    }
    if (!(lo < hi) || (lo == min && hi == max)) return false;
    min = lo;
    max = hi;
    return true;
}
