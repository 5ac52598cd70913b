// Owned samples, many more than columns, drawn from their summary: the whole control and every
// strip on both paint paths show the pixels of the same samples given through SetData, which
// projects every one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dib.h"
#include "scope/oscilloscope.h"
#include "scope_fixtures.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Summary : CControlTest {
    static constexpr int kWidth = 430, kHeight = 360;

    void SetUp() override {
        CControlTest::SetUp();
        for (COscilloscope* scope : {&m_appended, &m_fed}) {
            const HWND window = NewStatic();
            ASSERT_TRUE(window);
            ::MoveWindow(window, 0, 0, kWidth, kHeight, FALSE);
            ASSERT_TRUE(scope->SubclassWindow(window));
            for (int i = 0; i < 4; ++i) scope->m_channelVisible[i] = true;
            scope->m_topAxisVisible = true;
            scope->m_gridVisible = true;
            scope->m_pointStyle = psUTriangle;
            scope->m_lastPoints = kShown;
            scope->RecalcLayout();
        }
        ASSERT_TRUE(m_appended.SetCapacity(kCapacity));
    }

    // A batch for every channel: a wave with noise, with samples that are not finite inside
    // blocks on channel 1, ties on channel 2, and none at all on channel 3.
    void Append(std::uint32_t count) {
        std::vector<double> batch[kChannelCount];
        const double* values[kChannelCount] = {};
        for (int c = 0; c < kChannelCount; ++c) {
            if (c == 3) continue;
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint32_t i = m_next + k, r = m_random();
                double v = std::sin(i * 0.0003 * (c + 1)) + 0.1 * (r % 100) / 100.0;
                if (c == 1 && (r % 61 == 0 || (i / 900) % 11 == 4)) v = r % 2 ? kNaN : kInf;
                if (c == 2) v = static_cast<double>(r % 3);
                batch[c].push_back(v);
            }
            values[c] = batch[c].data();
        }
        for (int c = 0; c < kChannelCount; ++c)
            for (std::uint32_t k = 0; k < count; ++k)
                m_all[c].push_back(values[c] ? values[c][k] : kNaN);
        m_next += count;
        ASSERT_TRUE(m_appended.AppendData(values, count));
        const std::uint32_t n = std::min<std::uint32_t>(m_next, kCapacity);
        const std::uint32_t shown = std::min<std::uint32_t>(n, kShown);
        const double* fed[kChannelCount];
        for (int c = 0; c < kChannelCount; ++c) fed[c] = m_all[c].data() + (m_next - shown);
        m_fed.SetData(m_next, fed, shown);
    }

    // The whole control as a print gives it: every strip through the bits of its bitmap.
    static std::unique_ptr<CDib> Picture(COscilloscope& scope) {
        auto dib = std::make_unique<CDib>(kWidth, kHeight);
        dib->Fill(0x5A);
        scope.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
        return dib;
    }
    // One strip drawn into the bits of its bitmap, or by GDI alone.
    static std::unique_ptr<CDib> Strip(COscilloscopeChannel& channel, bool direct) {
        RECT client = {};
        channel.GetClientRect(&client);
        auto dib = std::make_unique<CDib>(client.right, client.bottom);
        const CPixelBuffer surface = dib->surface();
        channel.DrawContent(dib->dc(), client, direct ? &surface : nullptr);
        return dib;
    }

    // The strips on both paths, and the whole control when both show alike.
    void ExpectSamePictures(const std::string& what, bool control = true) {
        SCOPED_TRACE(what);
        if (control) {
            EXPECT_EQ(Picture(m_appended)->Difference(*Picture(m_fed)), "");
        }
        for (int i = 0; i < 4; ++i) {
            COscilloscopeChannel &a = m_appended.m_channels[i], &b = m_fed.m_channels[i];
            EXPECT_TRUE(a.IsSummarised()) << i;
            EXPECT_TRUE(a.m_decimated) << i;
            for (const bool direct : {true, false})
                EXPECT_EQ(Strip(a, direct)->Difference(*Strip(b, direct)), "")
                    << i << (direct ? " into the bits" : " by GDI");
        }
    }

    // The fed control's strips given the appended one's ranges.
    void FollowRanges() {
        for (int i = 0; i < kChannelCount; ++i) {
            const COscilloscopeChannel& a = m_appended.m_channels[i];
            COscilloscopeChannel& b = m_fed.m_channels[i];
            b.m_xMin = a.m_xMin;
            b.m_xMax = a.m_xMax;
            b.m_yMin = a.m_yMin;
            b.m_yMax = a.m_yMax;
            b.m_dataMin = a.m_dataMin;
            b.m_dataMax = a.m_dataMax;
            b.UpdatePoints();
        }
    }

    static constexpr std::uint32_t kCapacity = 150001, kShown = 120000;
    COscilloscope m_appended, m_fed;
    std::vector<double> m_all[kChannelCount];
    std::uint32_t m_next = 0;
    std::mt19937 m_random{5};
};

