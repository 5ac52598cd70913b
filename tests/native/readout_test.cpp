/*
 * Checks the two halves of a readout: finding the sample nearest to a pixel column, and turning a
 * channel, value and position into a line of text. The nearest-sample tests first set the view's
 * start and scale by hand, so a column's centre can be worked out on paper. A later one lets
 * UpdatePoints project real samples and feeds the resulting columns back to NearestSample, which
 * ties the lookup to what is drawn. The text tests compare whole strings.
 */
#include "scope/core/readout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The column's centre is xMin + (x + 0.5) / xScale, rounded to a whole position and clamped to the
// samples. Column 5 at 10 pixels a position gives 10 + 0.55 = 10.55, so position 11, index 1. With
// scale -10 from 13.4, column 10 gives 13.4 - 1.05 = 12.35, index 2.
TEST(Readout, NearestSampleOfAColumn) {
    const double samples[4] = {1, 2, 3, 4};  // at positions 10 to 13
    const struct {
        double xMin, xScale;
        int x;
        // An index into the buffer, not a position; -1 means there is no answer. An infinite
        // centre still has one, so the clamp has to come before any conversion to an integer,
        // which is undefined for a double out of range.
        std::int64_t nearest;
        const char* what;
    } cases[] = {
        {10, 10, 0, 0, "the first column: centre 10.05"},
        {10, 10, 4, 0, "centre 10.45, still sample 10"},
        {10, 10, 5, 1, "centre 10.55: sample 11"},
        {10, 10, 25, 3, "centre 12.55: the last sample"},
        {10, 10, 900, 3, "beyond the last sample: clamped to it"},
        {10, 10, -50, 0, "before the first column: clamped to the first sample"},
        {10, 10, INT_MAX, 3, "the largest column"},
        {10, 10, INT_MIN, 0, "the smallest column"},
        {0, 10, 0, 0, "a view that ends before the samples"},
        {12, 0.5, 0, 3, "two positions a column, the centre past the samples"},
        {13.4, -10, 0, 3, "right to left: the first column is at the end of the samples"},
        {13.4, -10, 10, 2, "right to left: centre 12.35"},
        {13.4, -10, 39, 0, "right to left: the last column, before the samples"},
        {1e300, 10, 0, 3, "a view far past the samples"},
        {-1e300, 10, 0, 0, "a view far before them"},
        {10, 1e-300, 0, 3, "a scale so small that a column spans every position"},
        {10, 5e-324, 1, 3, "the smallest scale: the centre overflows to infinity"},
        {10, 0, 5, -1, "no scale"},
        {10, kNaN, 5, -1, "a NaN scale"},
        {10, kInf, 5, -1, "an infinite scale"},
        {10, -kInf, 5, -1, "a negative infinite scale"},
        {kNaN, 10, 5, -1, "a NaN view"},
        {kInf, 10, 5, -1, "an infinite view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COscilloscopeChannelModel channel;
        channel.m_values = samples;
        channel.m_count = 4;
        channel.m_firstIndex = 10;
        channel.m_xMin = c.xMin;
        channel.m_xScale = c.xScale;
        EXPECT_EQ(NearestSample(channel, c.x), c.nearest);
    }
}

TEST(Readout, NoSamplesNoNearestSample) {
    const double samples[1] = {1};
    COscilloscopeChannelModel channel;
    channel.m_xMin = 0;
    channel.m_xScale = 10;
    channel.m_count = 1;  // without a buffer
    EXPECT_EQ(NearestSample(channel, 0), -1);
    channel.m_values = samples;
    channel.m_count = 0;  // a buffer without samples
    EXPECT_EQ(NearestSample(channel, 0), -1);
    // Column 7 has its centre at 0.75, but the clamp leaves index 0 as the only choice.
    channel.m_count = 1;  // one sample is nearest everywhere
    EXPECT_EQ(NearestSample(channel, -7), 0);
    EXPECT_EQ(NearestSample(channel, 7), 0);
}

// Where the samples lie more than a pixel apart, the column a sample is drawn in reads that
// sample: the readout names what the trace shows, in either direction and across 2^32.
TEST(Readout, TheColumnOfAProjectedSampleReadsThatSample) {
    const struct {
        // The last two cases start 50 below 2^32, so sample 50 lies exactly on it. A sum of first
        // index and sample number kept in 32 bits would wrap to 0 there.
        std::uint32_t firstIndex;
        double xMin, xMax;
        const char* what;
    } cases[] = {
        {900, 900, 1000, "four pixels a sample"},
        {900, 900.3, 1000.3, "a view that starts between samples"},
        {900, 1000, 900, "right to left"},
        {900, 940, 960, "zoomed in: most samples outside the strip"},
        {4294967246u, 4294967246.0, 4294967346.0, "positions that count on past 2^32"},
        {4294967246u, 4294967346.0, 4294967246.0, "the same from right to left"},
    };
    const RECT client = {0, 0, 400, 60};
    std::vector<double> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.1 * i);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COscilloscopeChannelModel channel;
        channel.m_values = samples.data();
        channel.m_count = 100;
        // UpdatePoints writes one point a sample, so the array must be in place before the call.
        channel.m_points.reset(new POINT[100]);
        channel.m_firstIndex = c.firstIndex;
        channel.m_xMin = c.xMin;
        channel.m_xMax = c.xMax;
        channel.SetYRange(-1, 1);
        // The scale is not set by hand here: it has to come from this call, out of the x range and
        // the client width, 400 / 100 = 4 pixels a sample in the first case.
        channel.UpdatePoints(client);
        int inside = 0;
        for (std::int64_t i = 0; i < 100; ++i) {
            const LONG x = channel.m_points[i].x;
            if (x < client.left || x >= client.right) continue;
            ++inside;
            EXPECT_EQ(NearestSample(channel, x), i) << "column " << x;
        }
        // Without this, a projection that put every sample outside the strip would pass unchecked.
        EXPECT_GT(inside, 0);
    }
}

