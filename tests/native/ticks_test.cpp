/*
 * Checks how a range of sample indices becomes axis ticks: the step between them, their
 * whole-pixel places and their labels, in plain numbers or in seconds once a sample rate maps the
 * range. A CTickList does the joint work: Update takes the inputs, settles on time or indices,
 * walks the range from low to high and fills the ticks and the labels they refer to by index, so
 * both are read after it. Locate turns such a list into pixels for the placement tests, and
 * TimeLabel wraps the time formatter. Other tests call the layout, mapping and formatting
 * functions directly. Tests share no state, but many expectations hinge on where doubles round and
 * truncate, so reordered arithmetic can shift a tick by a pixel.
 */
#include "scope/core/ticks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ticks as pixels, in the order of the walk. A major tick keeps its value beside its pixel, in
// seconds when the list is timed and in indices otherwise; a minor tick keeps its pixel alone.
struct CLocated {
    std::vector<std::pair<double, int>> major;
    std::vector<int> minor;
};

// A rate of zero cannot map indices to time, so a list given this stays with the indices.
constexpr CTimeMapping kNoTime = {0.0, 0.0};

// The ticks of a range of length pixels at origin whose pixels lie within [lo, hi], as an axis
// draws them.
CLocated Locate(double min, double max, int length, bool horizontal, int origin, int lo, int hi,
                CTimeMapping time = kNoTime) {
    // A fresh list for each call, so no earlier inputs can make Update skip its work.
    CTickList list;
    list.Update({min, max, length, time, true});
    CLocated got;
    for (const CTick& t : list.Ticks()) {
        // The list holds offsets from the start of the range; Pixel places them on the axis,
        // adding to origin horizontally and counting up from origin - 1 vertically. Both bounds
        // are inclusive, and ticks the walk left outside them are dropped here, not in the list.
        const int pixel = t.Pixel(horizontal, origin);
        if (pixel < lo || pixel > hi) continue;
        if (t.IsMajor())
            got.major.emplace_back(t.m_value, pixel);
        else
            got.minor.push_back(pixel);
    }
    return got;
}

// The count of minor ticks follows from the pixels that the range plus one step covers, so the
// density depends on the length as well as the step. For 0 to 100 over 200 pixels the scale is 2
// and the step 10, hence (100 + 10) * 2 = 220 pixels and three minor ticks. For 0 to 40 over 10
// pixels it is 45 * 0.25, cut to 11 pixels, and none fit.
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
        // The steps here are 5 and 10, exact as doubles, so they are compared exactly; a scale
        // such as 0.15 comes from a division and may differ in its last bits.
        EXPECT_EQ(t.m_step, c.step);
        EXPECT_EQ(t.m_minorTicks, c.minorTicks);
    }
}

// Three minor ticks divide a step of 10 into quarters of 2.5, which is 5 pixels at 2 pixels a
// unit.
TEST(Ticks, HorizontalTicksWithinTheBoundsInWalkOrder) {
    // 0 to 100 over the 200 pixels from x = 4: majors every 20 pixels, both ends inclusive.
    const CLocated got = Locate(0, 100, 200, true, 4, 4, 204);
    std::vector<std::pair<double, int>> major;
    std::vector<int> minor;
    for (int v = 0; v <= 100; v += 10) {
        major.emplace_back(v, 4 + 2 * v);
        // The minor ticks after 100 would start at x = 209, beyond the bound of 204, so the last
        // major tick expects none.
        if (v < 100)
            for (int k = 1; k <= 3; ++k) minor.push_back(4 + 2 * v + 5 * k);
    }
    EXPECT_EQ(got.major, major);
    EXPECT_EQ(got.minor, minor);
}

TEST(Ticks, MinorTicksBeforeTheFirstMajorComeFromTheOneOutside) {
    // 3 to 97 over 188 pixels: the major tick 0 lies at x = -2, outside; its minor ticks at 5 and
    // 7.5 land inside, the one at 2.5 does not.
    const CLocated got = Locate(3, 97, 188, true, 4, 4, 192);
    ASSERT_FALSE(got.major.empty());
    // At 2 pixels a unit, 10 lies (10 - 3) * 2 = 14 pixels from the start, and the origin of 4
    // makes it 18.
    EXPECT_EQ(got.major.front(), std::make_pair(10.0, 18));
    EXPECT_EQ(got.major.back(), std::make_pair(90.0, 178));
    ASSERT_GE(got.minor.size(), 2u);
    // These two belong to the major tick 0, which is itself filtered out. If the walk began at the
    // first major tick inside the range, the stretch before 10 would lose its minor ticks.
    EXPECT_EQ(got.minor[0], 8);
    EXPECT_EQ(got.minor[1], 13);
}

