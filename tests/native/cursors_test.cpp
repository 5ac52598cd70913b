/*
 * Checks how cursors move between sample positions, pixel columns and values, and how the readout
 * text presents them. CursorColumn maps a position to a column and CursorPositionAt maps a column
 * back; two tests compare them with the points that a channel projects for itself, over a shared
 * table of views. Positions are doubles that count samples absolutely, so they can run past 2^32
 * where a 32-bit index would wrap. The other tests set up bare channels or plain numbers to reach
 * the edges: NaN, infinity, missing samples and overflow.
 */
#include "scope/core/cursors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A channel of 100 samples at firstIndex.. projected onto a strip of client's width.
struct CProjected : COscilloscopeChannelModel {
    // m_values points into m_samples, so the vector must not be resized after this. The point
    // array has to hold m_count entries, and the ranges are set before UpdatePoints projects the
    // samples with them.
    CProjected(std::uint32_t firstIndex, double xMin, double xMax, const RECT& client) {
        m_samples.resize(100);
        for (std::size_t i = 0; i < m_samples.size(); ++i) m_samples[i] = std::sin(0.1 * i);
        m_values = m_samples.data();
        m_count = 100;
        m_points.reset(new POINT[100]);
        m_firstIndex = firstIndex;
        m_xMin = xMin;
        m_xMax = xMax;
        SetYRange(-1, 1);
        UpdatePoints(client);
    }
    std::vector<double> m_samples;
};

// With a strip 300 pixels wide, 900 to 999 gives 300 / 99, about 3.03 pixels a sample, and 600 to
// 1800 gives 1200 / 300 = 4 positions a pixel. In the last view the first index is 2^32 - 50, so
// sample 50 lies exactly at 2^32.
const struct View {
    std::uint32_t firstIndex;
    double xMin, xMax;
    const char* what;
} kViews[] = {
    {900, 900, 999, "about three pixels a sample"},
    {900, 900.3, 999.3, "a view that starts between samples"},
    {900, 999, 900, "right to left"},
    {900, 940, 950, "zoomed in: 30 pixels a sample, most samples outside"},
    {900, 600, 1800, "zoomed out: four positions a pixel"},
    {4294967246u, 4294967246.0, 4294967345.0, "positions that count on past 2^32"},
};

// Where a cursor sits on a sample's position, its line is the column the trace draws that sample
// in; where that column lies outside the strip, there is no line.
TEST(Cursors, ALineIsTheColumnOfTheSampleAtItsPosition) {
    const RECT client = {0, 0, 300, 60};
    for (const View& v : kViews) {
        SCOPED_TRACE(v.what);
        const CProjected channel(v.firstIndex, v.xMin, v.xMax, client);
        // Counts the visible samples so that a view in which nothing is drawn cannot pass by
        // agreeing on "no line" throughout.
        int inside = 0;
        for (std::uint32_t i = 0; i < channel.m_count; ++i) {
            const LONG x = channel.m_points[i].x;
            int column = -1;
            // The index is added in double. In 32-bit arithmetic, sample 50 of the last view would
            // wrap round to position 0.
            const bool drawn =
                CursorColumn(channel, client.right, static_cast<double>(v.firstIndex) + i, column);
            EXPECT_EQ(drawn, x >= 0 && x < client.right) << "sample " << i;
            if (!drawn) continue;
            ++inside;
            EXPECT_EQ(column, x) << "sample " << i;
        }
        EXPECT_GT(inside, 0);
    }
}

