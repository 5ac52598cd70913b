// Reading the "Last points" box: the rules of strtoul with base 10, clamped to 10 .. 1000.
#pragma once

#include <cstdint>

constexpr std::uint32_t kFewestPoints = 10;
constexpr std::uint32_t kMostPoints = 1000;

// The number of points a text asks for. Leading blanks are skipped, a sign is accepted (a
// negative number wraps around as unsigned and so asks for the most), digits stop at the first
// other character, no digits mean 0, and a value too large for 32 bits means the most.
std::uint32_t ParseLastPoints(const char* text);