TEST(Readout, LinesShowTheIndexOrTheTime) {
    const struct {
        int channel;
        double value;
        // Printed as an integer: through a double, UINT64_MAX would round up to 2^64 and end in
        // 616.
        std::uint64_t position;
        // With a finite rate above 0 the line shows t0 + position / rate: 500 / 1000 - 2 = -1.5 s.
        // Otherwise it shows the bare position and t0 is ignored.
        double rate, t0;
        const wchar_t* line;
    } cases[] = {
        {0, 0.523, 412, 0, 0, L"ch1 0.523 @ 412"},
        {7, -kInf, 5, 0, 0, L"ch8 -inf @ 5"},
        {1, kInf, 5, 0, 0, L"ch2 inf @ 5"},
        {1, -kNaN, 5, 0, 0, L"ch2 nan @ 5"},  // no sign on a NaN
        {3, 1e300, 5, 0, 0, L"ch4 1e+300 @ 5"},
        {3, 123456789, 5, 0, 0, L"ch4 1.23457e+08 @ 5"},
        {0, 0, 4294967296ull, 0, 0, L"ch1 0 @ 4294967296"},  // every digit past 2^32
        {0, 0, UINT64_MAX, 0, 0, L"ch1 0 @ 18446744073709551615"},
        {2, 1.5, 500, 1000, 0, L"ch3 1.5 @ 0.5 s"},
        {2, 1.5, 500, 1000, -2, L"ch3 1.5 @ -1.5 s"},
        {2, 1.5, 4294967296ull, 1, 0, L"ch3 1.5 @ 4.29497e+09 s"},
        {2, 1.5, 0, 1000, 0, L"ch3 1.5 @ 0 s"},
        {2, 1.5, 500, -1000, 3, L"ch3 1.5 @ 500"},  // a rate below 0 is no rate
        {2, 1.5, 500, kNaN, 3, L"ch3 1.5 @ 500"},
        {2, 1.5, 500, kInf, 3, L"ch3 1.5 @ 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(ReadoutLine(c.channel, c.value, c.position, c.rate, c.t0), c.line);
    }
}

}  // namespace
