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

namespace {

std::wstring TimeLabel(double seconds, double step, bool micro = true) {
    wchar_t text[kTickLabelSize];
    const int n = FormatTimeLabel(seconds, step, text, micro);
    EXPECT_EQ(n, static_cast<int>(std::wcslen(text)));
    return text;
}

}  // namespace

TEST(TimeLabels, ThePrefixComesFromTheStepFromPicoToGiga) {
    struct Case {
        double seconds, step;
        const wchar_t* label;
    } const cases[] = {
        {2e-12, 1e-12, L"2 ps"},
        {-4e-12, 2e-12, L"-4 ps"},
        {30e-9, 10e-9, L"30 ns"},
        {500e-6, 100e-6, L"0.5 ms"},
        {50e-6, 50e-6, L"50 \u00B5s"},
        {1e-6, 1e-6, L"1 \u00B5s"},
        {2e-3, 2e-3, L"2 ms"},
        {4e-3, 2e-3, L"4 ms"},
        {1.5, 0.5, L"1.5 s"},
        {0.2, 0.1, L"0.2 s"},
        {0.05, 0.05, L"50 ms"},
        {60, 20, L"60 s"},
        {500, 100, L"0.5 ks"},
        {3e6, 1e6, L"3 Ms"},
        {2e9, 1e9, L"2 Gs"},
        {50e9, 10e9, L"50 Gs"},
        {5e12, 1e12, L"5000 Gs"},
        {1e-13, 1e-13, L"0.1 ps"},
        {2e-14, 1e-14, L"0.02 ps"},
        {-1.5, 0.5, L"-1.5 s"},
        {-0.001, 0.001, L"-1 ms"},
        // A tick's value that repeated additions left off the multiple of the step.
        {0.30000000000000004, 0.1, L"0.3 s"},
        {3e-4 * (1 + 1e-12), 1e-4, L"0.3 ms"},
        // Far from zero, in the unit of the step.
        {3600.001, 0.001, L"3600001 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " at step " << c.step);
        EXPECT_EQ(TimeLabel(c.seconds, c.step), c.label);
    }
}

TEST(TimeLabels, ZeroAndWhatRoundsToItReadZeroWithoutAUnit) {
    for (const double seconds : {0.0, -0.0, 1e-19, -1e-19, 4e-17, -2.7e-17})
        for (const double step : {1e-12, 1e-3, 0.5, 1e9}) {
            SCOPED_TRACE(testing::Message() << seconds << " at step " << step);
            EXPECT_EQ(TimeLabel(seconds, step), L"0");
        }
}

TEST(TimeLabels, MicroIsSpelledUWhereTheFontLacksMu) {
    EXPECT_EQ(TimeLabel(50e-6, 50e-6, false), L"50 us");
    EXPECT_EQ(TimeLabel(50e-6, 50e-6, true), L"50 \u00B5s");
    EXPECT_EQ(TimeLabel(2e-3, 1e-3, false), L"2 ms");  // only micro changes
}

TEST(TimeLabels, TheUnitOfEachOneTwoFiveStep) {
    struct Case {
        double step;
        int exponent, decimals;
    } const cases[] = {
        {1e-13, -12, 1}, {1e-12, -12, 0}, {50e-12, -12, 0}, {100e-12, -9, 1}, {500e-6, -3, 1},
        {1e-3, -3, 0},   {20e-3, -3, 0},  {50e-3, -3, 0},   {100e-3, 0, 1},   {1, 0, 0},
        {50, 0, 0},      {100, 3, 1},     {1e9, 9, 0},      {1e12, 9, 0},     {-2e-3, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const CTimeUnit u = TimeUnitOf(c.step);
        EXPECT_EQ(u.m_exponent, c.exponent);
        EXPECT_EQ(u.m_decimals, c.decimals);
    }
}

TEST(TimeLabels, TicksFallOnOneTwoFiveStepsOfTime) {
    // 1 kHz from t0 = 0.25 s: indices 0 to 160 are 0.25 s to 0.41 s, a 20 ms step.
    const CTimeRange r = TimeRangeOf(0, 160, 1000, 0.25);
    ASSERT_TRUE(r.m_finite);
    EXPECT_DOUBLE_EQ(r.m_min, 0.25);
    EXPECT_DOUBLE_EQ(r.m_max, 0.41);
    const double step = NiceStep(r.m_min, r.m_max);
    EXPECT_DOUBLE_EQ(step, 0.02);
    const CLocated got = Locate(ScaleFor(r.m_min, r.m_max, 160, true, 0), 0, 160);
    std::vector<std::wstring> labels;
    for (const auto& m : got.major) labels.push_back(TimeLabel(m.first, step));
    const std::vector<std::wstring> expected = {L"260 ms", L"280 ms", L"300 ms", L"320 ms",
                                                L"340 ms", L"360 ms", L"380 ms", L"400 ms"};
    EXPECT_EQ(labels, expected);
    ASSERT_FALSE(got.major.empty());
    EXPECT_EQ(got.major.front().second, 10);  // a pixel a millisecond

    // Negative times through zero: 2 MHz from t0 = -20 us over 78 indices, a 5 us step.
    const CTimeRange n = TimeRangeOf(0, 78, 2e6, -20e-6);
    const double fine = NiceStep(n.m_min, n.m_max);
    EXPECT_DOUBLE_EQ(fine, 5e-6);
    labels.clear();
    ForEachTick(n.m_min, n.m_max, fine, [&](double v) {
        if (v >= n.m_min - fine / 2) labels.push_back(TimeLabel(v, fine, false));
    });
    const std::vector<std::wstring> through = {L"-20 us", L"-15 us", L"-10 us", L"-5 us",
                                               L"0",      L"5 us",   L"10 us",  L"15 us"};
    EXPECT_EQ(labels, through);
}

TEST(TimeLabels, NudgedTimeTicksLandOnTheirWholePixels) {
    // Ranges that start on a tick, so each tick lies a whole number of steps from the start,
    // whatever the additions leave of its time (such as -50 us from -100 us in 50 us steps).
    const struct {
        double t0, hz;
        int length;
    } cases[] = {{-100e-6, 1e6, 200}, {-1e-4, 1e6, 400}, {0.1, 1e3, 200}, {-5e-9, 1e10, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t0);
        const CTimeRange r = TimeRangeOf(0, 250, c.hz, c.t0);
        CTickScale s = ScaleFor(r.m_min, r.m_max, c.length, true, 0);
        s.m_nudge = TimeNudge(s.m_scale);
        for (const auto& m : Locate(s, 0, c.length).major) {
            // Where the tick's exact time lies, in whole units of the step.
            const double steps = std::round((m.first - r.m_min) / s.m_step);
            EXPECT_EQ(m.second, static_cast<int>(std::floor(steps * s.m_step * s.m_scale + 0.5)))
                << m.first;
        }
    }
    EXPECT_EQ(TimeNudge(0.0), 0.0);
    EXPECT_DOUBLE_EQ(TimeNudge(1e6), 1e-12);
}

TEST(TimeLabels, AMappingThatOverflowsIsNotFinite) {
    EXPECT_FALSE(TimeRangeOf(0, 100, 1e-310, 0).m_finite);
    EXPECT_FALSE(TimeRangeOf(-1e308, 1e308, 0.1, 0).m_finite);
    EXPECT_TRUE(TimeRangeOf(-1e308, 1e308, 10, 0).m_finite);
}
