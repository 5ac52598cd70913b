/*
 * Checks the arithmetic behind an axis: picking a 1-2-5 step, widening empty ranges, mapping
 * values to pixels and walking the ticks. Tables of cases pin down the edges, and two tests try
 * 20000 seeded random ranges each against general bounds. NiceStep feeds most of the walk tests,
 * so a change to its steps shows up there as well. Results are mostly compared exactly, because
 * rounding at the last digit is part of the behaviour under test.
 */
#include "scope/core/scale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Ranges between random ends over many orders of magnitude: a start of either sign, and a
// length of a magnitude of its own.
class CRandomRanges {
public:
    // Both bounds of the exponent distribution are inclusive. With the mantissas used here no end
    // exceeds about 2e301, so the ranges stay finite and overflowing spans need cases of their
    // own.
    CRandomRanges(std::uint64_t seed, double mantissa, int lowestExponent)
        : m_random(seed), m_mantissa(-mantissa, mantissa), m_exponent(lowestExponent, 300) {}

    // Gives min <= max. A length far smaller than the spacing of doubles at min is lost in the
    // addition, as with 1e20 + 1, so empty ranges with max == min occur too.
    void Next(double& min, double& max) {
        min = m_mantissa(m_random) * std::pow(10.0, m_exponent(m_random));
        max = min + std::fabs(m_mantissa(m_random)) * std::pow(10.0, m_exponent(m_random));
    }

private:
    std::mt19937_64 m_random;
    std::uniform_real_distribution<double> m_mantissa;
    std::uniform_int_distribution<int> m_exponent;
};

// Returns the visited values in order, keeping at most the first 1000, far more than the tests
// expect from a correct walk.
std::vector<double> Walk(double min, double max, double step) {
    std::vector<double> values;
    ForEachTick(min, max, step, [&](double v) {
        // A walk that does not end would hang the test; fail instead.
        if (values.size() < 1000) values.push_back(v);
    });
    return values;
}