TEST(Cursors, NoLineOutsideTheStripOrWithoutAView) {
    // The column is (position - xMin) * xScale, truncated towards zero. 899.99 gives -0.03 and so
    // column 0, 899.5 gives -1.5 and so column -1, and 1000 gives 300, one past the last column of
    // the strip. Values such as 1e300 do not fit an int, so the range has to be checked before the
    // conversion.
    const struct {
        double position, xMin, xScale;
        int column;  // -1: none
        const char* what;
    } cases[] = {
        {899.99, 900, 3, 0, "just left of the view: truncated into the first column, as a sample"},
        {899.5, 900, 3, -1, "a column left of the view"},
        {999.99, 900, 3, 299, "the last column"},
        {1000, 900, 3, -1, "at the strip's width"},
        {1e300, 900, 3, -1, "far right"},
        {-1e300, 900, 3, -1, "far left"},
        {kNaN, 900, 3, -1, "a NaN position"},
        {kInf, 900, 3, -1, "an infinite position"},
        {950, 900, 0, -1, "no scale"},
        {950, 900, kInf, -1, "an infinite scale"},
        {950, kNaN, 3, -1, "a NaN view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COscilloscopeChannelModel channel;
        // The view is set directly, without projecting points, so that scales such as 0 and
        // infinity can be tried.
        channel.m_xMin = c.xMin;
        channel.m_xScale = c.xScale;
        // -7 is a marker: when there is no line, the caller's column must stay untouched.
        int column = -7;
        EXPECT_EQ(CursorColumn(channel, 300, c.position, column), c.column >= 0);
        EXPECT_EQ(column, c.column >= 0 ? c.column : -7);
    }
}

TEST(Cursors, TheNearestShownLineWithinTheGripIsGrabbed) {
    // The grip reaches three columns to either side: 97 and 203 still grab the lines at 100 and
    // 200, while 96 and 104 miss. If both lines are in reach the smaller distance wins, and a tie
    // goes to the first. From INT_MIN to INT_MAX the distance is 2^32 - 1, which does not fit an
    // int.
    const struct {
        int x;
        bool shown0, shown1;
        int column0, column1;
        int grabbed;
        const char* what;
    } cases[] = {
        {100, true, true, 100, 200, 0, "on the first line"},
        {203, true, true, 100, 200, 1, "the grip's last column beside the second"},
        {97, true, true, 100, 200, 0, "the grip's last column before the first"},
        {96, true, true, 100, 200, -1, "one column before the grip"},
        {104, true, true, 100, 200, -1, "one column past the grip"},
        {150, true, true, 100, 200, -1, "between them"},
        {102, true, true, 100, 105, 0, "the nearer of two close lines"},
        {104, true, true, 100, 105, 1, "the nearer one is the second"},
        {101, true, true, 100, 102, 0, "as near to both: the first"},
        {50, true, true, 50, 50, 0, "lines on one column: the first"},
        {100, false, true, 100, 101, 1, "a line that is not shown is not grabbed"},
        {100, false, false, 100, 100, -1, "none shown"},
        {INT_MIN, true, true, INT_MAX, 0, -1, "columns far apart do not overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool shown[2] = {c.shown0, c.shown1};
        const int columns[2] = {c.column0, c.column1};
        EXPECT_EQ(GrabbedCursor(c.x, shown, columns), c.grabbed);
    }
}

// A drag to any column puts the line on that column, on a sample's position where the trace has
// a sample there, and moves it on with every column the mouse crosses.
TEST(Cursors, ADragPutsTheLineOnItsColumnAndOnTheSampleThere) {
    const RECT client = {0, 0, 300, 60};
    for (const View& v : kViews) {
        SCOPED_TRACE(v.what);
        const CProjected channel(v.firstIndex, v.xMin, v.xMax, client);
        // Marks the columns that at least one sample falls in. Several samples may share a column
        // when zoomed out, and many columns stay unmarked when zoomed in.
        std::vector<bool> holdsSample(client.right, false);
        for (std::uint32_t i = 0; i < channel.m_count; ++i) {
            // Projected points can lie outside the strip, as in the zoomed-in view, and would
            // index past the vector without this test.
            const LONG x = channel.m_points[i].x;
            if (x >= 0 && x < client.right) holdsSample[x] = true;
        }
        double previous = kNaN;
        for (int x = 0; x < client.right; ++x) {
            const double position = CursorPositionAt(channel, x);
            int column = -1;
            // The round trip must return the column it started from; otherwise a dragged line
            // would be drawn beside the mouse.
            ASSERT_TRUE(CursorColumn(channel, client.right, position, column)) << "column " << x;
            EXPECT_EQ(column, x);
            // In a column that holds a sample the position snaps to a whole number, so the cursor
            // reads that sample itself and not a value interpolated near it.
            if (holdsSample[x]) {
                EXPECT_EQ(position, std::floor(position)) << "column " << x;
            }
            if (x > 0) {
                // A right-to-left view has a negative scale, and there the position must not rise
                // as x grows.
                EXPECT_EQ(position > previous, channel.m_xScale > 0) << "column " << x;
            }
            previous = position;
        }
    }
    COscilloscopeChannelModel none;
    // A scale of 0 puts all positions on one column, so no position can be worked out from a
    // column, and NaN reports that.
    none.m_xScale = 0;
    EXPECT_TRUE(std::isnan(CursorPositionAt(none, 10)));
    none.m_xScale = 1e-320;  // a column's centre beyond the largest double
    EXPECT_TRUE(std::isnan(CursorPositionAt(none, 10)));
}

// Between two samples the value is weighted by the fraction: 10.25 lies a quarter of the way from
// 0 to 10 and reads 2.5. On a whole position the sample counts alone, so 12 reads 20 although its
// neighbour is NaN, and 17 needs no sample after the last. At 16.5 the difference of the two
// samples would overflow, while weighting them separately gives 0.
TEST(Cursors, ValuesLieOnTheLineBetweenTheSamplesAroundThePosition) {
    // At positions 10 to 17.
    const double samples[] = {0, 10, 20, kNaN, 40, 50, DBL_MAX, -DBL_MAX};
    COscilloscopeChannelModel channel;
    channel.m_values = samples;
    channel.m_count = 8;
    channel.m_firstIndex = 10;
    const struct {
        double position;
        bool known;
        double value;
        const char* what;
    } cases[] = {
        {10, true, 0, "the first sample"},
        {10.25, true, 2.5, "a quarter of the way to the next"},
        {11.5, true, 15, "half way"},
        {12, true, 20, "a sample beside one that is not a number"},
        {12.5, false, 0, "between it and that one"},
        {13, false, 0, "on it"},
        {13.75, false, 0, "between it and the next"},
        {14, true, 40, "the sample after it"},
        {15.5, true, DBL_MAX / 2, "towards the largest double"},
        {16.5, true, 0, "between the largest and the lowest double, without overflow"},
        {17, true, -DBL_MAX, "the last sample"},
        {17.001, false, 0, "past the last sample"},
        {9.999, false, 0, "before the first"},
        {-1e300, false, 0, "far before"},
        {kNaN, false, 0, "a NaN position"},
        {kInf, false, 0, "an infinite position"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker -123 shows that an unknown value leaves the output as it was.
        double value = -123;
        EXPECT_EQ(CursorValueAt(channel, c.position, value), c.known);
        EXPECT_EQ(value, c.known ? c.value : -123);
    }

    // A straight line reads on the line anywhere between its samples, past 2^32 too.
    std::vector<double> line(50);
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = 3.0 * i - 7;
    channel.m_values = line.data();
    channel.m_count = 50;
    // This is 2^32 - 16, so the line crosses 2^32 at its sample 16.
    channel.m_firstIndex = 4294967280u;
    for (double step = 0; step <= 49; step += 0.37) {
        const double position = 4294967280.0 + step;
        // Near 2^32 neighbouring doubles are up to about 1e-6 apart, so adding the step rounds it.
        // Comparing with the rounded offset removes that error, which would be far larger than the
        // tolerance of 1e-9.
        const double offset = position - 4294967280.0;  // what the position holds of the step
        double value = kNaN;
        ASSERT_TRUE(CursorValueAt(channel, position, value)) << offset;
        EXPECT_NEAR(value, 3 * offset - 7, 1e-9) << offset;
    }

    // Without samples nothing is known.
    double value = -1;
    // No samples and no sample array are tried separately, since either alone must be enough to
    // give no value.
    channel.m_count = 0;
    EXPECT_FALSE(CursorValueAt(channel, 4294967280.0, value));
    channel.m_count = 50;
    channel.m_values = nullptr;
    EXPECT_FALSE(CursorValueAt(channel, 4294967280.0, value));
    EXPECT_EQ(value, -1);
}

TEST(Cursors, TheBoxListsTheCursorsAndEachChannelsValues) {
    // With a finite rate above 0, positions become times, t0 + x / rate, with unit prefixes: 500
    // at 1000 is 500 ms. The difference is taken before rounding and not from the shown times:
    // with t0 = 1e308 both times look alike, yet the difference is still 1 ms. The reciprocal of a
    // zero difference shows as "--", as does a difference that is NaN or overflows. -0.0001 shows
    // as 0, without a minus sign.
    const struct {
        double x1, x2, rate, t0;
        CCursorSigns signs;
        const wchar_t* header;
        const wchar_t* cursors;
    } cases[] = {
        {933, 966, 0, 0, {}, L"\tt1\tt2\t\u0394t\t1/\u0394t", L"\t933\t966\t33\t0.030303"},
        {933.1666666, 900.5, 0, 0, {}, nullptr, L"\t933.167\t900.5\t-32.667\t-0.0306122"},
        {-0.0001, 5e15, 0, 0, {}, nullptr, L"\t0\t5e+15\t5e+15\t2e-16"},
        {500, 500, 0, 0, {}, nullptr, L"\t500\t500\t0\t--"},
        {kNaN, 500, 0, 0, {}, nullptr, L"\t--\t500\t--\t--"},
        {500, 1500, 1000, 0, {}, nullptr, L"\t500 ms\t1.5 s\t1 s\t1 Hz"},
        {20, 45, 1000, 0, {}, nullptr, L"\t20 ms\t45 ms\t25 ms\t40 Hz"},
        {3, 4, 1e6, 0, {}, nullptr, L"\t3 \u00B5s\t4 \u00B5s\t1 \u00B5s\t1 MHz"},
        {3, 4, 1e6, 0, {false, false}, L"\tt1\tt2\tdt\t1/dt", L"\t3 us\t4 us\t1 us\t1 MHz"},
        {0, 2, 1000, -0.002, {}, nullptr, L"\t-2 ms\t0 s\t2 ms\t500 Hz"},
        {0, 0.4, 1, 0, {}, nullptr, L"\t0 s\t400 ms\t400 ms\t2.5 Hz"},
        {10, 10, 1000, 0, {}, nullptr, L"\t10 ms\t10 ms\t0 s\t--"},
        {999.99999, 1999999.9999, 1000, 0, {}, nullptr, L"\t1 s\t2 ks\t1.999 ks\t500.25 \u00B5Hz"},
        {1, 2, 1000, 1e308, {}, nullptr, L"\t1e+299 Gs\t1e+299 Gs\t1 ms\t1 kHz"},
        {-1e308, 1e308, 1, 0, {}, nullptr, L"\t-1e+299 Gs\t1e+299 Gs\t--\t--"},
        {1, 2, kInf, 0, {}, nullptr, L"\t1\t2\t1\t1"},  // not a rate: positions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursors);
        const std::wstring text = CursorBoxText(c.x1, c.x2, {c.rate, c.t0}, nullptr, 0, c.signs);
        // A null header in the table stands for the usual one with the delta signs; the case with
        // both signs switched off spells out its plain-letter header.
        const std::wstring header = c.header ? c.header : L"\tt1\tt2\t\u0394t\t1/\u0394t";
        EXPECT_EQ(text, header + L"\n" + c.cursors);
    }

    // The flags say which of the two values is known; the number stored beside a false flag is
    // ignored. The difference needs both, so ch1 shows 1.25 - (-0.5) = 1.75 and ch4 shows "--".
    // Equal values, as in ch7, give a real 0 and not a dash.
    const CCursorRow rows[] = {
        {L"ch1", {true, true}, {-0.5, 1.25}},
        {L"Pressure [kPa]", {true, false}, {1234567, 0}},
        {L"ch4", {false, true}, {0, 3}},
        {L"ch5", {false, false}, {0, 0}},
        {L"ch6", {true, true}, {-DBL_MAX, DBL_MAX}},  // a difference beyond the largest double
        {L"ch7", {true, true}, {2, 2}},
    };
    EXPECT_EQ(CursorBoxText(10, 20, {0, 0}, rows, 6),
              L"\tt1\tt2\t\u0394t\t1/\u0394t\n"
              L"\t10\t20\t10\t0.1\n"
              L"ch1\t-0.5\t1.25\t1.75\n"
              L"Pressure [kPa]\t1.23457e+06\t--\t--\n"
              L"ch4\t--\t3\t--\n"
              L"ch5\t--\t--\t--\n"
              L"ch6\t-1.79769e+308\t1.79769e+308\t--\n"
              L"ch7\t2\t2\t0");
}

}  // namespace