TEST(Ticks, VerticalTicksCountUpFromTheRowAboveTheBottom) {
    // -4 to 4 over the 80 rows above y = 84: -4 lands on row 83, 4 on row 3, above the bounds.
    // Truncation towards zero puts minor ticks unevenly.
    const CLocated got = Locate(-4, 4, 80, false, 84, 4, 84);
    // Nine whole values lie in the range, but 4 would land on row 3, so -4 to 3 remain.
    ASSERT_EQ(got.major.size(), 8u);
    EXPECT_EQ(got.major.front(), std::make_pair(-4.0, 83));
    EXPECT_EQ(got.major.back(), std::make_pair(3.0, 13));
    // Quarter steps are 2.5 pixels at 10 pixels a unit: 2.5, 5 and 7.5 truncate to 2, 5 and 7, and
    // counting up from row 83 gives 81, 78 and 76.
    const std::vector<int> firstMinors = {81, 78, 76};
    ASSERT_GE(got.minor.size(), 3u);
    EXPECT_EQ(std::vector<int>(got.minor.begin(), got.minor.begin() + 3), firstMinors);
    for (int pixel : got.minor) {
        EXPECT_GE(pixel, 4);
        EXPECT_LE(pixel, 84);
    }
}

// The bounds span the whole int range, so an empty result comes from the walk and not from the
// pixel filter. A NaN end must also stop the walk, since no comparison with it holds.
TEST(Ticks, EmptyOrInvertedRangesLocateNothing) {
    EXPECT_TRUE(Locate(100, 0, 200, true, 4, INT32_MIN, INT32_MAX).major.empty());
    EXPECT_TRUE(Locate(0, std::nan(""), 200, true, 4, INT32_MIN, INT32_MAX).major.empty());
}

TEST(Ticks, TheWalkStartsBelowTheRangeAndTheListKeepsItsTicksOutsideTheLength) {
    CTickList list;
    list.Update({0, 100, 200, kNoTime, true});
    std::vector<std::pair<double, int>> majors;
    for (const CTick& t : list.Ticks())
        if (t.IsMajor()) majors.emplace_back(t.m_value, t.m_offset);
    // Majors run from -10 to 100 in tens: eleven in the range and one a step below it.
    ASSERT_EQ(majors.size(), 12u);
    EXPECT_EQ(majors.front(), std::make_pair(-10.0, -20));  // for the minor ticks after it
    EXPECT_EQ(majors.back(), std::make_pair(100.0, 200));
}

