#include "scope/core/ticks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

struct CLocated {
    std::vector<std::pair<double, int>> major;
    std::vector<int> minor;
};

CLocated Locate(const CTickScale& s, int lo, int hi) {
    CLocated got;
    LocateTicks(
        s, lo, hi, [&](double v, int pixel) { got.major.emplace_back(v, pixel); },
        [&](int pixel) { got.minor.push_back(pixel); });
    return got;
}

CTickScale ScaleFor(double min, double max, int length, bool horizontal, int origin) {
    const CTickLayout t = LayOutTicks(min, max, length);
    return {min, max, t.m_scale, t.m_step, t.m_minorTicks, horizontal, origin};
}

TEST(Ticks, LayOutGivesScaleStepAndMinorTicksForTheDistanceOfRangePlusStep) {
    struct Case {
        double min, max;
        int length;
        double scale, step;
        int minorTicks;
        const char* why;
    } const cases[] = {
        {0, 100, 200, 2, 10, 3, "220 pixels for range and step"},
        {0, 40, 100, 2.5, 5, 4, "a five step gets four"},
        {0, 40, 24, 0.6, 5, 1, "27 pixels: one for a five"},
        {0, 100, 25, 0.25, 10, 3, "27 pixels: three otherwise"},
        {0, 100, 15, 0.15, 10, 1, "16 pixels"},
        {0, 40, 10, 0.25, 5, 0, "11 pixels: none"},
        {100, 0, 200, -2, 10, 3, "inverted: from max + step back to min, 180 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CTickLayout t = LayOutTicks(c.min, c.max, c.length);
        EXPECT_DOUBLE_EQ(t.m_scale, c.scale);
        EXPECT_EQ(t.m_step, c.step);
        EXPECT_EQ(t.m_minorTicks, c.minorTicks);
    }
}

TEST(Ticks, HorizontalTicksWithinTheBoundsInWalkOrder) {
    // 0 to 100 over the 200 pixels from x = 4: majors every 20 pixels, both ends inclusive.
    const CLocated got = Locate(ScaleFor(0, 100, 200, true, 4), 4, 204);
    std::vector<std::pair<double, int>> major;
    std::vector<int> minor;
    for (int v = 0; v <= 100; v += 10) {
        major.emplace_back(v, 4 + 2 * v);
        if (v < 100)
            for (int k = 1; k <= 3; ++k) minor.push_back(4 + 2 * v + 5 * k);
    }
    EXPECT_EQ(got.major, major);
    EXPECT_EQ(got.minor, minor);
}

TEST(Ticks, MinorTicksBeforeTheFirstMajorComeFromTheOneOutside) {
    // 3 to 97 over 188 pixels: the major tick 0 lies at x = -2, outside; its minor ticks at 5 and
    // 7.5 land inside, the one at 2.5 does not.
    const CLocated got = Locate(ScaleFor(3, 97, 188, true, 4), 4, 192);
    ASSERT_FALSE(got.major.empty());
    EXPECT_EQ(got.major.front(), std::make_pair(10.0, 18));
    EXPECT_EQ(got.major.back(), std::make_pair(90.0, 178));
    ASSERT_GE(got.minor.size(), 2u);
    EXPECT_EQ(got.minor[0], 8);
    EXPECT_EQ(got.minor[1], 13);
}

TEST(Ticks, VerticalTicksCountUpFromTheRowAboveTheBottom) {
    // -4 to 4 over the 80 rows above y = 84: -4 lands on row 83, 4 on row 3, above the bounds.
    // Truncation towards zero puts minor ticks unevenly.
    const CLocated got = Locate(ScaleFor(-4, 4, 80, false, 84), 4, 84);
    ASSERT_EQ(got.major.size(), 8u);
    EXPECT_EQ(got.major.front(), std::make_pair(-4.0, 83));
    EXPECT_EQ(got.major.back(), std::make_pair(3.0, 13));
    const std::vector<int> firstMinors = {81, 78, 76};
    ASSERT_GE(got.minor.size(), 3u);
    EXPECT_EQ(std::vector<int>(got.minor.begin(), got.minor.begin() + 3), firstMinors);
    for (int pixel : got.minor) {
        EXPECT_GE(pixel, 4);
        EXPECT_LE(pixel, 84);
    }
}

TEST(Ticks, EmptyOrInvertedRangesLocateNothing) {
    const CTickScale inverted = {100, 0, -2, 10, 0, true, 4};
    EXPECT_TRUE(Locate(inverted, INT32_MIN, INT32_MAX).major.empty());
    const CTickScale nan = {0, 100, 2, std::nan(""), 3, true, 4};
    EXPECT_TRUE(Locate(nan, INT32_MIN, INT32_MAX).major.empty());
}

TEST(Ticks, GridLinesAreEveryMajorTickOfTheWalkWithoutBounds) {
    std::vector<std::pair<double, int>> got;
    LocateGridLines(0, 100, 2, true, 0, [&](double v, int x) { got.emplace_back(v, x); });
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(got.front(), std::make_pair(-10.0, -20));  // the walk starts below the range
    EXPECT_EQ(got.back(), std::make_pair(100.0, 200));
}

TEST(Ticks, LabelsReadAsPrintfGWithZeroForNearZero) {
    struct Case {
        double v;
        const wchar_t* text;
    } const cases[] = {
        {0, L"0"},
        {1e-16, L"0"},
        {-9.9e-16, L"0"},
        {1e-15, L"1e-15"},
        {0.5, L"0.5"},
        {-1000.2, L"-1000.2"},
        {100000, L"100000"},
        {1e6, L"1e+06"},
        {1.23456789, L"1.23457"},
        {3.1e-9, L"3.1e-09"},
        {-1e300, L"-1e+300"},
        {-DBL_MAX, L"-1.79769e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        wchar_t text[kTickLabelSize];
        std::wmemset(text, L'#', kTickLabelSize);
        const int length = FormatTickLabel(c.v, text);
        EXPECT_EQ(std::wstring(text), c.text);
        EXPECT_EQ(length, static_cast<int>(std::wcslen(c.text)));
    }
}

}  // namespace
