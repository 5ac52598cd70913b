// Zoom history entries compared, printed and judged, for the tests of zoom and its history.
#pragma once

#include <cmath>
#include <ostream>

#include "scope/core/host.h"

inline bool operator==(const ZoomRange& a, const ZoomRange& b) {
    return a.xMin == b.xMin && a.xMax == b.xMax && a.yMin == b.yMin && a.yMax == b.yMax;
}
inline bool operator!=(const ZoomRange& a, const ZoomRange& b) {
    return !(a == b);
}

inline std::ostream& operator<<(std::ostream& os, const ZoomRange& r) {
    const auto precision = os.precision(17);  // equal only to the last bit
    os << "x " << r.xMin << " .. " << r.xMax << ", y " << r.yMin << " .. " << r.yMax;
    os.precision(precision);
    return os;
}

// Both ranges finite and open, as every zoom must leave a channel that had such ranges.
inline bool IsFiniteAndOpen(const ZoomRange& r) {
    return std::isfinite(r.xMin) && std::isfinite(r.xMax) && std::isfinite(r.yMin) &&
           std::isfinite(r.yMax) && r.xMin < r.xMax && r.yMin < r.yMax;
}
