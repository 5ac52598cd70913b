/*
 * Checks a channel's ranges and its projection to pixels without a window. A fake host supplies
 * the range settings, CFedChannel lends samples to the model and runs AutoRange, and UpdatePoints
 * then maps them into a rectangle using the view limits that AutoRange or the test left behind.
 * Host settings therefore have to be in place before a feed, and view limits written by hand come
 * after it. Tables pin exact results, while the randomised tests use fixed seeds and compare the
 * model with bounds or with a reference worked out in the test itself.
 */
#include "scope/core/channel_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "fake_host.h"
#include "scope/core/scale.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A channel fed the way the container feeds it: samples borrowed, room for their points.
struct CFedChannel : COscilloscopeChannelModel {
    // The host is set after InitDefaults, which clears m_host; the other way round AutoRange would
    // find no host and change nothing.
    explicit CFedChannel(CFakeHost& host) {
        InitDefaults();
        m_host = &host;
    }
    void Feed(const std::vector<double>& samples, std::uint32_t firstIndex = 0) {
        // The samples are copied because callers pass temporaries, and the model keeps only a
        // pointer. That pointer is taken again after every copy, since the assignment may move the
        // buffer.
        m_samples = samples;
        m_firstIndex = firstIndex;
        m_values = m_samples.data();
        m_count = static_cast<std::uint32_t>(m_samples.size());
        // One point for each sample, left unset until UpdatePoints fills it, so a test must call
        // that before it reads m_points.
        m_points.reset(new POINT[m_count]);
        // AutoRange comes last because it reads the samples and the count set above. Tests that
        // look at x coordinates set m_xMin and m_xMax themselves.
        AutoRange();
    }
    std::vector<double> m_samples;
};

// A channel's data range and Y view range.
struct Ranges {
    double dataMin, dataMax, yMin, yMax;

    // The comparison is exact, with no tolerance, and a NaN bound never equals anything, so a
    // range that has turned NaN fails even against itself.
    bool operator==(const Ranges& o) const {
        return dataMin == o.dataMin && dataMax == o.dataMax && yMin == o.yMin && yMax == o.yMax;
    }
    // GoogleTest prints the two sides of a failed EXPECT_EQ through this operator. Seventeen
    // significant digits tell any two different doubles apart, and the stream's own precision is
    // put back afterwards.
    friend std::ostream& operator<<(std::ostream& os, const Ranges& r) {
        const auto precision = os.precision(17);  // equal only to the last bit
        os << "data " << r.dataMin << " .. " << r.dataMax << ", view " << r.yMin << " .. "
           << r.yMax;
        os.precision(precision);
        return os;
    }
};

Ranges RangesOf(const COscilloscopeChannelModel& ch) {
    return {ch.m_dataMin, ch.m_dataMax, ch.m_yMin, ch.m_yMax};
}

void ExpectRanges(const COscilloscopeChannelModel& ch, const Ranges& want) {
    EXPECT_EQ(RangesOf(ch), want);
}

