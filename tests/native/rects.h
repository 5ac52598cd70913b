// Rectangles compared (with the core's own IsSame) and printed, for tests that check a layout.
#pragma once

#include <ostream>
#include <string>

#include "scope/core/rects.h"

inline std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// How GoogleTest prints a rectangle in a failure.
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << Text(r);
}
