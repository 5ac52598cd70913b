// The reduction of a channel's points to a few per pixel column when it has many more samples
// than columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "scope/core/channel_model.h"
#include "scope/core/projection.h"

// Both operators sit in the global namespace beside POINT, where argument-dependent lookup finds
// them from inside std::vector's comparison and gtest's printing. In the unnamed namespace below,
// that lookup would miss them.
inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
inline std::ostream& operator<<(std::ostream& os, const POINT& p) {
    if (IsNoPoint(p)) return os << "(none)";
    return os << "(" << p.x << "," << p.y << ")";
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr POINT kNo = kNoPoint;

// Takes the points by value because DecimatePoints writes the kept ones over the front of the
// array it is given and returns their number; the caller's input stays intact for the failure
// message and other uses.
std::vector<POINT> Decimated(std::vector<POINT> points) {
    points.resize(DecimatePoints(points.data(), static_cast<std::uint32_t>(points.size())));
    return points;
}

TEST(Decimation, ColumnsKeepFirstExtremesInOrderAndLast) {
    struct Case {
        const char* name;
        std::vector<POINT> in, out;
    };
    // Each column part gives its first point, its two extremes in sample order and its last: y of
    // 5, 6, 1, 3, 9, 7, 4 gives 5, 1, 9, 4. If the line ends on the later extreme after leaving
    // it, the first differing point stays too: 5, 1, 9, 6, 9, 9 gives 5, 1, 9, 6, 9. When the next
    // column follows without a break, that 6 is dropped.
    const Case cases[] = {
        {"lowest before highest",
         {{0, 5}, {0, 9}, {0, 1}, {0, 4}},
         {{0, 5}, {0, 9}, {0, 1}, {0, 4}}},
        {"highest before lowest",
         {{0, 5}, {0, 1}, {0, 9}, {0, 4}},
         {{0, 5}, {0, 1}, {0, 9}, {0, 4}}},
        {"inner points dropped",
         {{0, 5}, {0, 6}, {0, 1}, {0, 3}, {0, 9}, {0, 7}, {0, 4}},
         {{0, 5}, {0, 1}, {0, 9}, {0, 4}}},
        {"ties keep the first of equals",
         {{0, 5}, {0, 1}, {0, 9}, {0, 1}, {0, 9}, {0, 4}},
         {{0, 5}, {0, 1}, {0, 9}, {0, 4}}},
        {"first and last are the extremes", {{0, 1}, {0, 5}, {0, 3}, {0, 9}}, {{0, 1}, {0, 9}}},
        {"last equal to an extreme stays",
         {{0, 5}, {0, 9}, {0, 2}, {0, 9}},
         {{0, 5}, {0, 9}, {0, 2}, {0, 9}}},
        // A line leaves out its final pixel: one that comes back to it after leaving shows it.
        {"line ends back on the later extreme",
         {{0, 5}, {0, 1}, {0, 9}, {0, 6}, {0, 9}, {0, 9}},
         {{0, 5}, {0, 1}, {0, 9}, {0, 6}, {0, 9}}},
        {"line ends on the later extreme it never left",
         {{0, 5}, {0, 1}, {0, 9}, {0, 9}},
         {{0, 5}, {0, 1}, {0, 9}}},
        {"line goes on from the later extreme",
         {{0, 5}, {0, 1}, {0, 9}, {0, 6}, {0, 9}, {1, 9}},
         {{0, 5}, {0, 1}, {0, 9}, {1, 9}}},
        {"break after the later extreme",
         {{0, 5}, {0, 9}, {0, 7}, {0, 9}, kNo, {0, 2}},
         {{0, 5}, {0, 9}, {0, 7}, {0, 9}, kNo, {0, 2}}},
        {"flat column is one point", {{3, 7}, {3, 7}, {3, 7}, {3, 7}, {3, 7}}, {{3, 7}}},
        {"a column with one sample",
         {{0, 5}, {1, 2}, {2, 8}, {2, 0}, {2, 8}, {2, 6}},
         {{0, 5}, {1, 2}, {2, 8}, {2, 0}, {2, 6}}},
        {"columns apart",
         {{0, 5}, {0, 6}, {0, 5}, {0, 4}, {0, 5}, {1, 5}, {1, 0}, {1, 5}},
         {{0, 5}, {0, 6}, {0, 4}, {0, 5}, {1, 5}, {1, 0}, {1, 5}}},
        {"x from right to left",
         {{9, 1}, {9, 3}, {9, 2}, {8, 0}, {8, 5}, {8, 4}, {8, 1}},
         {{9, 1}, {9, 3}, {9, 2}, {8, 0}, {8, 5}, {8, 1}}},
        // A sample that is not finite splits its column: each part keeps its own ends, so the
        // trace breaks exactly where every sample would break it.
        {"not finite inside a column",
         {{0, 5}, {0, 2}, {0, 7}, kNo, kNo, {0, 8}, {0, 3}, {0, 6}},
         {{0, 5}, {0, 2}, {0, 7}, kNo, {0, 8}, {0, 3}, {0, 6}}},
        {"not finite at the ends",
         {kNo, kNo, {0, 1}, {0, 2}, {0, 3}, kNo},
         {kNo, {0, 1}, {0, 3}, kNo}},
        {"nothing finite", {kNo, kNo, kNo}, {kNo}},
        {"no points", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decimated(c.in), c.out) << c.name;
}

// The rule written plainly, one column part at a time, for long columns and many ties.
std::vector<POINT> PlainDecimation(const std::vector<POINT>& points) {
    std::vector<POINT> out;
    for (std::size_t i = 0; i < points.size();) {
        if (IsNoPoint(points[i])) {
            // A row of missing points shrinks to one, which is enough to break the line. The empty
            // check has to come first, as back() on an empty vector is undefined.
            if (out.empty() || !IsNoPoint(out.back())) out.push_back(kNo);
            ++i;
            continue;
        }
        // The part ends at a missing point, a change of x or the end of the array. The point at i
        // always belongs to it, so end is at least i + 1 and the outer loop moves on.
        std::size_t end = i;
        while (end < points.size() && !IsNoPoint(points[end]) && points[end].x == points[i].x)
            ++end;
        // The strict comparisons below keep the first of equals: for 5, 1, 9, 1, 9, 4 top is index
        // 1 and bottom index 2. In a flat part both stay at i.
        std::size_t top = i, bottom = i;
        for (std::size_t k = i; k < end; ++k) {
            if (points[k].y < points[top].y) top = k;
            if (points[k].y > points[bottom].y) bottom = k;
        }
        const std::size_t later = std::max(top, bottom), last = end - 1;
        // Left equal to last, this adds nothing: the loop that writes the points drops the repeat.
        std::size_t between = last;
        // Only a line that stops here needs the extra point. If another column follows, the
        // segment to it starts on this pixel and draws it. One point off the extreme is enough to
        // make the line leave and come back.
        if (end == points.size() || IsNoPoint(points[end]))
            for (std::size_t k = later + 1; k < last && points[later] == points[last]; ++k)
                if (!(points[k] == points[last])) {
                    between = k;
                    break;
                }
        // Lets the part's first point in without a look at out.back(), which does not exist while
        // out is still empty.
        const std::size_t kept = out.size();
        // These indices never decrease, so the output keeps sample order, and a point chosen for
        // two roles stands next to its repeat and is written once.
        for (std::size_t k : {i, std::min(top, bottom), later, between, last})
            if (out.size() == kept || !(out.back() == points[k])) out.push_back(points[k]);
        i = end;
    }
    return out;
}

TEST(Decimation, LongColumnsFollowThePlainRule) {
    // The fixed seed gives the same points on every run, so the round number in the message is
    // enough to find a failing input again.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<POINT> points;
        LONG x = static_cast<LONG>(random() % 50) - 25;
        const int spread = 1 + static_cast<int>(random() % 12);  // small: many ties
        // Every third round runs from right to left. With a start from -25 to 24 and 20 columns,
        // many rounds also cross x = 0.
        for (int column = 0; column < 20; ++column, x += round % 3 == 0 ? -1 : 1) {
            const int n = 1 + static_cast<int>(random() % 40);
            for (int k = 0; k < n; ++k)
                points.push_back(
                    random() % 23 == 0 ? kNo : POINT{x, static_cast<LONG>(random() % spread)});
        }
        ASSERT_EQ(Decimated(points), PlainDecimation(points)) << "round " << round;
    }
}

TEST(Decimation, ThresholdIsMoreThanFourSamplesPerColumn) {
    const struct {
        std::uint32_t count;
        RECT client;
        // The rule is count > 4 x width: 401 > 4 x 100 reduces, 400 does not. In the last row 4 x
        // 0x3FFFFFFF is 0xFFFFFFFC, just below the count, so the product must be exact up to the
        // top of 32 bits. A width of zero or less never reduces.
        bool decimated;
    } cases[] = {
        {400, {0, 0, 100, 50}, false},   // exactly four a column
        {401, {0, 0, 100, 50}, true},    //
        {401, {10, 0, 110, 50}, true},   // the width counts, not the right edge
        {4000, {0, 0, 0, 50}, false},    // an empty client
        {4000, {50, 0, 10, 50}, false},  // a turned-over one
        {0xFFFFFFFFu, {-0x7FFFFFFF, 0, 0x7FFFFFFF, 1}, false},  // no overflow in 4 x width
        {0xFFFFFFFFu, {0, 0, 0x3FFFFFFF, 1}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDecimated(c.count, c.client), c.decimated) << c.count << " " << c.client.right;
}

// Runs of equal x not broken by a missing point, each one a column's part.
std::size_t ColumnsOf(const std::vector<POINT>& points) {
    std::size_t n = 0;
    // The check of i == 0 keeps the look back inside the array. A column that goes on after a
    // missing point counts again, which relies on the missing point having an x that no projected
    // point shares.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!IsNoPoint(points[i]) && (i == 0 || points[i].x != points[i - 1].x)) ++n;
    return n;
}

// The picture facts a reduction must keep, between the points of every sample and the kept ones:
// the same breaks, the same ends of each unbroken run and, in each run, the same vertical span of
// every column; and the kept points come from the full ones in their order.
void ExpectSameEnvelope(const std::vector<POINT>& full, const std::vector<POINT>& kept) {
    using Spans = std::map<LONG, std::pair<LONG, LONG>>;
    struct Run {
        POINT first, last;
        Spans spans;
    };
    // Turns a point list into its unbroken runs, each with its end points and the lowest and
    // highest y per x, so both lists can be compared without regard to which inner points were
    // dropped.
    const auto runs = [](const std::vector<POINT>& points) {
        std::vector<Run> result;
        ForEachPointRun(points.data(), points.size(), [&](const POINT* p, std::size_t n) {
            Run run{p[0], p[n - 1], {}};
            for (std::size_t i = 0; i < n; ++i) {
                // emplace leaves an existing entry alone, so the first point at an x sets both
                // bounds and later ones only widen them.
                auto span = run.spans.emplace(p[i].x, std::make_pair(p[i].y, p[i].y)).first;
                span->second.first = std::min(span->second.first, p[i].y);
                span->second.second = std::max(span->second.second, p[i].y);
            }
            result.push_back(std::move(run));
        });
        return result;
    };
    const std::vector<Run> a = runs(full), b = runs(kept);
    // The loop below indexes both lists by r, so a differing number of runs must stop here. It
    // leaves only this helper; the caller goes on with its next case.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t r = 0; r < a.size(); ++r) {
        EXPECT_EQ(a[r].first, b[r].first) << r;
        EXPECT_EQ(a[r].last, b[r].last) << r;
        EXPECT_TRUE(a[r].spans == b[r].spans) << r;
    }
    EXPECT_LE(kept.size(), 4 * ColumnsOf(full) + a.size());
    // One forward pass shows that kept is drawn from full in order: i never moves back, so a kept
    // point that appears only earlier in full runs the search off the end.
    std::size_t i = 0;
    for (const POINT& p : kept) {
        while (i < full.size() && !(full[i] == p)) ++i;
        ASSERT_LT(i, full.size()) << "kept point " << p << " not in order";
    }
}

// Through the channel: the points UpdatePoints keeps against the projection of every sample.
TEST(Decimation, ChannelKeepsTheEnvelopeOfEverySample) {
    struct Case {
        const char* name;
        double xMin, xMax, yMin, yMax;
        std::uint32_t count;
        RECT client;
        // A plain function pointer is enough, since the lambdas below capture nothing and convert
        // to it.
        double (*value)(std::uint32_t);
    };
    // The second term repeats about every 3.7 samples, so a column of 25 samples has several inner
    // peaks to choose from.
    const auto sine = [](std::uint32_t i) { return std::sin(i * 0.01) + 0.3 * std::sin(i * 1.7); };
    // Gives single gaps and groups of three, the first group at samples 0 to 2, so the trace also
    // starts with missing points.
    const auto gaps = [](std::uint32_t i) {
        return i % 37 == 5 || i % 101 < 3 ? kNaN : std::sin(i * 0.05);
    };
    const auto spikes = [](std::uint32_t i) {
        // The order of the tests decides shared multiples: sample 0 is infinite, and sample 91, a
        // multiple of both 13 and 7, is 1e300.
        return i % 997 == 0 ? kInf : i % 13 == 0 ? 1e300 : i % 7 == 0 ? -1e300 : double(i % 5);
    };
    const Case cases[] = {
        {"sine, 25 a column", 0, 9999, -1.5, 1.5, 10000, {0, 0, 400, 60}, sine},
        {"sine, just over 4 a column", 0, 1600, -1.5, 1.5, 1601, {0, 0, 400, 60}, sine},
        {"not finite inside columns", 0, 9999, -1, 1, 10000, {0, 0, 400, 60}, gaps},
        {"x from right to left", 9999, 0, -1.5, 1.5, 10000, {0, 0, 400, 60}, sine},
        {"y upside down", 0, 9999, 1.5, -1.5, 10000, {0, 0, 400, 60}, sine},
        {"huge y scale", 0, 9999, 0, 1e-300, 10000, {0, 0, 400, 60}, sine},
        {"huge x scale", 5000, 5000.0001, -1.5, 1.5, 10000, {0, 0, 400, 60}, sine},
        {"extreme samples", 0, 9999, -1e300, 1e300, 10000, {0, 0, 400, 60}, spikes},
        {"offset client", 0, 9999, -1.5, 1.5, 10000, {-300, 40, 100, 100}, sine},
    };
    CFakeHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The channel holds a bare pointer to these samples, so they are declared before it and
        // outlive it.
        std::vector<double> samples(c.count);
        for (std::uint32_t i = 0; i < c.count; ++i) samples[i] = c.value(i);
        COscilloscopeChannelModel channel;
        channel.m_host = &host;
        channel.m_xMin = c.xMin;
        channel.m_xMax = c.xMax;
        channel.m_yMin = c.yMin;
        channel.m_yMax = c.yMax;
        channel.m_values = samples.data();
        channel.m_count = c.count;
        channel.m_points.reset(new POINT[c.count]);
        channel.UpdatePoints(c.client);
        // Without this check a case that was not reduced would compare the full list with itself
        // and prove nothing.
        ASSERT_TRUE(channel.m_decimated);
        ASSERT_LE(channel.PointCount(), c.count);

        std::vector<POINT> full(c.count);
        CColumnCache cache;
        // Runs after UpdatePoints and takes the channel's own scales, so a difference can only
        // come from the reduction, not from a second calculation of the scales.
        ProjectPoints(samples.data(), c.count, 0, c.xMin, channel.m_xScale, c.yMin,
                      channel.m_yScale, c.client, full.data(), cache);
        const std::vector<POINT> kept(channel.m_points.get(),
                                      channel.m_points.get() + channel.PointCount());
        ExpectSameEnvelope(full, kept);
    }
}