// Each range as a list locates it over its length, from origin 0: what is timed, the step and
// minor ticks, and the first and last major tick within the length with their labels.
TEST(TickList, NormalInvertedTinyHugeAndTimeMappedRanges) {
    // At 1000 samples a second, indices 0 to 250 become 0 to 0.25 s.
    const CTimeMapping kilohertz = {1000, 0};
    struct End {
        double value;
        int offset;
        const wchar_t* label;
    };
    // The tick counts cover majors within the length. In the tiny range six-digit labels cannot
    // tell the ticks apart, and the last lies at 199 because rounding leaves it just short of 200
    // before truncation. In the font case 78 samples at 2 MHz span 39 us over 156 pixels, 4 pixels
    // a us, so 15 us, 35 us from the start, lies at 140. Dividing 100 by 1e-310 overflows, and
    // adding 250 s to 1e20 is lost to rounding; both fall back to the indices.
    struct Case {
        const char* why;
        CTickInputs in;
        bool timed;
        double step;
        int minorTicks, majors;
        End first, last;
    } const cases[] = {
        // clang-format off
        {"normal", {0, 100, 200, kNoTime, true}, false, 10, 3, 11,
         {0, 0, L"0"}, {100, 200, L"100"}},
        {"inverted: no tick at all", {100, 0, 200, kNoTime, true}, false, 10, 3, 0, {}, {}},
        {"tiny: every label reads the same", {5, 5 + 1e-9, 200, kNoTime, true}, false, 2e-10, 3, 6,
         {5, 0, L"5"}, {5.000000001, 199, L"5"}},
        {"huge: a span beyond the largest double", {-1e308, 1e308, 400, kNoTime, true}, false,
         5e307, 4, 5, {-1e308, 0, L"-1e+308"}, {1e308, 400, L"1e+308"}},
        {"time-mapped", {0, 250, 200, kilohertz, true}, true, 0.05, 4, 6,
         {0, 0, L"0"}, {0.25, 200, L"250 ms"}},
        {"time-mapped and inverted", {250, 0, 200, kilohertz, true}, true, 0.05, 4, 0, {}, {}},
        {"time-mapped and huge", {0, 4e12, 400, {1e6, 0}, true}, true, 5e5, 4, 9,
         {0, 0, L"0"}, {4e6, 400, L"4 Ms"}},
        {"a font without the micro sign", {0, 78, 156, {2e6, -20e-6}, false}, true, 5e-6, 4, 8,
         {-20e-6, 0, L"-20 us"}, {15e-6, 140, L"15 us"}},
        {"a mapping that overflows keeps the indices", {0, 100, 200, {1e-310, 0}, true}, false,
         10, 3, 11, {0, 0, L"0"}, {100, 200, L"100"}},
        {"a mapping that closes the range keeps the indices", {0, 250, 200, {1, 1e20}, true},
         false, 50, 4, 6, {0, 0, L"0"}, {250, 200, L"250"}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CTickList list;
        EXPECT_TRUE(list.Update(c.in));
        EXPECT_EQ(list.IsTimed(), c.timed);
        EXPECT_DOUBLE_EQ(list.Step(), c.step);
        EXPECT_EQ(list.MinorTicks(), c.minorTicks);
        std::vector<const CTick*> shown;
        // Leaves out the major tick a step below the range, which is kept for its minor ticks and
        // has a negative offset.
        for (const CTick& t : list.Ticks())
            if (t.IsMajor() && t.m_offset >= 0 && t.m_offset <= c.in.m_length) shown.push_back(&t);
        ASSERT_EQ(static_cast<int>(shown.size()), c.majors);
        // An inverted range must leave the list wholly empty, minor ticks and outside ticks
        // included.
        if (shown.empty()) {
            EXPECT_TRUE(list.Ticks().empty());
            continue;
        }
        // With a single major tick shown, front and back would be the same tick and both ends
        // would be checked against it.
        for (const auto& [tick, end] :
             {std::make_pair(shown.front(), c.first), std::make_pair(shown.back(), c.last)}) {
            EXPECT_DOUBLE_EQ(tick->m_value, end.value);
            EXPECT_EQ(tick->m_offset, end.offset);
            EXPECT_EQ(std::wstring(list.Labels()[tick->m_label].m_text), end.label);
        }
    }
}

TEST(TickList, MinorTicksFollowTheirMajorInWalkOrder) {
    CTickList list;
    list.Update({0, 50, 100, kNoTime, true});  // a five step: four minor ticks a major
    const std::vector<CTick>& ticks = list.Ticks();
    // Each major tick brings its four minor ticks, even the last at 50, whose minor ticks lie past
    // the range.
    ASSERT_EQ(ticks.size(), 12u * 5);  // majors from -5 to 50
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].IsMajor(), i % 5 == 0) << i;
        if (i == 0) continue;
        EXPECT_GT(ticks[i].m_value, ticks[i - 1].m_value) << i;
        // Values must rise strictly, but offsets are whole pixels and may repeat where ticks lie
        // close, so they are merely kept from falling.
        EXPECT_GE(ticks[i].m_offset, ticks[i - 1].m_offset) << i;
    }
}

// A grid's list, unmarked, holds the marked list's major ticks alone, where they lie.
TEST(TickList, UnmarkedTheMajorTicksAloneWithoutLabels) {
    struct Case {
        double min, max;
        int length;
        CTimeMapping time;
    } cases[] = {
        {0, 100, 200, kNoTime},           // normal
        {100, 0, 200, kNoTime},           // inverted
        {1, 1 + 1e-13, 300, kNoTime},     // tiny
        {-1e300, 1e300, 400, kNoTime},    // huge
        {0, 999, 355, {1000, 0}},         // time-mapped
        {999, 0, 355, {1000, 0}},         // inverted, time-mapped
        {-5e5, 5e5, 100, {48000, -0.5}},  // time-mapped, negative times
    };
    for (const Case& c : cases) {
        CTickList marked, unmarked;
        marked.Update({c.min, c.max, c.length, c.time, true});
        // The sixth input turns the marks off; left out, as in the line above, it gives a marked
        // list.
        unmarked.Update({c.min, c.max, c.length, c.time, true, false});
        std::vector<std::pair<double, int>> majors, got;
        for (const CTick& t : marked.Ticks())
            if (t.IsMajor()) majors.emplace_back(t.m_value, t.m_offset);
        for (const CTick& t : unmarked.Ticks()) {
            ASSERT_TRUE(t.IsMajor());
            got.emplace_back(t.m_value, t.m_offset);
            // The label index stays valid without marks, so callers can look it up and find an
            // empty label.
            EXPECT_EQ(unmarked.Labels()[t.m_label].m_length, 0);
        }
        // Values are compared exactly, so both lists must reach their major ticks by the same
        // arithmetic, or grid lines could drift from the axis. For the inverted ranges both sides
        // are empty.
        EXPECT_EQ(got, majors) << c.min << " .. " << c.max;
        EXPECT_EQ(unmarked.IsTimed(), marked.IsTimed());
    }
}