TEST(Scale, NiceStepPicksOneTwoFiveAtOrAboveATenthOfTheSpan) {
    struct Case {
        double a, b, step;
        bool isFive;
        const char* why;
    } const cases[] = {
        {0, 10, 1, false, "a tenth equal to a power of ten is taken as it is"},
        {0, 11, 2, false, "just above p"},
        {0, 20, 2, false, "x = 2p goes to 2p"},
        {0, 21, 5, true, "just above 2p"},
        {0, 50, 5, true, "x = 5p goes to 5p"},
        {0, 51, 10, false, "above 5p: the next power, not a five"},
        {0, 100, 10, false, ""},
        {100, 0, 10, false, "order of the ends does not matter"},
        {-1, 1, 0.2, false, ""},
        {5, 5, 2, false, "empty range: e = 0, so 2 and not 1"},
        {0, 1e-15, 2, false, "a tenth of the span is below the epsilon"},
        {0, 0.2, 0.05, true, "0.2 * 0.1 is one ulp above 0.02, so 2p does not reach it"},
        {0, 0.5, 0.05, true, ""},
        {5, 6, 0.1, false, ""},
        {0, 0.3, 0.05, true, ""},
        {0, 99, 10, false, ""},
        {-1.1, 1.1, 0.5, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NiceStep(" << c.a << ", " << c.b << ") " << c.why);
        // Starting from the opposite of the expected flag makes a NiceStep that leaves isFive
        // unset fail.
        bool isFive = !c.isFive;
        EXPECT_EQ(NiceStep(c.a, c.b, isFive), c.step);
        EXPECT_EQ(isFive, c.isFive);
        EXPECT_EQ(NiceStep(c.a, c.b), c.step);
    }
}

TEST(Scale, NiceStepOfSpansBeyondDoublesIsDefined) {
    bool isFive = true;
    EXPECT_EQ(NiceStep(0, kInf, isFive), kInf);
    EXPECT_FALSE(isFive);
    // A span beyond the largest double between finite ends still gets its 1-2-5 step.
    EXPECT_EQ(NiceStep(-1e308, 1e308), 5e307);
    // The span, about 3.6e308, is infinite as a double, but its tenth, 3.6e307, is not; 5e307 is
    // the next 1-2-5 value above it.
    EXPECT_EQ(NiceStep(-DBL_MAX, DBL_MAX), 5e307);
    EXPECT_TRUE(std::isnan(NiceStep(kNaN, 1)));
    EXPECT_TRUE(std::isnan(NiceStep(0, kNaN)));
    const double huge = NiceStep(0, 1.7e308);
    EXPECT_GE(huge, 1.7e307);
}

// The ratio is largest just above 2p, where the step jumps to 5p: a tenth of 2.1 gives 5, about
// 2.38 times as much. It approaches 2.5 there, and only 2 after the other jumps.
TEST(Scale, NiceStepIsBetweenOneAndTwoAndAHalfTenthsOfTheSpan) {
    CRandomRanges ranges(12345, 10.0, -12);
    for (int i = 0; i < 20000; ++i) {
        double a, b;
        ranges.Next(a, b);
        const double x = std::fabs((b - a) * 0.1);
        // Below the epsilon the step is a fixed 2, as in the table above, so its ratio to the span
        // means nothing.
        if (x < kEpsilon || !std::isfinite(x)) continue;
        bool isFive;
        const double step = NiceStep(a, b, isFive);
        SCOPED_TRACE(testing::Message() << a << " .. " << b << " step " << step);
        ASSERT_GE(step / x, 1.0);
        ASSERT_LT(step / x, 2.5);
        // The 1e-9 guards against a log10 that rounds just under a whole number:
        // 2.9999999999999996 for a step of 1000 would floor to 2 and give a leading figure of 10.
        const double leading = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        ASSERT_TRUE(std::fabs(leading - 1) < 1e-9 || std::fabs(leading - 2) < 1e-9 ||
                    std::fabs(leading - 5) < 1e-9)
            << leading;
        ASSERT_EQ(isFive, std::fabs(leading - 5) < 1e-9);
    }
}

// Each end moves by 1e-15, but the result is rounded to a double. Just below 16 doubles are about
// 1.8e-15 apart, so the lower end moves by one; above 16 they are about 3.6e-15 apart, so the
// upper end rounds back. A range can therefore still be empty after widening, as at 1e6.
TEST(Scale, WidenRangeOpensOnlyRangesNarrowerThanTheEpsilon) {
    struct Case {
        double a, b, wantA, wantB;
        const char* why;
    } const cases[] = {
        {0, 0, -1e-15, 1e-15, ""},
        {0, 1e-15, 0, 1e-15, "exactly the epsilon wide: the test is strict"},
        {0, 0.999e-15, -1e-15, 0.999e-15 + 1e-15, ""},
        {3, 2, 3, 2, "an inverted range wider than the epsilon is left alone"},
        {1e6, 1e6, 1e6, 1e6, "the epsilon is below half the spacing of doubles there"},
        {16, 16, 15.999999999999998, 16, "at 16 only the end toward zero moves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WidenRange(" << c.a << ", " << c.b << ") " << c.why);
        double a = c.a, b = c.b;
        WidenRange(a, b);
        EXPECT_EQ(a, c.wantA);
        EXPECT_EQ(b, c.wantB);
    }
    // A NaN width compares false with the epsilon, so nothing moves. An end of 1 would show a
    // change, since 1 + 1e-15 is a different double.
    double a = kNaN, b = 1;
    WidenRange(a, b);
    EXPECT_TRUE(std::isnan(a));
    EXPECT_EQ(b, 1);
}

// The wanted values follow origin + t horizontally and origin - t - 1 vertically, where t is (v -
// min) * scale, clamped and truncated. For 100 with origin 104 that is 104 - 100 - 1 = 3. The
// clamp matters because converting a double outside int's range is undefined in C++.
TEST(Scale, ValueToPixelTruncatesTowardZeroAndClampsFarValues) {
    constexpr int kLimit = static_cast<int>(kPixelLimit);
    struct Case {
        double v, min, scale;
        bool horizontal;
        int origin, want;
        const char* why;
    } const cases[] = {
        {2.9, 0, 1, true, 4, 6, "2.9 truncates to 2"},
        {-2.9, 0, 1, true, 4, 2, "-2.9 truncates to -2, not floor's -3"},
        {0, 0, 1, false, 104, 103, "min lands on the row above the bottom edge"},
        {100, 0, 1, false, 104, 3, ""},
        {-2.9, 0, 1, false, 104, 105, ""},
        {19, 10, 10, true, 0, 90, "max lands one past the last column"},
        {0.5, 0, 100, false, 100, 49, ""},
        {1, 0, 100, false, 100, -1, "max lands one row above the top"},
        {-0.005, 0, 100, false, 100, 99, "-0.5 truncates to 0"},
        {67108863.9, 0, 1, true, 0, 67108863, "just inside the clamp: exact"},
        {1e300, 0, 1, true, 10, 10 + kLimit, "far right is clamped"},
        {-1e300, 0, 1, true, 10, 10 - kLimit, "far left is clamped"},
        {1e300, 0, 1, false, 100, 100 - kLimit - 1, "far above is clamped"},
        {kInf, 0, 1, true, 0, kLimit, ""},
        {1, 0, kInf, false, 0, -kLimit - 1, "an empty range's infinite scale"},
        {kNaN, 0, 1, true, 0, -kLimit, "NaN counts as far below the range"},
        {0, 0, kInf, true, 0, -kLimit, "0 * inf is NaN"},
        {1e300, 0, 1, true, INT32_MAX, INT32_MAX, "the sum saturates instead of overflowing"},
        {-1e300, 0, 1, false, INT32_MIN + 5, INT32_MIN + 5 + kLimit - 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ValueToPixel(" << c.v << ", " << c.min << ", " << c.scale << ", "
                     << c.horizontal << ", " << c.origin << ") " << c.why);
        EXPECT_EQ(ValueToPixel(c.v, c.min, c.scale, c.horizontal, c.origin), c.want);
    }
}

// The wanted values fit min - fmod(min, step) - step. For 3 and 2 that is 3 - 1 - 2 = 0; for -3,
// where fmod is -1, it is -3 + 1 - 2 = -4. A min already on a tick still goes one full step down.
TEST(Scale, FirstTickLiesBelowTheRange) {
    struct Case {
        double min, step, want;
    } const cases[] = {
        {0, 10, -10}, {3, 2, 0}, {4, 2, 2}, {-3, 2, -4}, {-4, 2, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "FirstTick(" << c.min << ", " << c.step << ")");
        EXPECT_EQ(FirstTick(c.min, c.step), c.want);
    }
}

// Both sides of each limit are tried: 14 and 15, 24 and 25, 34 and 35. Three minor ticks cut a
// step into quarters, while a five gets four, cutting it into fifths, and has to wait until 35 for
// them.
TEST(Scale, MinorTickCountBands) {
    struct Case {
        int d;
        bool isFive;
        int want;
    } const cases[] = {
        {-8, false, 0}, {-8, true, 0},  {14, false, 0}, {14, true, 0},  {15, false, 1},
        {15, true, 1},  {24, false, 1}, {24, true, 1},  {25, false, 3}, {25, true, 1},
        {34, false, 3}, {34, true, 1},  {35, false, 3}, {35, true, 4},  {1000, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MinorTickCount(" << c.d << ", " << c.isFive << ")");
        EXPECT_EQ(MinorTickCount(c.d, c.isFive), c.want);
    }
}

TEST(Scale, TickWalkStartsBelowTheRangeAndIncludesItsEnd) {
    EXPECT_EQ(Walk(0, 99, 10), (std::vector<double>{-10, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(Walk(0, 100, 10).back(), 100);  // the end is inclusive
    EXPECT_EQ(Walk(-1.1, 1.1, 0.5), (std::vector<double>{-1.5, -1, -0.5, 0, 0.5, 1}));
}

TEST(Scale, TickWalkAddsTheStepRepeatedly) {
    // Over -1 .. 1 the running sum misses zero by a remainder that first + k * step would not
    // have; the axis labels rely on seeing it and printing "0".
    const std::vector<double> values = Walk(-1, 1, NiceStep(-1, 1));
    // The double nearest 0.2 is slightly more than a fifth, so fmod(-1, 0.2) leaves almost a whole
    // step instead of 0. The walk can thus begin at -1 itself, giving 11 values up to 1 rather
    // than 12 from -1.2.
    ASSERT_GE(values.size(), 11u);
    int nearZero = 0;
    for (double v : values) {
        if (std::fabs(v) < kEpsilon) {
            EXPECT_NE(v, 0.0);
            EXPECT_NEAR(v, -5.55e-17, 1e-18);
            ++nearZero;
        }
    }
    EXPECT_EQ(nearZero, 1);
}

TEST(Scale, TickWalkAlwaysEnds) {
    // NiceStep turns the span of 4 into 0.5, and 1e16 + 0.5 rounds back to 1e16, so a plain adding
    // loop would repeat one value forever.
    const double big = 1e16;  // doubles are 2 apart here, the step is 0.5
    const double tiny = std::nextafter(1e300, kInf);
    struct Case {
        double min, max;
        size_t atMost;
        const char* why;
    } const cases[] = {
        {big, big + 4, 1, "adding the step no longer changes the value"},
        {1e300, tiny, 3, "a range two doubles wide"},
        {0, kInf, 1, "infinite step: one value at -inf, then NaN"},
        {-kInf, 0, 0, "fmod of an infinite min is NaN"},
        {kNaN, 1, 0, ""},
        {0, kNaN, 0, ""},
        {-1e308, 1e308, 6, "the span overflows: a step from its halves"},
        {-DBL_MAX, DBL_MAX, 8, "one step below the lowest double would be -inf"},
        {5, 5, 3, "an empty range"},
        {1, 0, 0, "an inverted range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << ": " << c.why);
        // The counts are upper limits, since what matters is that the walk ends, not which ticks
        // it finds.
        EXPECT_LE(Walk(c.min, c.max, NiceStep(c.min, c.max)).size(), c.atMost);
    }
}

TEST(Scale, TickWalkOverAnyRangeVisitsAFewValuesInOrder) {
    // Exponents down to -20 also produce spans below the epsilon, so the fixed step of 2 is walked
    // too.
    CRandomRanges ranges(777, 1.0, -20);
    for (int i = 0; i < 20000; ++i) {
        double min, max;
        ranges.Next(min, max);
        const double step = NiceStep(min, max);
        const std::vector<double> values = Walk(min, max, step);
        SCOPED_TRACE(testing::Message() << min << " .. " << max);
        // The step is at least a tenth of the span and the walk starts less than two steps below
        // min, so it covers under twelve steps; 14 leaves room for rounding.
        ASSERT_LE(values.size(), 14u);
        for (size_t k = 1; k < values.size(); ++k) ASSERT_GT(values[k], values[k - 1]);
        for (double v : values) ASSERT_LE(v, max);
        // A walk may visit nothing, and front() of an empty vector is undefined.
        if (!values.empty()) {
            ASSERT_LE(values.front(), min);
        }
    }
}

}  // namespace