// At or below the threshold the channel keeps every projected point; across it, fewer.
TEST(Decimation, ChannelAtTheThresholdKeepsEverySample) {
    CFakeHost host;
    std::vector<double> samples(401);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(i * 0.3);
    COscilloscopeChannelModel channel;
    channel.m_host = &host;
    channel.m_values = samples.data();
    // The lower end of X is left at the channel's default, which the projection below takes to be
    // 0.
    channel.m_xMax = 400;
    channel.SetYRange(-1, 1);
    channel.m_points.reset(new POINT[samples.size()]);
    const RECT client = {0, 0, 100, 40};

    // 400 is exactly 4 x 100, the largest count this client shows without reduction; the 401
    // further down is the first that is reduced.
    channel.m_count = 400;
    channel.UpdatePoints(client);
    EXPECT_FALSE(channel.m_decimated);
    EXPECT_EQ(channel.PointCount(), 400u);
    std::vector<POINT> full(400);
    CColumnCache cache;
    ProjectPoints(samples.data(), 400, 0, 0, channel.m_xScale, -1, channel.m_yScale, client,
                  full.data(), cache);
    EXPECT_TRUE(std::equal(full.begin(), full.end(), channel.m_points.get()));

    channel.m_count = 401;
    channel.UpdatePoints(client);
    EXPECT_TRUE(channel.m_decimated);
    EXPECT_LT(channel.PointCount(), 401u);

    // Points written directly after a reset are drawn as they are.
    channel.InitDefaults();
    // No UpdatePoints runs after the reset, so the count must follow m_count and not the earlier
    // reduction of 401 samples.
    channel.m_count = 3;
    EXPECT_EQ(channel.PointCount(), 3u);
}

}  // namespace