TEST(ChannelModel, InitDefaultsWritesEveryDefaultAndNothingElse) {
    CFakeHost host;
    COscilloscopeChannelModel ch;
    const double samples[] = {1, 2};
    // The fields get values unlike their defaults first, so that one InitDefaults forgets to write
    // shows up below.
    ch.m_xMin = ch.m_xMax = ch.m_dataMin = ch.m_dataMax = ch.m_yMin = ch.m_yMax = 7;
    ch.m_xScale = ch.m_yScale = 3;
    ch.m_firstIndex = 9;
    ch.m_values = samples;
    ch.m_points.reset(new POINT[2]);
    ch.m_count = 2;
    ch.m_backColor = ch.m_lineColor = ch.m_gridColor = ch.m_markerColor = 0x123456;
    ch.m_selecting = true;
    ch.m_selStart = {5, 6};
    ch.m_selEnd = {7, 8};
    ch.m_host = &host;

    ch.InitDefaults();

    EXPECT_EQ(ch.m_xMin, 0.0);
    EXPECT_EQ(ch.m_xMax, 1.0);
    ExpectRanges(ch, {0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(ch.m_firstIndex, 0u);
    EXPECT_EQ(ch.m_values, nullptr);
    EXPECT_EQ(ch.m_points, nullptr);
    EXPECT_EQ(ch.m_count, 0u);
    EXPECT_EQ(ch.m_backColor, 0x000000u);
    EXPECT_EQ(ch.m_lineColor, 0xFFFFFFu);
    EXPECT_EQ(ch.m_gridColor, 0x808080u);
    // A COLORREF holds blue, green and red from the high byte down, so 0x00FFFF is yellow.
    EXPECT_EQ(ch.m_markerColor, 0x00FFFFu);
    EXPECT_FALSE(ch.m_selecting);
    EXPECT_EQ(ch.m_host, nullptr);
    // Not defaults: the scales and the selection corners are left as they were.
    EXPECT_EQ(ch.m_xScale, 3);
    EXPECT_EQ(ch.m_yScale, 3);
    EXPECT_EQ(ch.m_selStart.x, 5);
    EXPECT_EQ(ch.m_selEnd.y, 8);
}

// The margin is a nice step over the samples' own span, divided by the divisor, and goes on both
// ends of the data range. Samples 5 to 6 give 0.1; joined with an earlier 0 to 1 the data range is
// 0 to 6, so the view is -0.1 to 6.1.
TEST(ChannelModel, AutoRangeWorkedCases) {
    struct Case {
        const char* why;
        std::vector<double> samples;
        bool reset, marginEnabled;
        double divisor;
        // A lone 0.5 drops the earlier range and is widened by 1e-15 each way. At 1e6 neighbouring
        // doubles lie about 1e-10 apart, so the same widening is lost: the data range stays empty
        // there and only the margin of 2 opens the view.
        Ranges before, want;
    } const cases[] = {
        {"one sample: reset, widened, margin NiceStep = 2",
         {0.5},
         false,
         true,
         1.0,
         {0, 1, 0, 1},
         {0.5 - 1e-15, 0.5 + 1e-15, 0.5 - 1e-15 - 2.0, 0.5 + 1e-15 + 2.0}},
        {"one sample, divisor 2: margin 1",
         {0.5},
         false,
         true,
         2.0,
         {0, 1, 0, 1},
         {0.5 - 1e-15, 0.5 + 1e-15, 0.5 - 1e-15 - 1.0, 0.5 + 1e-15 + 1.0}},
        {"the defaults take part in the union",
         {5, 6, 5.5},
         false,
         true,
         1.0,
         {0, 1, 0, 1},
         {0, 6, -0.1, 6.1}},
        {"reset: the current samples alone",
         {5, 6, 5.5},
         true,
         true,
         1.0,
         {0, 1, 0, 1},
         {5, 6, 4.9, 6.1}},
        {"the data range never shrinks; the margin follows the samples",
         {0, 0.1, 0.2, 0.3},
         false,
         true,
         1.0,
         {-1, 1, -1, 1},
         {-1, 1, -1.05, 1.05}},
        {"margin disabled: the view is the data range",
         {5, 6, 5.5},
         false,
         false,
         1.0,
         {0, 1, 0, 1},
         {0, 6, 0, 6}},
        {"a flat series above 16 still opens by the margin",
         {1e6, 1e6},
         true,
         true,
         1.0,
         {0, 1, 0, 1},
         {1e6, 1e6, 1e6 - 2.0, 1e6 + 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CFakeHost host;
        host.m_rangeReset = c.reset;
        host.m_marginEnabled = c.marginEnabled;
        host.m_marginDivisor = c.divisor;
        CFedChannel ch(host);
        // The earlier range is written between construction and the feed: the constructor would
        // overwrite it with the defaults, and the feed is what joins it with the samples or drops
        // it.
        ch.m_dataMin = c.before.dataMin;
        ch.m_dataMax = c.before.dataMax;
        ch.m_yMin = c.before.yMin;
        ch.m_yMax = c.before.yMax;
        ch.Feed(c.samples);
        ExpectRanges(ch, c.want);
    }
}

TEST(ChannelModel, AutoRangeAsksTheHostOnlyWhatItNeeds) {
    struct Case {
        const char* why;
        bool marginEnabled;
        std::vector<double> samples;
        // One letter for each question put to the host, in order: R for the range reset, M for the
        // margin switch, D for the divisor.
        const char* queries;
    } const cases[] = {
        {"reset, then margin, then divisor", true, {1, 2}, "RMD"},
        {"no divisor without a margin", false, {1, 2}, "RM"},
        {"reset is asked before the count of one is tested", true, {1}, "RMD"},
        {"no usable sample: nothing after the reset query", true, {kNaN, kInf}, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CFakeHost host;
        host.m_marginEnabled = c.marginEnabled;
        CFedChannel ch(host);
        ch.Feed(c.samples);
        EXPECT_EQ(host.m_queries, c.queries);
    }
}

TEST(ChannelModel, AutoRangeWithoutSamplesOrHostChangesNothing) {
    CFakeHost host;
    CFedChannel ch(host);
    // A view limit unlike the default, so that falling back to the defaults would be noticed as
    // well as a range computed from samples.
    ch.m_yMin = -3;
    const Ranges before = RangesOf(ch);

    ch.m_count = 5;  // a count without a buffer
    ch.AutoRange();
    ExpectRanges(ch, before);

    const double samples[] = {10, 20};
    ch.m_values = samples;
    ch.m_count = 0;
    ch.AutoRange();
    ExpectRanges(ch, before);
    // Without a buffer or with a count of zero, AutoRange returns before it asks the host
    // anything.
    EXPECT_EQ(host.m_queries, "");

    // Samples and count are now usable, so the missing host alone must stop the call.
    ch.m_count = 2;
    ch.m_host = nullptr;
    ch.AutoRange();
    ExpectRanges(ch, before);
}

TEST(ChannelModel, AutoRangeIgnoresSamplesThatAreNotFinite) {
    struct Case {
        const char* why;
        // The second list holds finite samples that must give the same ranges as the first. A lone
        // 4 is matched by 4 twice, whose lowest and highest value are both 4.
        std::vector<double> samples, same;
    } const cases[] = {
        {"a NaN first sample", {kNaN, 3, 2}, {3, 2}},
        {"NaN and infinities between", {3, kInf, kNaN, -kInf, 2}, {3, 2}},
        {"a single usable sample among others resets like a count of one", {kNaN, 4}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CFakeHost host;
        host.m_rangeReset = true;
        CFedChannel ch(host), reference(host);
        ch.Feed(c.samples);
        reference.Feed(c.same);
        ExpectRanges(ch, RangesOf(reference));
    }

    CFakeHost host;
    CFedChannel ch(host);
    ch.Feed({2, 3});
    const Ranges before = RangesOf(ch);
    // The host asks for a reset here, yet the range of 2 and 3 has to survive, because there is
    // nothing to replace it with.
    ch.Feed({kNaN, kInf, -kInf});
    ExpectRanges(ch, before);  // no usable sample: nothing changes
}

TEST(ChannelModel, MarginDivisorThatIsNotPositiveAndFiniteGivesNoMargin) {
    // Dividing by these would give an infinite, NaN, negative or zero margin. The expected view is
    // just the default 0 to 1 joined with 5 to 6; a divisor of 1 would have made it -0.1 to 6.1.
    for (double divisor : {0.0, -0.0, -2.0, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(testing::Message() << "divisor " << divisor);
        CFakeHost host;
        host.m_marginDivisor = divisor;
        CFedChannel ch(host);
        ch.Feed({5, 6});
        ExpectRanges(ch, {0, 6, 0, 6});
    }
}

TEST(ChannelModel, RangesStayFiniteAndNonEmpty) {
    struct Case {
        const char* why;
        std::vector<double> samples;
        bool marginEnabled;
        // The divisor steers the margin to its extremes: 1e300 makes it far too small to move 1e6,
        // while 0.1 makes it ten times the step, enough to push DBL_MAX over the top. The span
        // from -1e308 to 1e308 is 2e308, already more than a double can hold.
        double divisor;
    } const cases[] = {
        {"flat above 16, margin disabled", {1e6, 1e6, 1e6}, false, 1.0},
        {"flat at -16.5, margin disabled", {-16.5}, false, 1.0},
        {"flat at the largest double", {DBL_MAX, DBL_MAX}, false, 1.0},
        {"flat at the lowest double", {-DBL_MAX}, false, 1.0},
        {"flat, margin too small to move the ends", {1e6}, true, 1e300},
        {"a span that overflows: the margin would be infinite", {-1e308, 1e308}, true, 1.0},
        {"the margin pushes past the largest double", {DBL_MAX, DBL_MAX / 2}, true, 0.1},
    };
    const Ranges notFinite[] = {{kNaN, kNaN, kNaN, kNaN}, {-kInf, kInf, -kInf, kInf}};
    for (const Case& c : cases) {
        // Round 0 resets to the samples alone; rounds 1 and 2 keep the earlier range, first all
        // NaN and then infinite, which a plain union would carry into the result.
        for (int before = 0; before < 3; ++before) {
            SCOPED_TRACE(testing::Message() << c.why << ", earlier range " << before);
            CFakeHost host;
            host.m_rangeReset = before == 0;
            host.m_marginEnabled = c.marginEnabled;
            host.m_marginDivisor = c.divisor;
            CFedChannel ch(host);
            if (before > 0) {  // a range written directly, as a zoom of a hidden channel may leave
                const Ranges& r = notFinite[before - 1];
                ch.m_dataMin = r.dataMin;
                ch.m_dataMax = r.dataMax;
            }
            ch.Feed(c.samples);
            for (double bound : {ch.m_dataMin, ch.m_dataMax, ch.m_yMin, ch.m_yMax})
                EXPECT_TRUE(std::isfinite(bound)) << bound;
            // Both ranges must be strictly open, since the scale is the strip's size divided by
            // the view's span and an empty span would divide by zero.
            EXPECT_LT(ch.m_dataMin, ch.m_dataMax);
            EXPECT_LT(ch.m_yMin, ch.m_yMax);
            // The view may be wider than the data range but never cuts into it, and the data range
            // in turn holds every sample.
            EXPECT_LE(ch.m_yMin, ch.m_dataMin);
            EXPECT_GE(ch.m_yMax, ch.m_dataMax);
            for (double v : c.samples) {
                EXPECT_LE(ch.m_dataMin, v);
                EXPECT_GE(ch.m_dataMax, v);
            }
            ch.UpdatePoints(RECT{0, 0, 100, 50});
            EXPECT_TRUE(std::isfinite(ch.m_yScale));
        }
    }
}

TEST(ChannelModel, UpdatePointsSetsScalesAlsoWithoutPoints) {
    COscilloscopeChannelModel ch;
    ch.InitDefaults();
    // The default view is 0 to 1 on both axes, so pixels per unit equal the width and the height.
    ch.UpdatePoints(RECT{0, 0, 200, 100});
    EXPECT_EQ(ch.m_xScale, 200);
    EXPECT_EQ(ch.m_yScale, 100);

    // Samples without a points array, or a count without samples: scales only.
    const double samples[] = {0.5};
    ch.m_values = samples;
    ch.m_count = 1;
    ch.UpdatePoints(RECT{0, 0, 50, 20});
    EXPECT_EQ(ch.m_xScale, 50);
    EXPECT_EQ(ch.m_points, nullptr);

    ch.m_values = nullptr;
    ch.m_count = 5;
    // The -7 marks a point that must not be written: with a count but no samples, UpdatePoints may
    // not touch the array.
    ch.m_points.reset(new POINT[5]{{-7, -7}, {}, {}, {}, {}});
    ch.UpdatePoints(RECT{0, 0, 90, 20});
    EXPECT_EQ(ch.m_xScale, 90);
    EXPECT_EQ(ch.m_points[0].x, -7);
}

TEST(ChannelModel, UpdatePointsProjectsOverTheWholeClientRectangle) {
    CFakeHost host;
    CFedChannel ch(host);
    // The first sample has position 10, which is also where the view starts, so it lands on the
    // left edge.
    ch.Feed({0, 0.5, 1, -0.005}, 10);
    ch.m_xMin = 10;
    ch.m_xMax = 19;
    // SetYRange has to follow Feed, whose AutoRange would otherwise replace the range.
    ch.SetYRange(0, 1);
    ch.UpdatePoints(RECT{0, 0, 90, 100});
    EXPECT_EQ(ch.m_xScale, 10);
    EXPECT_EQ(ch.m_yScale, 100);
    // Nine positions over 90 pixels make 10 pixels a sample. A row is 100 - 1 less the scaled
    // value with its fraction dropped: 0.5 gives 99 - 50 = 49, 1 gives -1, and -0.005 scales to
    // -0.5, which drops to 0 and stays on row 99.
    const POINT want[] = {{0, 99}, {10, 49}, {20, -1}, {30, 99}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ch.m_points[i].x, want[i].x);
        EXPECT_EQ(ch.m_points[i].y, want[i].y);
    }

    // The last sample position lands on the right edge, one past the last column; the
    // rectangle's left edge is the origin.
    ch.Feed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10);
    ch.m_xMin = 10;
    ch.m_xMax = 19;
    ch.UpdatePoints(RECT{5, 0, 95, 100});
    EXPECT_EQ(ch.m_points[0].x, 5);
    EXPECT_EQ(ch.m_points[9].x, 95);
}

// Positions past 2^32 continue the view instead of wrapping to its left, with or without the
// column cache (an origin beyond 2^30 projects without it).
TEST(ChannelModel, SamplePositionsCountOnPastTheWrap) {
    for (const int left : {0, 1 << 30}) {
        SCOPED_TRACE(left);
        CFakeHost host;
        CFedChannel ch(host);
        // 0xFFFFFFFD is 4294967293, so the fourth sample sits exactly at 2^32. Ten pixels over
        // five positions make 2 a sample: that one belongs at left + 6, whereas a 32-bit sum would
        // wrap to 0 and throw it far to the left.
        ch.Feed({0, 0, 0, 0, 0, 0}, 0xFFFFFFFDu);
        ch.m_xMin = 4294967293.0;
        ch.m_xMax = 4294967298.0;  // 2^32 + 2
        ch.UpdatePoints(RECT{left, 0, left + 10, 10});
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ch.m_points[i].x, left + 2 * i) << i;
    }
}

TEST(ChannelModel, SetYRangeSetsDataAndViewWithoutMargin) {
    CFakeHost host;
    CFedChannel ch(host);
    ch.Feed({0.25});
    // The new range does not hold the sample 0.25: SetYRange replaces the ranges and joins
    // nothing.
    ch.SetYRange(2, 3);
    ch.UpdatePoints(RECT{0, 0, 10, 100});
    ExpectRanges(ch, {2, 3, 2, 3});
    EXPECT_EQ(ch.m_yScale, 100);
}

TEST(ChannelModel, DeepZoomKeepsCoordinatesWithinGdiRange) {
    CFakeHost host;
    CFedChannel ch(host);
    ch.Feed({-1e12, 0.5, 1e12});
    ch.m_xMin = 1;
    // The view is 2^-52 wide, so the scale is about 1.35e18 pixels a unit. The samples one
    // position to either side would land far beyond a 32-bit coordinate and have to be clamped.
    ch.m_xMax = std::nextafter(1.0, 2.0);  // a view one double wide
    ch.SetYRange(0.5, std::nextafter(0.5, 1.0));
    ch.UpdatePoints(RECT{0, 0, 300, 120});
    const int limit = static_cast<int>(kPixelLimit);
    EXPECT_EQ(ch.m_points[0].x, -limit);
    EXPECT_EQ(ch.m_points[1].x, 0);
    EXPECT_EQ(ch.m_points[2].x, limit);
    // The clamp applies to the scaled offset before the origin is added, so the row goes past the
    // limit by the strip's height less one.
    EXPECT_EQ(ch.m_points[0].y, 120 + limit - 1);
    EXPECT_EQ(ch.m_points[1].y, 119);
    EXPECT_EQ(ch.m_points[2].y, 120 - limit - 1);
}

TEST(ChannelModel, EverySampleOfAFeedLandsInsideTheStrip) {
    std::mt19937 random(99);
    std::uniform_real_distribution<double> offset(-1e3, 1e3);
    std::uniform_real_distribution<double> spread(1e-6, 1e6);
    CFakeHost host;
    host.m_rangeReset = true;
    for (int round = 0; round < 200; ++round) {
        host.m_marginEnabled = round % 2 == 0;
        const double centre = offset(random), width = spread(random);
        std::uniform_real_distribution<double> sample(centre - width, centre + width);
        // Feeds run from 1 to 996 samples, short enough for the view of 999 positions set below,
        // so no sample falls outside it sideways.
        std::vector<double> samples(1 + round * 5);
        for (double& v : samples) v = sample(random);
        CFedChannel ch(host);
        ch.Feed(samples, 1000u * round);
        ch.m_xMin = 1000.0 * round;
        ch.m_xMax = ch.m_xMin + 999;
        // Strips grow from 1 by 1 to 200 by 100 pixels, so the bounds are also tried on a single
        // row and a single column.
        const RECT client{0, 0, 1 + round, 1 + round / 2};
        ch.UpdatePoints(client);
        for (std::uint32_t i = 0; i < ch.m_count; ++i) {
            // The view's top end maps one row above the strip.
            ASSERT_GE(ch.m_points[i].y, client.top - 1) << round << " " << i;
            ASSERT_LE(ch.m_points[i].y, client.bottom - 1) << round << " " << i;
            ASSERT_GE(ch.m_points[i].x, client.left);
            ASSERT_LE(ch.m_points[i].x, client.right);
        }
    }
}

// Every point is ValueToPixel of its sample (kNoPoint for one that is not finite), whatever
// happened before: feeds that scroll by whole samples (the x coordinates are then reused),
// resizes, zooms to fractional ranges, index wrap-around, huge origins, and samples that are
// not finite or lie far outside the view.
TEST(ChannelModel, ProjectionMatchesValueToPixelAcrossFeedsAndZooms) {
    std::mt19937 random(2024);
    const double specials[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, -0.0, 1e-300};
    CFakeHost host;
    CFedChannel ch(host);
    std::uint32_t firstIndex = 100;
    RECT client{0, 0, 300, 120};
    for (int step = 0; step < 3000; ++step) {
        // Half of the draws feed samples and the other five change the view, the strip or the next
        // index. One channel lives through all the steps, so anything it reuses from an earlier
        // projection must still be right after each change.
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        if (action <= 4 || ch.m_count == 0) {  // a feed, scrolled by one sample
            std::vector<double> samples(std::uniform_int_distribution<int>(1, 37)(random));
            for (double& v : samples) {
                v = std::uniform_real_distribution<double>(-5, 5)(random);
                if (random() % 16 == 0) v = specials[random() % std::size(specials)];
            }
            ++firstIndex;
            ch.Feed(samples, firstIndex);
            // The view starts at the feed's first sample and spans 40 positions, enough for the
            // longest feed of 37.
            ch.m_xMin = firstIndex;
            ch.m_xMax = firstIndex + 40.0;
        } else if (action == 5) {  // the view moves by whole samples, the strip moves, or resizes
            const int shift = std::uniform_int_distribution<int>(-3, 3)(random);
            const int left = std::uniform_int_distribution<int>(-20, 20)(random);
            const unsigned kind = random() % 3;
            if (kind == 0) {
                ch.m_xMin += shift;
                ch.m_xMax += shift;
            } else if (kind == 1) {
                // The right edge moves first because it needs the old left edge; swapped, the
                // shift would come out as zero and the strip would change its width.
                client.right += left - client.left;
                client.left = left;
            } else {
                // Width and height may both come out as 0, so empty rectangles are projected too.
                client.right = client.left + std::uniform_int_distribution<int>(0, 700)(random);
                client.bottom = std::uniform_int_distribution<int>(0, 300)(random);
            }
        } else if (action == 6) {  // a zoom to fractional ranges
            ch.m_xMin += std::uniform_real_distribution<double>(-3, 3)(random);
            ch.m_xMax = ch.m_xMin + std::uniform_real_distribution<double>(1e-9, 50)(random);
            // The lower limit is -0.3 and the upper at least -0.2, so the Y view never closes or
            // turns over.
            ch.SetYRange(-0.3, std::uniform_real_distribution<double>(-0.2, 9)(random));
        } else if (action == 7) {  // indices about to wrap
            // This takes effect at the next feed, which adds one first. The feed then either runs
            // across 2^32 or, if the index was the very last one, starts again from 0.
            firstIndex = 0xFFFFFFFFu - static_cast<std::uint32_t>(random() % 40);
        } else if (action == 8) {  // an origin far from zero
            // The origin lies up to 8 pixels beyond 2^30 on either side of zero, and the bottom is
            // sometimes the largest int, so sums near the ends of the 32-bit range are exercised.
            client.left = (random() % 2 ? 1 : -1) * ((1 << 30) + static_cast<int>(random() % 9));
            client.right = client.left + 200;
            client.bottom = random() % 2 ? INT32_MAX : 120;
        } else {
            client = RECT{0, 0, 300, 120};
        }
        ch.UpdatePoints(client);
        // A narrow strip reduces the points per column: they are compared after the same
        // reduction of the points of every sample.
        std::vector<POINT> want(ch.m_count);
        // The reference uses the scales UpdatePoints has just stored, so this checks the mapping
        // of samples to points and not the scales themselves.
        for (std::uint32_t i = 0; i < ch.m_count; ++i) {
            if (!std::isfinite(ch.m_values[i])) {  // no point, the trace breaks there
                want[i] = kNoPoint;
                continue;
            }
            const double x = static_cast<double>(ch.m_firstIndex) + i;  // on past 2^32
            want[i] = {ValueToPixel(x, ch.m_xMin, ch.m_xScale, true, client.left),
                       ValueToPixel(ch.m_values[i], ch.m_yMin, ch.m_yScale, false, client.bottom)};
        }
        ASSERT_EQ(ch.m_decimated, IsDecimated(ch.m_count, client)) << "step " << step;
        // DecimatePoints reduces the array in place and returns how many points remain; the rest
        // is cut off so that the sizes can be compared.
        if (ch.m_decimated) want.resize(DecimatePoints(want.data(), ch.m_count));
        ASSERT_EQ(ch.PointCount(), want.size()) << "step " << step;
        for (std::uint32_t i = 0; i < ch.PointCount(); ++i) {
            ASSERT_EQ(ch.m_points[i].x, want[i].x) << "step " << step << " point " << i;
            ASSERT_EQ(ch.m_points[i].y, want[i].y)
                << "step " << step << " point " << i << " value " << ch.m_values[i];
        }
    }
}

// The data range of a feed is that of its finite samples, wherever in the buffer the others lie.
TEST(ChannelModel, AutoRangeSeesEveryFiniteSampleAndNoOther) {
    std::mt19937 random(7);
    const double specials[] = {kNaN, kInf, -kInf};
    CFakeHost host;
    host.m_rangeReset = true;
    for (int round = 0; round < 2000; ++round) {
        // The length is 0 to 40, so an empty feed is among the cases.
        std::vector<double> samples(random() % 41);
        for (double& v : samples) {
            v = std::uniform_real_distribution<double>(-1e6, 1e6)(random);
            if (random() % 8 == 0) v = specials[random() % 3];
        }
        // The limits start crossed over. The first finite sample sets both, and if they are still
        // crossed after the loop there was none.
        double lo = kInf, hi = -kInf;
        for (double v : samples) {
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // A new channel each round starts from the default range of 0 to 1, which is what a feed
        // without finite samples must leave behind.
        CFedChannel ch(host);
        ch.Feed(samples);
        if (lo > hi) {  // no finite sample: nothing changed
            ExpectRanges(ch, {0, 1, 0, 1});
            continue;
        }
        // A single finite sample leaves lo equal to hi, a range the model widens, so the expected
        // limits go through the same function before the exact comparison.
        WidenRange(lo, hi);
        ASSERT_EQ(ch.m_dataMin, lo) << round;
        ASSERT_EQ(ch.m_dataMax, hi) << round;
    }
}

// Samples that are not finite get no point, so the trace breaks around them; extreme finite
// samples still give a finite scale, a view that holds them, points inside the strip and ticks.
TEST(ChannelModel, NonFiniteAndExtremeSamplesProjectSoundly) {
    struct Case {
        const char* why;
        std::vector<double> samples;
        // Samples that are not finite split the trace and count in no run: 0.1, 0.5, NaN, 0.7, 0.2
        // gives runs of 2 and 2, and a lone sample between two gaps is a run of 1.
        std::vector<std::size_t> runs;  // lengths of the runs of points the trace is drawn from
    } const cases[] = {
        {"NaN in the middle", {0.1, 0.5, kNaN, 0.7, 0.2}, {2, 2}},
        {"NaN at the start", {kNaN, 1, 2, 3, 2.5}, {4}},
        {"NaN at the end", {1, 2, 3, 2.5, kNaN}, {4}},
        {"all NaN", {kNaN, kNaN, kNaN, kNaN, kNaN}, {}},
        {"infinities", {1, kInf, 2, -kInf, 3}, {1, 1, 1}},
        {"alternating", {1, kNaN, 2, kNaN, 3, kNaN}, {1, 1, 1}},
        {"+-1e308 among small values", {0.5, 1e308, -1, -1e308, 2}, {5}},
        {"+-DBL_MAX among small values", {1, DBL_MAX, -2, -DBL_MAX, 0}, {5}},
        {"DBL_MAX among small values", {0, 3, DBL_MAX, 1}, {4}},
        {"-DBL_MAX among small values", {0, -DBL_MAX, 3, 1}, {4}},
        {"flat at DBL_MAX", {DBL_MAX, DBL_MAX, DBL_MAX}, {3}},
        {"flat at -DBL_MAX", {-DBL_MAX, -DBL_MAX, -DBL_MAX}, {3}},
        {"extremes around a NaN", {1e308, kNaN, -1e308, kInf, DBL_MAX}, {1, 1, 1}},
    };
    // The second strip's origin is too far out for the column cache: the plain projection.
    const RECT clients[] = {{0, 0, 50, 40}, {1 << 30, 0, (1 << 30) + 50, 40}};
    for (const Case& c : cases) {
        for (const bool margin : {true, false}) {
            for (const RECT& client : clients) {
                SCOPED_TRACE(testing::Message() << c.why << (margin ? ", margin" : ", no margin")
                                                << ", left " << client.left);
                CFakeHost host;
                host.m_rangeReset = true;
                host.m_marginEnabled = margin;
                CFedChannel ch(host);
                ch.Feed(c.samples);
                ch.m_xMin = 0;
                // The view is as many positions wide as there are samples, one more than the last
                // index, so the last point stays left of the right edge.
                ch.m_xMax = static_cast<double>(c.samples.size());
                ch.UpdatePoints(client);
                EXPECT_TRUE(std::isfinite(ch.m_yScale));
                // From -DBL_MAX to DBL_MAX the plain difference overflows to infinity, and
                // dividing the height by that would give a scale of 0 with every sample on one
                // row.
                EXPECT_GT(ch.m_yScale, 0);

                // Without a margin the view's top end maps one row above the strip, as always.
                const int top = margin ? client.top : client.top - 1;
                for (std::uint32_t i = 0; i < ch.m_count; ++i) {
                    const double v = c.samples[i];
                    SCOPED_TRACE(testing::Message() << "sample " << i << " = " << v);
                    // Point i can be read as sample i only while the points are not reduced, which
                    // holds for at most six samples over 50 columns.
                    const POINT p = ch.m_points[i];
                    if (!std::isfinite(v)) {
                        EXPECT_TRUE(IsNoPoint(p));
                        continue;
                    }
                    EXPECT_FALSE(IsNoPoint(p));
                    EXPECT_LE(ch.m_yMin, v);
                    EXPECT_GE(ch.m_yMax, v);
                    EXPECT_GE(p.y, top);
                    EXPECT_LE(p.y, client.bottom - 1);
                    // The division is between integers and drops the fraction as the projection
                    // does: with four samples the second lies at 50 / 4 = 12.
                    EXPECT_EQ(p.x, client.left + static_cast<int>(50 * i / c.samples.size()));
                }
                std::vector<std::size_t> runs;
                ForEachPointRun(ch.m_points.get(), ch.m_count,
                                [&](const POINT*, std::size_t n) { runs.push_back(n); });
                EXPECT_EQ(runs, c.runs);

                // The value axis and the grid walk the same view: some ticks fall inside it.
                int inside = 0;
                // A step too small to move such large values, or one that overflowed, would leave
                // the axis without a tick; one visible tick is enough here.
                ForEachTick(ch.m_yMin, ch.m_yMax, NiceStep(ch.m_yMin, ch.m_yMax), [&](double g) {
                    const int y = ValueToPixel(g, ch.m_yMin, ch.m_yScale, false, client.bottom);
                    inside += y >= client.top && y < client.bottom;
                });
                EXPECT_GE(inside, 1);
            }
        }
    }
}

// No finite view rises above the largest double: a sample there lands on the top row, where
// the view's top end would map one row above the strip; the lowest double on the bottom row.
TEST(ChannelModel, SamplesAtTheEndsOfTheDoublesStayInsideTheStrip) {
    CFakeHost host;
    host.m_rangeReset = true;
    CFedChannel ch(host);
    // A flat series at the largest double cannot be opened upwards, so the view has to grow
    // downwards and its top end is the sample itself.
    ch.Feed({DBL_MAX, DBL_MAX});
    EXPECT_EQ(ch.m_yMax, DBL_MAX);
    ch.UpdatePoints(RECT{0, 0, 10, 40});
    EXPECT_EQ(ch.m_points[0].y, 0);
    ch.Feed({0, DBL_MAX});
    ch.UpdatePoints(RECT{0, 0, 10, 40});
    EXPECT_EQ(ch.m_points[1].y, 0);
    // The mirror case: the view's bottom end is the sample, and the lowest row of a strip 40 high
    // is 39.
    ch.Feed({-DBL_MAX, -DBL_MAX});
    EXPECT_EQ(ch.m_yMin, -DBL_MAX);
    ch.UpdatePoints(RECT{0, 0, 10, 40});
    EXPECT_EQ(ch.m_points[0].y, 39);
}

}  // namespace