TEST_F(Summary, ControlShowsThePixelsOfEverySample) {
    // Batches that start and end anywhere in a block, past the ring's seam.
    for (const std::uint32_t batch : {90000u, 777u, 12345u, 1u, 60000u, 4099u}) {
        Append(batch);
        ExpectSamePictures("after " + std::to_string(m_next));
    }
    // A zoom to a few hundred samples, which then follows the newest (a SetData would end it:
    // the fed control takes the ranges).
    for (COscilloscope* scope : {&m_appended, &m_fed}) {
        const POINT a = {150, 3}, b = {152, 30};
        scope->ZoomToRect(&a, &b);
    }
    ExpectSamePictures("zoomed");
    Append(3001);
    FollowRanges();
    ExpectSamePictures("zoomed, moved on", false);
    // X from right to left and beyond the samples, and Y clamped to part of the data.
    for (int i = 0; i < 4; ++i) {
        COscilloscopeChannel& channel = m_appended.m_channels[i];
        channel.m_xMax = channel.m_firstIndex - 2000.0;
        channel.m_xMin = channel.m_firstIndex + 100000.0;
        channel.SetYRange(0.2, 0.6);
        channel.UpdatePoints();
    }
    FollowRanges();
    ExpectSamePictures("inverted and clamped", false);
    // Frozen: the copy is summarised too, through zooms and samples that go on arriving.
    for (COscilloscope* scope : {&m_appended, &m_fed}) scope->ClearZoomHistory();
    Append(5000);
    FollowRanges();
    for (COscilloscope* scope : {&m_appended, &m_fed}) {
        scope->SetFrozen(true);
        ASSERT_TRUE(scope->IsFrozen());
        const POINT a = {40, 3}, b = {300, 30};
        scope->ZoomToRect(&a, &b);
    }
    ExpectSamePictures("frozen and zoomed");
    std::vector<double> more(7000, 0.25);
    const double* values[kChannelCount] = {more.data(), more.data()};
    ASSERT_TRUE(m_appended.AppendData(values, 7000));
    ExpectSamePictures("frozen while samples arrive");
    // A few points a column, not one a sample.
    EXPECT_LT(m_appended.m_channels[0].PointCount(), 6u * kWidth);
}

}  // namespace

// Borrowed samples keep the room of their points while it fits, and owned ones drawn from the
// summary keep theirs, a few points a column: no update allocates a room of every sample. A room
// a host put in is replaced by one of the control's at the next update.
TEST_F(Summary, UpdatesReuseTheRoomOfThePoints) {
    std::vector<double> samples(20000, 0.5);
    const double* values[kChannelCount] = {samples.data(), samples.data()};
    m_fed.SetData(20000, values, 20000);
    const POINT* room = m_fed.m_channels[0].m_points.get();
    ASSERT_NE(room, nullptr);
    for (const std::uint32_t count : {20000u, 7u, 19999u}) {
        m_fed.SetData(30000, values, count);
        EXPECT_EQ(m_fed.m_channels[0].m_points.get(), room) << count;
    }
    m_fed.m_channels[0].m_points.reset(new POINT[20000]);  // the host's own
    const POINT* hosts = m_fed.m_channels[0].m_points.get();
    m_fed.SetData(30000, values, 20000);
    EXPECT_NE(m_fed.m_channels[0].m_points.get(), hosts);
    EXPECT_TRUE(m_fed.m_channels[0].HasPoints());

    Append(130000);
    const POINT* owned = m_appended.m_channels[0].m_points.get();
    ASSERT_NE(owned, nullptr);
    for (int k = 0; k < 5; ++k) {
        Append(1000);
        EXPECT_EQ(m_appended.m_channels[0].m_points.get(), owned) << k;
    }
}
