// Rectangles compared and printed, for tests that check a layout.
#pragma once

#include <ostream>
#include <string>

#include "scope/core/win_types.h"

inline bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// How GoogleTest prints a rectangle in a failure.
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << Text(r);
}
