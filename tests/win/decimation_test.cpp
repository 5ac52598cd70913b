// A channel with many more samples than pixel columns, painted from the few points it keeps per
// column, against the painting of every sample's point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dib.h"
#include "scope/channel.h"
#include "scope/core/projection.h"
#include "scope_fixtures.h"

namespace {

constexpr COLORREF kBack = 0x000000, kLine = 0xFFFFFF, kGrid = 0x808080, kMarker = 0x00FFFF;

struct Decimation : CChannelTest {
    static constexpr int kWidth = 99, kHeight = 80;

    void SetUp() override {
        CChannelTest::SetUp();
        Make(m_channel, kWidth, kHeight);
        m_host.m_gridVisible = false;
        m_host.m_pointStyle = psNone;
    }
    // The samples over the whole width, fed and projected; true when the channel reduced them.
    bool Show(std::vector<double> samples, double yMin, double yMax) {
        m_channel.m_xMin = 0;
        m_channel.m_xMax = static_cast<double>(samples.size());
        m_channel.SetYRange(yMin, yMax);
        Feed(m_channel, std::move(samples));
        return m_channel.m_decimated;
    }
    // The paint of the points the channel keeps, into the bits or with GDI alone.
    std::vector<std::string> Paint(bool direct) {
        CDib dib(kWidth, kHeight);
        const RECT client = {0, 0, kWidth, kHeight};
        const CPixelBuffer surface = dib.surface();
        m_channel.DrawContent(dib.dc(), client, direct ? &surface : nullptr);
        return dib.Picture(0, 0, kWidth, kHeight,
                           {{kBack, '.'}, {kLine, 'L'}, {kGrid, 'g'}, {kMarker, 'm'}});
    }
    // The same paint with the given points written in, each one drawn as without reduction.
    std::vector<std::string> PaintPoints(const std::vector<POINT>& points, bool direct) {
        auto kept = std::move(m_channel.m_points);
        const std::uint32_t count = m_channel.m_count;
        const bool decimated = m_channel.m_decimated;
        m_channel.m_points.reset(new POINT[points.size()]);
        std::copy(points.begin(), points.end(), m_channel.m_points.get());
        m_channel.m_count = static_cast<std::uint32_t>(points.size());
        m_channel.m_decimated = false;
        auto picture = Paint(direct);
        m_channel.m_points = std::move(kept);
        m_channel.m_count = count;
        m_channel.m_decimated = decimated;
        return picture;
    }
    // Every sample's point, as the channel projects them without reduction.
    std::vector<POINT> EveryPoint() {
        std::vector<POINT> points(m_samples.size());
        CColumnCache cache;
        ProjectPoints(m_samples.data(), static_cast<std::uint32_t>(m_samples.size()),
                      m_channel.m_firstIndex, m_channel.m_xMin, m_channel.m_xScale,
                      m_channel.m_yMin, m_channel.m_yScale, RECT{0, 0, kWidth, kHeight},
                      points.data(), cache);
        return points;
    }

    COscilloscopeChannel m_channel;
};

std::vector<double> Noisy(std::size_t count, std::size_t gapEvery) {
    std::vector<double> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = std::sin(i * 0.004) + 0.4 * std::sin(i * 1.3) * std::sin(i * 0.0007);
        if (gapEvery && i % gapEvery < 2) samples[i] = std::numeric_limits<double>::quiet_NaN();
    }
    return samples;
}

// Top and bottom row of the trace in every column, -1 where it has none.
std::vector<std::pair<int, int>> Envelope(const std::vector<std::string>& picture) {
    std::vector<std::pair<int, int>> columns(picture.empty() ? 0 : picture[0].size(), {-1, -1});
    for (int y = 0; y < static_cast<int>(picture.size()); ++y)
        for (std::size_t x = 0; x < picture[y].size(); ++x)
            if (picture[y][x] == 'L') {
                if (columns[x].first < 0) columns[x].first = y;
                columns[x].second = y;
            }
    return columns;
}

// Up to four samples a column nothing is reduced: the paint is that of every sample, markers
// and all.
TEST_F(Decimation, AtTheThresholdEverySampleIsDrawn) {
    m_host.m_pointStyle = psUTriangle;
    m_host.m_gridVisible = true;
    ASSERT_FALSE(Show(Noisy(4 * kWidth, 0), -1.5, 1.5));
    ASSERT_EQ(m_channel.PointCount(), 4u * kWidth);
    const std::vector<POINT> every = EveryPoint();
    for (bool direct : {true, false})
        EXPECT_EQ(Paint(direct), PaintPoints(every, direct)) << direct;
}

// Above it, the trace through the kept points covers in every column what the trace through
// every sample covers, breaks included.
TEST_F(Decimation, TheReducedTraceCoversTheSameColumnsAsEverySample) {
    const struct {
        const char* name;
        std::size_t count, gapEvery;
        double yMin, yMax;
    } cases[] = {
        {"just over the threshold", 4 * kWidth + 1, 0, -1.5, 1.5},
        {"a hundred a column", 100 * kWidth, 0, -1.5, 1.5},
        {"breaks inside columns", 100 * kWidth, 173, -1.5, 1.5},
        {"beyond the strip", 100 * kWidth, 0, -0.3, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Show(Noisy(c.count, c.gapEvery), c.yMin, c.yMax));
        ASSERT_LT(m_channel.PointCount(), c.count);
        const std::vector<POINT> every = EveryPoint();
        for (bool direct : {true, false}) {
            const auto reduced = Paint(direct), full = PaintPoints(every, direct);
            EXPECT_EQ(Envelope(reduced), Envelope(full)) << direct;
            EXPECT_EQ(reduced, full) << direct;  // vertical steps in one column: no pixel moves
        }
    }
}

// A reduced trace has a marker at its first point and then at each point 7 or more columns from
// the last marker: over a flat trace, at columns 0, 7, 14, ...
TEST_F(Decimation, MarkersStandSevenColumnsApart) {
    m_host.m_pointStyle = psUTriangle;
    ASSERT_TRUE(Show(std::vector<double>(10 * kWidth, 0.0), -1, 1));
    const LONG y = m_channel.m_points[0].y;
    std::vector<POINT> markers;
    for (LONG x = 0; x < kWidth; x += 7) markers.push_back({x, y});
    ASSERT_EQ(markers.back().x, kWidth - 1);  // the trace ends at the last marker
    for (bool direct : {true, false}) EXPECT_EQ(Paint(direct), PaintPoints(markers, direct));
}

}  // namespace