// Update returns whether it located the ticks again. Each case differs from base in a single
// input, so an input left out of the comparison fails under its own name.
TEST(TickList, IsLocatedAgainOnlyWhenAnInputChanges) {
    const CTickInputs base = {0, 250, 200, {1000, 0}, true};
    CTickList list;
    ASSERT_TRUE(list.Update(base));
    EXPECT_FALSE(list.Update(base));
    const struct {
        CTickInputs in;
        const char* why;
    } changes[] = {
        {{1, 250, 200, {1000, 0}, true}, "min"},    {{0, 251, 200, {1000, 0}, true}, "max"},
        {{0, 250, 201, {1000, 0}, true}, "length"}, {{0, 250, 200, {2000, 0}, true}, "rate"},
        {{0, 250, 200, {1000, 1}, true}, "origin"}, {{0, 250, 200, {1000, 0}, false}, "micro sign"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(list.Update(c.in));
        EXPECT_FALSE(list.Update(c.in));
        // Going back to base counts as a change too: the list compares with the inputs it was last
        // given and does not remember older ones.
        EXPECT_TRUE(list.Update(base));
    }
}

TEST(TickList, TheMicroSignIsTheFormattersInput) {
    for (const bool micro : {true, false}) {
        CTickList list;
        list.Update({0, 100, 200, {1e6, 0}, micro});  // 10 us steps
        wchar_t text[kTickLabelSize];
        // FormatLabel takes a value of the caller's choice but uses the step and micro sign of the
        // last Update, so Update has to come first.
        list.FormatLabel(30e-6, text);
        EXPECT_EQ(std::wstring(text), micro ? L"30 \u00B5s" : L"30 us");
        ASSERT_GE(list.Labels().size(), 3u);
        // Labels follow the walk, which starts a step below the range: -10 us, then 0, then 10 us
        // at index 2.
        EXPECT_EQ(std::wstring(list.Labels()[2].m_text), micro ? L"10 \u00B5s" : L"10 us");
    }
}

// Time is used when the mapped ends are finite and keep the order of the indices, including
// reversed or equal ends. With a rate of 1 and an origin of 1e20, 0 and 250 map to the same
// double, so distinct indices would close up and time is refused.
TEST(TickList, TimeIsChosenWhereTheMappingKeepsTheRangeAsItIs) {
    const struct {
        double min, max;
        CTimeMapping time;
        bool timed;
        const char* why;
    } cases[] = {
        {0, 100, {1000, 0}, true, "ordered"},
        {100, 0, {1000, 0}, true, "inverted as the indices are"},
        {5, 5, {1000, 0}, true, "closed as the indices are"},
        {0, 100, {0, 0}, false, "no rate"},
        {0, 100, {-1, 0}, false, "a negative rate"},
        {0, 100, {1e-310, 0}, false, "a time range that overflows"},
        {0, 250, {1, 1e20}, false, "a time range that rounding closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CTimeRange time = {};
        EXPECT_EQ(ChooseTime(c.min, c.max, c.time, time), c.timed);
    }
}

// Magnitudes below 1e-15 read as zero and 1e-15 itself does not, which hides what repeated
// additions leave near zero. Other values get six significant digits, with an exponent from 1e6
// upwards.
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
        // Filling the buffer first means a missing terminator shows up as trailing # characters
        // and not as a lucky match.
        std::wmemset(text, L'#', kTickLabelSize);
        const int length = FormatTickLabel(c.v, text);
        EXPECT_EQ(std::wstring(text), c.text);
        EXPECT_EQ(length, static_cast<int>(std::wcslen(c.text)));
    }
}

}  // namespace

