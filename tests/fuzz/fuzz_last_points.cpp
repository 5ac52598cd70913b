// The "Last points" rules over arbitrary text: always 10 .. 1000.
#include <string>

#include "fuzz_input.h"
#include "last_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL
    const std::uint32_t points = ParseLastPoints(text.c_str());
    FUZZ_CHECK(points >= kFewestPoints && points <= kMostPoints);
    return 0;
}
