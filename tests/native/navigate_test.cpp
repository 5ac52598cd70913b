#include "scope/core/navigate.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(Navigate, TheWheelZoomsByAFactorANotchAndInProportionBetween) {
    const struct {
        double delta;
        double factor;
    } cases[] = {
        {120, 0.8},
        {-120, 1.25},
        {240, 0.64},
        {60, std::sqrt(0.8)},  // half a notch from a precision touchpad
        {-30, std::pow(0.8, -0.25)},
        {0, 1.0},
        {1e9, std::pow(0.8, 100)},  // clamped to 100 notches
        {-1e9, std::pow(0.8, -100)},
        {kNan, 1.0},
        {INFINITY, 1.0},
    };
    // Relative: 1.25^100 is some 5e9, and each library's pow rounds it its own way.
    for (const auto& c : cases)
        EXPECT_NEAR(WheelZoomFactor(c.delta) / c.factor, 1.0, 1e-12) << c.delta;
    // Two half notches make one notch.
    EXPECT_NEAR(WheelZoomFactor(60) * WheelZoomFactor(60), WheelZoomFactor(120), 1e-15);
}

TEST(Navigate, AZoomKeepsTheAnchorWhereItIs) {
    const struct {
        double min, max, anchor, factor;
    } cases[] = {
        {0, 100, 25, 0.8},   // in
        {0, 100, 25, 1.25},  // out
        {-5, 5, 0, 0.5},          {1e6, 1e6 + 400, 1e6 + 399, 0.8},
        {-1e-9, 3e-9, 2e-9, 0.8},  // tiny values
        {0, 100, 100, 0.8},        // at the end
    };
    for (const auto& c : cases) {
        double min = c.min, max = c.max;
        ASSERT_TRUE(ZoomRangeAbout(min, max, c.anchor, c.factor)) << c.anchor;
        const double before = (c.anchor - c.min) / (c.max - c.min);
        EXPECT_NEAR((c.anchor - min) / (max - min), before, 1e-12) << c.anchor;
        EXPECT_NEAR((max - min) / (c.max - c.min), c.factor, 1e-12) << c.anchor;
    }
    // An anchor outside the range counts as its nearer end.
    double min = 0, max = 10;
    ASSERT_TRUE(ZoomRangeAbout(min, max, -50, 0.5));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 5.0);
}

TEST(Navigate, ZoomsStopAtTheClampsAndStayFiniteAndOrdered) {
    // In, again and again: the width stops at the minimum, the anchor stays inside.
    double min = 1000, max = 1400;
    for (int k = 0; k < 2000; ++k) ZoomRangeAbout(min, max, 1200, WheelZoomFactor(1e9));
    EXPECT_LT(min, max);
    EXPECT_LE(min, 1200.0);
    EXPECT_GE(max, 1200.0);
    EXPECT_NEAR(max - min, MinimumWidth(1200), MinimumWidth(1200) * 1e-3);
    EXPECT_FALSE(ZoomRangeAbout(min, max, 1200, 0.5));  // nothing left to take
    // Out, again and again: the ends stop at the largest doubles.
    min = -1, max = 1;
    for (int k = 0; k < 2000; ++k) ZoomRangeAbout(min, max, 0.5, WheelZoomFactor(-1e9));
    EXPECT_EQ(min, -DBL_MAX);
    EXPECT_EQ(max, DBL_MAX);
    // Bad input changes nothing.
    const struct {
        double min, max, anchor, factor;
    } bad[] = {
        {0, 1, 0.5, 0},      {0, 1, 0.5, -1},        {0, 1, 0.5, kNan}, {0, 1, 0.5, INFINITY},
        {0, 1, kNan, 0.8},   {0, 1, INFINITY, 0.8},  {1, 0, 0.5, 0.8},  {1, 1, 1, 0.8},
        {kNan, 1, 0.5, 0.8}, {-INFINITY, 1, 0, 0.8},
    };
    for (const auto& c : bad) {
        double lo = c.min, hi = c.max;
        EXPECT_FALSE(ZoomRangeAbout(lo, hi, c.anchor, c.factor)) << c.min << " " << c.factor;
        EXPECT_TRUE(lo == c.min || (std::isnan(lo) && std::isnan(c.min)));
        EXPECT_TRUE(hi == c.max || (std::isnan(hi) && std::isnan(c.max)));
    }
}

TEST(Navigate, APanKeepsTheWidthAndStopsAtTheEnds) {
    const struct {
        double min, max, fraction, wantMin, wantMax;
    } cases[] = {
        {0, 100, 0.1, 10, 110},
        {0, 100, -1, -100, 0},                          // a whole view back
        {1e308, 1.5e308, 1, DBL_MAX - 5e307, DBL_MAX},  // beyond the doubles: stops at the end
        {-1.5e308, -1e308, -1, -DBL_MAX, -DBL_MAX + 5e307},
    };
    for (const auto& c : cases) {
        double min = c.min, max = c.max;
        ASSERT_TRUE(PanRange(min, max, c.fraction)) << c.fraction;
        EXPECT_EQ(min, c.wantMin) << c.fraction;
        EXPECT_EQ(max, c.wantMax) << c.fraction;
    }
    double min = 0, max = 100;
    EXPECT_FALSE(PanRange(min, max, 0));
    EXPECT_FALSE(PanRange(min, max, kNan));
    double wide = -DBL_MAX, full = DBL_MAX;  // a width doubles cannot hold
    EXPECT_FALSE(PanRange(wide, full, 0.1));
    double end = DBL_MAX - 1e300, top = DBL_MAX;
    EXPECT_FALSE(PanRange(end, top, 0.5));  // already at the end
    double from = 0, to = 100;  // so far that 100 wide cannot be told apart there: refused
    EXPECT_FALSE(PanRange(from, to, 1e300));
    EXPECT_EQ(from, 0.0);
    EXPECT_EQ(to, 100.0);
}

}  // namespace
