// The control's own samples: AppendData against SetData, the capacity, freezing, and zooms that
// follow the data as it flows.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "scope_fixtures.h"

namespace {

double Wave(int channel, std::uint32_t x) {
    return std::sin(x * 0.07 + channel) * (channel + 1);
}

struct Live : CControlTest {
    void SetUp() override {
        CControlTest::SetUp();
        ASSERT_TRUE(m_scope.SubclassWindow(m_static));
        for (int i = 0; i < 4; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.m_topAxisVisible = true;
        m_scope.RecalcLayout();
    }

    // count new samples of every channel but the gap, which has none, appended to the scope.
    void Append(COscilloscope& scope, std::uint32_t count, int gap = 2) {
        std::vector<double> batch[kChannelCount];
        const double* values[kChannelCount] = {};
        for (int c = 0; c < kChannelCount; ++c) {
            if (c == gap) continue;
            for (std::uint32_t k = 0; k < count; ++k) batch[c].push_back(Wave(c, m_next + k));
            values[c] = batch[c].data();
        }
        m_next += count;
        ASSERT_TRUE(scope.AppendData(values, count));
    }

    // The whole control, every child, as a print gives it.
    static std::unique_ptr<CDib> Picture(COscilloscope& scope) {
        auto dib = std::make_unique<CDib>(400, 300);
        dib->Fill(0x5A);
        scope.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
        return dib;
    }

    // A selection over the middle of strip 0: x 100..200 and the upper half of its height.
    void ZoomMiddle(COscilloscope& scope) {
        RECT client = {};
        scope.m_channels[0].GetClientRect(&client);
        const POINT a = {100, 2}, b = {200, client.bottom / 2};
        scope.ZoomToRect(&a, &b);
    }

    COscilloscope m_scope;
    std::uint32_t m_next = 0;  // the position of the next sample
};

// A host that keeps its own rolling buffer and hands the newest m_lastPoints to SetData after
// every batch sees exactly the picture of one that appends the batches, over the ring's seam and
// with a channel without samples, for a capacity above and at the shown count.
TEST_F(Live, AppendDataShowsWhatSetDataOfTheSameSamplesShows) {
    for (const std::uint32_t capacity : {150u, 100u}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        COscilloscope fed;
        ASSERT_TRUE(fed.SubclassWindow(NewStatic()));
        COscilloscope appended;
        ASSERT_TRUE(appended.SubclassWindow(NewStatic()));
        for (COscilloscope* scope : {&fed, &appended}) {
            for (int i = 0; i < 4; ++i) scope->m_channelVisible[i] = true;
            scope->m_topAxisVisible = true;
            scope->RecalcLayout();
        }
        ASSERT_TRUE(appended.SetCapacity(capacity));
        m_next = 0;
        std::vector<double> all[kChannelCount];
        for (const std::uint32_t batch : {30u, 1u, 69u, 37u, 150u, 13u}) {
            const std::uint32_t from = m_next;
            Append(appended, batch);
            for (int c = 0; c < kChannelCount; ++c)
                for (std::uint32_t k = from; k < m_next; ++k) all[c].push_back(Wave(c, k));
            const std::uint32_t n = std::min<std::uint32_t>(m_next, 100);
            const double* values[kChannelCount];
            for (int c = 0; c < kChannelCount; ++c)
                values[c] = c == 2 ? nullptr : all[c].data() + (m_next - n);
            fed.SetData(m_next, values, n);
            SCOPED_TRACE("after " + std::to_string(m_next));
            ASSERT_EQ(appended.m_channels[0].m_firstIndex, fed.m_channels[0].m_firstIndex);
            EXPECT_EQ(Picture(appended)->Difference(*Picture(fed)), "");
        }
    }
}

TEST_F(Live, CapacityDefaultsRefusalsAndShrinking) {
    EXPECT_EQ(m_scope.GetCapacity(), 1000u);
    m_scope.SetLastPoints(2500);
    EXPECT_EQ(m_scope.GetCapacity(), 2500u);
    m_scope.SetLastPoints(100);
    Append(m_scope, 300);
    EXPECT_EQ(m_scope.GetCapacity(), 1000u);  // chosen at the first append

    const std::unique_ptr<CDib> before = Picture(m_scope);
    for (const std::uint32_t bad : {0u, 0xFFFFFFFFu, 0x01000001u}) {
        EXPECT_FALSE(m_scope.SetCapacity(bad)) << bad;
        EXPECT_EQ(m_scope.GetCapacity(), 1000u);
        EXPECT_EQ(Picture(m_scope)->Difference(*before), "") << bad;
    }
    Append(m_scope, 10);  // the old rings go on
    EXPECT_EQ(m_scope.m_channels[0].m_firstIndex, 210u);
    EXPECT_EQ(m_scope.m_channels[0].m_values[99], Wave(0, 309));

    // Fewer kept than shown: the newest 40, the view as wide as ever.
    ASSERT_TRUE(m_scope.SetCapacity(40));
    EXPECT_EQ(m_scope.m_channels[1].m_count, 40u);
    EXPECT_EQ(m_scope.m_channels[1].m_firstIndex, 270u);
    EXPECT_EQ(m_scope.m_channels[1].m_values[0], Wave(1, 270));
    EXPECT_EQ(m_scope.m_channels[1].m_xMax - m_scope.m_channels[1].m_xMin, 99.0);
}

TEST_F(Live, MissingValuesAndEmptyBatches) {
    ASSERT_TRUE(m_scope.AppendData(nullptr, 5));  // no channel has a value: five gaps each
    ASSERT_TRUE(m_scope.AppendData(m_values, 0));
    EXPECT_EQ(m_scope.m_channels[3].m_count, 5u);
    EXPECT_TRUE(std::isnan(m_scope.m_channels[3].m_values[4]));
    m_next = 5;
    Append(m_scope, 3);
    EXPECT_EQ(m_scope.m_channels[3].m_firstIndex, 0u);
    EXPECT_EQ(m_scope.m_channels[3].m_values[7], Wave(3, 7));
    EXPECT_TRUE(std::isnan(m_scope.m_channels[2].m_values[7]));
    EXPECT_EQ(m_scope.m_channels[3].m_yMin, m_scope.m_channels[3].m_yMin);  // not NaN
}

// While frozen the appends go into the ring only; a zoom and a step back give exactly the
// frozen picture again; unfreezing shows the newest and forgets the history.
TEST_F(Live, FreezeKeepsThePictureThroughZoomsAndUnfreezeShowsTheNewest) {
    // The reference below has seen other windows of the data, and a channel without samples
    // would keep a zoomed range.
    m_scope.m_rangeReset = true;
    Append(m_scope, 250, -1);
    ZoomMiddle(m_scope);
    const std::unique_ptr<CDib> zoomed = Picture(m_scope);
    m_scope.SetFrozen(true);
    ASSERT_TRUE(m_scope.IsFrozen());
    Append(m_scope, 60, -1);
    EXPECT_EQ(Picture(m_scope)->Difference(*zoomed), "");

    ZoomMiddle(m_scope);
    Append(m_scope, 2000, -1);  // more than the ring holds: the frozen copy stays
    EXPECT_NE(Picture(m_scope)->Difference(*zoomed), "");
    m_scope.ZoomHistory(0);
    EXPECT_EQ(Picture(m_scope)->Difference(*zoomed), "");
    m_scope.ZoomHistory(0);  // the unzoomed frozen picture, then in again
    m_scope.ZoomHistory(1);
    EXPECT_EQ(Picture(m_scope)->Difference(*zoomed), "");
    EXPECT_EQ(m_scope.m_channels[0].m_firstIndex, 150u);

    m_scope.SetFrozen(false);
    EXPECT_FALSE(m_scope.IsFrozen());
    EXPECT_FALSE(m_scope.CanZoomOut());
    EXPECT_FALSE(m_scope.CanZoomIn());
    EXPECT_EQ(m_scope.m_channels[0].m_firstIndex, 2210u);

    COscilloscope reference;
    ASSERT_TRUE(reference.SubclassWindow(NewStatic()));
    for (int i = 0; i < 4; ++i) reference.m_channelVisible[i] = true;
    reference.m_topAxisVisible = true;
    reference.m_rangeReset = true;
    reference.RecalcLayout();
    m_next = 0;
    Append(reference, 2310, -1);
    EXPECT_EQ(Picture(m_scope)->Difference(*Picture(reference)), "");
}

TEST_F(Live, SetDataWhileFrozenShowsItsSamplesAndUnfreezingShowsTheOwnedOnes) {
    Append(m_scope, 150);
    m_scope.SetFrozen(true);
    ShowAndFeed(m_scope, 100);  // borrowed samples replace the picture, as always
    EXPECT_EQ(m_scope.m_channels[0].m_values, m_values[0]);
    Append(m_scope, 10);
    EXPECT_EQ(m_scope.m_channels[0].m_values, m_values[0]);
    m_scope.SetFrozen(false);
    EXPECT_EQ(m_scope.m_channels[0].m_firstIndex, 60u);
    EXPECT_EQ(m_scope.m_channels[0].m_values[99], Wave(0, 159));
}

// How each zoom mode follows the flow: X moves on with the newest at its width, Y stays; what a
// zoom did not change follows the data. Top returns to following everything.
TEST_F(Live, ZoomsFollowTheNewestSamples) {
    const struct {
        int mode;
        bool keepsX, keepsY;
    } cases[] = {{zmRectangle, true, true}, {zmHorizontal, true, false}, {zmVertical, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        COscilloscope scope;
        ASSERT_TRUE(scope.SubclassWindow(NewStatic()));
        for (int i = 0; i < 4; ++i) scope.m_channelVisible[i] = true;
        scope.RecalcLayout();
        scope.SetZoomMode(c.mode);
        m_next = 0;
        Append(scope, 300);
        ZoomMiddle(scope);
        const COscilloscopeChannel& channel = scope.m_channels[1];
        const ZoomRange zoomed = CurrentRanges(channel);
        Append(scope, 3000);  // beyond the capacity
        Append(scope, 7);
        if (c.keepsX) {
            EXPECT_EQ(channel.m_xMin, zoomed.xMin + 3007);
            EXPECT_EQ(channel.m_xMax, zoomed.xMax + 3007);
        } else {
            EXPECT_EQ(channel.m_xMin, 3207.0);
            EXPECT_EQ(channel.m_xMax, 3306.0);
        }
        EXPECT_EQ(channel.m_yMin == zoomed.yMin && channel.m_yMax == zoomed.yMax, c.keepsY);
        EXPECT_EQ(scope.m_bottomAxis.m_min, channel.m_xMin);

        scope.ZoomHistory(2);
        EXPECT_FALSE(scope.CanZoomOut());
        EXPECT_EQ(channel.m_xMin, 3207.0);
        EXPECT_EQ(channel.m_xMax, 3306.0);
        Append(scope, 5);
        EXPECT_EQ(channel.m_xMin, 3212.0);
        // In again after Top gives the zoom at the newest.
        scope.ZoomHistory(1);
        if (c.keepsX) {
            EXPECT_EQ(channel.m_xMin, zoomed.xMin + 3012);
            EXPECT_EQ(channel.m_xMax, zoomed.xMax + 3012);
        }
    }
}

// With borrowed samples the next SetData replaces every range, zoomed or not.
TEST_F(Live, SetDataStillReplacesAZoom) {
    ShowAndFeed(m_scope, 100);
    ZoomMiddle(m_scope);
    ShowAndFeed(m_scope, 140);
    EXPECT_EQ(m_scope.m_channels[0].m_xMin, 40.0);
    EXPECT_EQ(m_scope.m_channels[0].m_xMax, 139.0);
    // The first append after it starts from the owned samples' own ranges.
    Append(m_scope, 120);
    EXPECT_EQ(m_scope.m_channels[0].m_xMin, 20.0);
    EXPECT_EQ(m_scope.m_channels[0].m_xMax, 119.0);
}

}  // namespace
