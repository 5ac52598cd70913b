#include "last_points.h"

#include <cctype>

std::uint32_t ParseLastPoints(const char* text) {
    // strtoul's rules, spelled out so that the result does not depend on the width of long.
    const char* p = text ? text : "";
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::uint64_t value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;  // stays there, whatever digits follow
        }
    }
    std::uint32_t result = overflow ? UINT32_MAX : static_cast<std::uint32_t>(value);
    if (negative && !overflow) result = 0u - result;
    return result < kFewestPoints ? kFewestPoints : result > kMostPoints ? kMostPoints : result;
}