namespace {

// Formats one time label and checks, for each caller, that the returned length is that of the
// text. The step picks the unit and the decimals, so it must be that of the axis.
std::wstring TimeLabel(double seconds, double step, bool micro = true) {
    wchar_t text[kTickLabelSize];
    const int n = FormatTimeLabel(seconds, step, text, micro);
    EXPECT_EQ(n, static_cast<int>(std::wcslen(text)));
    return text;
}

}  // namespace

// The unit follows the step and not the value, so the labels of one axis share it: 4 ms at a 2 ms
// step, but 500 us at a 100 us step reads 0.5 ms. Beyond the end prefixes the number grows or
// gains decimals instead, as in 5000 Gs and 0.02 ps.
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

// The values are tiny against even the smallest step, 1e-12, so they are taken for zero. The sign
// must go as well: -0.0 reads 0, not -0.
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

// Steps of 1 to 50 units need no decimals; from 100 the next prefix takes over with one, so 100 ps
// is 0.1 ns. The exponent stays within -12 and 9, which gives 1e-13 a decimal at pico. The sign of
// the step does not matter.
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
    // The step is taken from the time range, not from the indices, so that ticks fall on round
    // times even when the start, 0.25 s, is not a multiple of 20 ms.
    const double step = NiceStep(r.m_min, r.m_max);
    EXPECT_DOUBLE_EQ(step, 0.02);
    const CLocated got = Locate(0, 160, 160, true, 0, 0, 160, {1000, 0.25});
    std::vector<std::wstring> labels;
    for (const auto& m : got.major) labels.push_back(TimeLabel(m.first, step));
    const std::vector<std::wstring> expected = {L"260 ms", L"280 ms", L"300 ms", L"320 ms",
                                                L"340 ms", L"360 ms", L"380 ms", L"400 ms"};
    EXPECT_EQ(labels, expected);
    ASSERT_FALSE(got.major.empty());
    // 160 pixels over 0.16 s is one a millisecond, and 260 ms lies 10 ms after the start.
    EXPECT_EQ(got.major.front().second, 10);  // a pixel a millisecond

    // Negative times through zero: 2 MHz from t0 = -20 us over 78 indices, a 5 us step.
    const CTimeRange n = TimeRangeOf(0, 78, 2e6, -20e-6);
    const double fine = NiceStep(n.m_min, n.m_max);
    EXPECT_DOUBLE_EQ(fine, 5e-6);
    labels.clear();
    ForEachTick(n.m_min, n.m_max, fine, [&](double v) {
        // The half-step margin drops a tick at -25 us, below the range, yet keeps the one at -20
        // us should rounding put it slightly under the start.
        if (v >= n.m_min - fine / 2) labels.push_back(TimeLabel(v, fine, false));
    });
    const std::vector<std::wstring> through = {L"-20 us", L"-15 us", L"-10 us", L"-5 us",
                                               L"0",      L"5 us",   L"10 us",  L"15 us"};
    EXPECT_EQ(labels, through);
}

// In the first case 250 us over 200 pixels makes a 50 us step 40 pixels. A tick whose summed time
// falls a hair short would truncate to 39, so timed ticks are nudged before they become pixels.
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
        const double scale = LayOutTicks(r.m_min, r.m_max, c.length).m_scale;
        const double step = NiceStep(r.m_min, r.m_max);
        for (const auto& m : Locate(0, 250, c.length, true, 0, 0, c.length, {c.hz, c.t0}).major) {
            // Where the tick's exact time lies, in whole units of the step.
            const double steps = std::round((m.first - r.m_min) / step);
            EXPECT_EQ(m.second, static_cast<int>(std::floor(steps * step * scale + 0.5)))
                << m.first;
        }
    }
    EXPECT_EQ(TimeNudge(0.0), 0.0);
    // The nudge shrinks as its argument grows: here their product is 1e-6, far less than a pixel.
    EXPECT_DOUBLE_EQ(TimeNudge(1e6), 1e-12);
}

// 100 / 1e-310 and 1e308 / 0.1 both exceed the largest double. At a rate of 10 the ends are 1e307
// in size and so is their span, about 2e307, which still fits.
TEST(TimeLabels, AMappingThatOverflowsIsNotFinite) {
    EXPECT_FALSE(TimeRangeOf(0, 100, 1e-310, 0).m_finite);
    EXPECT_FALSE(TimeRangeOf(-1e308, 1e308, 0.1, 0).m_finite);
    EXPECT_TRUE(TimeRangeOf(-1e308, 1e308, 10, 0).m_finite);
}
