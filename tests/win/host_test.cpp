// The second host: a top-level window that creates the control as its child, lays it out again
// on every resize, shows all eight channels and feeds them, and ends its loop when closed.
#include "host_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/message_loop.h"
#include "parent.h"
#include "place.h"
#include "scope/core/layout.h"

namespace {

// Gives the window a client area of width x height (as far as the system lets it).
RECT Resize(HWND window, int width, int height) {
    RECT r = {0, 0, width, height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLong(window, GWL_STYLE)), FALSE, 0);
    ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetClientRect(window, &r);
    return r;
}

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_host.Create(nullptr, RECT{0, 0, 720, 560}, L"host test",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE));
        m_host.StopProducer();  // the tests feed it themselves
    }
    void TearDown() override {
        if (m_host.m_hWnd) m_host.DestroyWindow();
        DiscardPosted();  // its quit message
    }
    // A worker so slow that its first batch is never due: nothing is queued behind the tests.
    static CHostOptions Idle() {
        CHostOptions options;
        options.m_rate = 1e-6;
        options.m_trigger = tmOff;  // the tests that trigger turn it on
        return options;
    }
    CHostWindow m_host{Idle()};
};

TEST_F(Host, CreatesTheControlAsAChildThatShowsAllEightChannels) {
    const HWND scope = m_host.m_scope;
    ASSERT_TRUE(::IsWindow(scope));
    EXPECT_EQ(::GetParent(scope), m_host.m_hWnd);
    EXPECT_EQ(ClassOf(scope), L"WTL_Oscilloscope");
    EXPECT_EQ(Children(scope).size(), 26u);
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_TRUE(m_host.m_scope.m_channelVisible[i]);
        const RECT r = PlaceOf(m_host.m_scope.m_channels[i]);
        EXPECT_FALSE(::IsRectEmpty(&r)) << i;
    }
}

// Every resize lays the control out again over the whole client area. At 400 x 300 with all
// four axis kinds each strip is (300 - 50) / 8 = 31 high.
TEST_F(Host, LaysOutEightChannelsAtEverySize) {
    const struct {
        int width, height;
    } sizes[] = {{400, 300}, {720, 560}, {1000, 200}, {300, 80}, {250, 60}, {640, 480}};
    for (const auto& size : sizes) {
        const RECT client = Resize(m_host, size.width, size.height);
        Pump();
        SCOPED_TRACE(std::to_string(client.right) + " x " + std::to_string(client.bottom));
        COscilloscope& scope = m_host.m_scope;
        EXPECT_PRED2(IsSame, PlaceOf(scope), client);
        ExpectLaidOut(scope, ComputeLayout(client.right, client.bottom, scope.m_channelVisible,
                                           true, true, true, true));
    }

    const RECT client = Resize(m_host, 400, 300);
    ASSERT_EQ(client.bottom, 300);
    COscilloscope& scope = m_host.m_scope;
    EXPECT_PRED2(IsSame, PlaceOf(scope.m_channels[0]), (RECT{54, 29, 346, 52}));
    EXPECT_PRED2(IsSame, PlaceOf(scope.m_channels[7]), (RECT{54, 246, 346, 269}));
    EXPECT_PRED2(IsSame, PlaceOf(scope.m_topAxis), (RECT{50, 0, 350, 25}));
    EXPECT_PRED2(IsSame, PlaceOf(scope.m_bottomAxis), (RECT{50, 273, 350, 298}));
}

// Lower than the two time axes need: no strip has any height, every channel is empty, and the
// control paints, is fed and grows back without fault.
TEST_F(Host, TooLowForTheAxesGivesEmptyChannels) {
    for (const int height : {40, 10}) {
        const RECT client = Resize(m_host, 400, height);
        ASSERT_LT(client.bottom, 50);
        m_host.Feed();
        ::RedrawWindow(m_host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        for (int i = 0; i < kChannelCount; ++i) {
            const RECT r = PlaceOf(m_host.m_scope.m_channels[i]);
            EXPECT_TRUE(::IsRectEmpty(&r)) << i << " " << Text(r);
        }
    }
    Resize(m_host, 400, 300);
    m_host.Feed();
    Pump();
    // The axes fit their labels, which those of a few samples may make wider than the default.
    COscilloscope& scope = m_host.m_scope;
    CLayoutSizes sizes;
    sizes.m_valueAxisWidth = PlaceOf(scope.m_leftAxes[7]).right;
    ExpectLaidOut(scope,
                  ComputeLayout(400, 300, scope.m_channelVisible, true, true, true, true, sizes));
    const RECT strip = PlaceOf(scope.m_channels[7]);
    EXPECT_GT(strip.bottom, strip.top);
    EXPECT_GT(scope.m_channels[7].m_points[0].y, 0);
}

// Channels 3 to 8 are the same wave, each 25 of its 200 positions a period later.
TEST_F(Host, FeedsEightPhasesOfOneWaveInARollingWindow) {
    for (int t = 0; t < CHostWindow::kPoints + 30; ++t) m_host.Feed();
    const COscilloscope& scope = m_host.m_scope;
    for (int c = 0; c < kChannelCount; ++c) {
        const COscilloscopeChannel& channel = scope.m_channels[c];
        ASSERT_EQ(channel.m_count, static_cast<std::uint32_t>(CHostWindow::kPoints));
        EXPECT_EQ(channel.m_firstIndex, 30u);
        EXPECT_EQ(channel.m_values[0], CHostWindow::Sample(c, 30));
        EXPECT_EQ(channel.m_values[CHostWindow::kPoints - 1], CHostWindow::Sample(c, 429));
        if (c > 2) {
            // The same wave, to its quantum; the index below it differs.
            EXPECT_NEAR(channel.m_values[0], scope.m_channels[c - 1].m_values[25], 1.0 / 4096) << c;
        }
    }
    EXPECT_EQ(scope.m_channels[0].m_xMin, 30.0);
    EXPECT_EQ(scope.m_channels[0].m_xMax, 429.0);
}

// Batches queued by the worker thread, appended in order as the window takes them, and checked
// by the window as they come.
TEST_F(Host, ItsWorkerFeedsTheControl) {
    m_host.m_options.m_rate = 100000;
    ASSERT_TRUE(m_host.m_scope.SetCapacity(m_host.m_options.Capacity()));
    m_host.StartProducer();
    PumpUntil([&] { return m_host.m_tick >= 30000; }, 60000);
    ASSERT_GE(m_host.m_tick, 30000u);
    m_host.StopProducer();
    const COscilloscopeChannel& channel = m_host.m_scope.m_channels[5];
    ASSERT_EQ(channel.m_count, static_cast<std::uint32_t>(CHostWindow::kPoints));
    ASSERT_EQ(channel.m_firstIndex + channel.m_count, m_host.m_tick);
    for (std::uint32_t k = 0; k < channel.m_count; ++k)
        ASSERT_EQ(channel.m_values[k], CHostWindow::Sample(5, channel.m_firstIndex + k)) << k;
    EXPECT_EQ(m_host.Verdict(), 0);
    EXPECT_EQ(m_host.SendMessage(CHostWindow::kStatusMessage, CHostWindow::stOrderFailures), 0);
    EXPECT_GT(m_host.SendMessage(CHostWindow::kStatusMessage, CHostWindow::stDrains), 0);
}

// The check follows positions past the 28 bits a sample keeps of them: a worker that starts
// just below 2^28 crosses it without a failure.
TEST_F(Host, ItsOrderCheckFollowsPositionsPastTheBitsASampleKeeps) {
    m_host.m_options.m_rate = 100000;
    ASSERT_TRUE(m_host.m_scope.SetCapacity(m_host.m_options.Capacity()));
    m_host.m_tick = (1u << 28) - 20000;  // where the worker starts; then the control's count
    m_host.StartProducer();
    PumpUntil([&] { return m_host.m_tick >= 40000 && m_host.m_tick < (1u << 27); }, 60000);
    m_host.StopProducer();
    const COscilloscopeChannel& channel = m_host.m_scope.m_channels[0];
    ASSERT_GE(m_host.m_tick, 40000u);
    EXPECT_LT(CHostWindow::IndexOf(channel.m_values[channel.m_count - 1]), 1u << 27);  // crossed
    EXPECT_EQ(m_host.Verdict(), 0);
}

// The worker's square on CH1 triggers frames in every mode the keys step through: each one's
// samples stand at their positions, and the crossing at the middle of the view lies on a rising
// edge of the square; single mode stops after one, A arms it for one more.
TEST_F(Host, ItsTriggerShowsFramesOfTheSquare) {
    m_host.m_options.m_rate = 100000;
    ASSERT_TRUE(m_host.m_scope.SetCapacity(m_host.m_options.Capacity()));
    COscilloscopeTrigger trigger;
    trigger.m_mode = tmAuto;
    ASSERT_TRUE(m_host.m_scope.SetTrigger(trigger));
    m_host.StartProducer();
    const auto frames = [&] {
        return m_host.SendMessage(CHostWindow::kStatusMessage, CHostWindow::stFrames);
    };
    const struct {
        WPARAM key;  // 0: none
        LRESULT frames;
        int mode;
    } steps[] = {{0, 10, tmAuto}, {'M', 20, tmNormal}, {'M', 21, tmSingle}, {'A', 22, tmSingle}};
    for (const auto& step : steps) {
        if (step.key) m_host.SendMessage(WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(m_host.m_scope.GetTrigger().m_mode, step.mode);
        PumpUntil([&] { return frames() >= step.frames; }, 60000);
        EXPECT_EQ(frames(), step.frames) << step.key;
        EXPECT_EQ(m_host.Verdict(), 0) << step.key;
    }
    m_host.StopProducer();
    EXPECT_EQ(m_host.Verdict(), 0);
    EXPECT_EQ(m_host.m_scope.m_channels[0].GetBadge(), L"Stop");
    const COscilloscopeChannel& square = m_host.m_scope.m_channels[0];
    const double crossing = square.m_xMin + 0.5 * (square.m_xMax - square.m_xMin);
    const std::uint32_t before = static_cast<std::uint32_t>(std::floor(crossing));
    ASSERT_GT(before, square.m_firstIndex);
    EXPECT_LT(square.m_values[before - square.m_firstIndex], 0.0);
    EXPECT_GT(square.m_values[before + 1 - square.m_firstIndex], 0.0);
}

// The wheel comes to the host's window, which hands it to the strip under the mouse: it zooms
// time there, and Out takes the zoom back.
TEST_F(Host, TheWheelOverAStripZoomsIt) {
    for (int t = 0; t < CHostWindow::kPoints; ++t) m_host.Feed();
    const COscilloscopeChannel& strip = m_host.m_scope.m_channels[3];
    const double width = strip.m_xMax - strip.m_xMin;
    RECT place = {};
    strip.GetWindowRect(&place);
    const POINT at = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ASSERT_EQ(::WindowFromPoint(at), strip.m_hWnd);
    m_host.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(at.x, at.y));
    EXPECT_NEAR((strip.m_xMax - strip.m_xMin) / width, 0.8, 1e-9);
    m_host.m_scope.ZoomHistory(zsOut);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, width, 1e-9);
}

// With a strip holding the keyboard, the window's own keys still act on the window, and the
// control's keys stay the strip's.
TEST_F(Host, AFocusedStripLeavesTheWindowItsOwnKeys) {
    for (int t = 0; t < CHostWindow::kPoints; ++t) m_host.Feed();
    COscilloscope& scope = m_host.m_scope;
    EXPECT_EQ(scope.GetInteraction(), unsigned{oiWheelZoom | oiPan | oiKeyboard});
    const HWND strip = scope.m_channels[2].m_hWnd;
    MSG space = {strip, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
    ASSERT_FALSE(scope.IsFrozen());
    EXPECT_TRUE(m_host.PreTranslateMessage(&space));
    EXPECT_TRUE(scope.IsFrozen());
    MSG level = {strip, WM_KEYDOWN, VK_PRIOR, 0, 0, {}};
    const double before = scope.GetTrigger().m_level;
    EXPECT_TRUE(m_host.PreTranslateMessage(&level));
    EXPECT_DOUBLE_EQ(scope.GetTrigger().m_level, before + 0.1);
    for (const WPARAM strips : {WPARAM{VK_LEFT}, WPARAM{VK_UP}, WPARAM{VK_BACK}, WPARAM{VK_HOME}}) {
        MSG key = {strip, WM_KEYDOWN, strips, 0, 0, {}};
        EXPECT_FALSE(m_host.PreTranslateMessage(&key)) << strips;
    }
    // Not a strip of this window: left alone.
    MSG other = {m_host.m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
    EXPECT_FALSE(m_host.PreTranslateMessage(&other));
}

// The command line: the options, each with a number above 0 (the trigger with a mode), in any
// order; anything else is refused.
TEST(HostOptions, ParsesTheOptionsAndRefusesTheRest) {
    const struct {
        const char* line;
        bool taken;
        double rate;
        std::uint32_t batch;
        int points;
        std::uint32_t capacity;
        int trigger;
    } cases[] = {
        {"", true, 100000, 1000, 400, 0, tmAuto},  // the defaults
        {"--rate 1000000 --batch 500 --points 100000 --capacity 4000000", true, 1e6, 500, 100000,
         4000000, tmAuto},
        {"  --points 7\t--rate 2.5 ", true, 2.5, 1000, 7, 0, tmAuto},
        {"--trigger off --rate 10 --measurements off --cursors on", true, 10, 1000, 400, 0, tmOff},
        {"--measurements maybe", false, 0, 0, 0, 0, 0},
        {"--trigger single", true, 100000, 1000, 400, 0, tmSingle},
        {"--trigger sideways", false, 0, 0, 0, 0, 0},   // no such mode
        {"--trigger", false, 0, 0, 0, 0, 0},            // no mode
        {"--rate", false, 0, 0, 0, 0, 0},               // no value
        {"--rate 0", false, 0, 0, 0, 0, 0},             // not above 0
        {"--batch 12x", false, 0, 0, 0, 0, 0},          // not a number
        {"--speed 10", false, 0, 0, 0, 0, 0},           // no such option
        {"--points 3000000000", false, 0, 0, 0, 0, 0},  // beyond an int
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CHostOptions options;
        ASSERT_EQ(options.Parse(c.line), c.taken);
        if (!c.taken) continue;
        EXPECT_EQ(options.m_rate, c.rate);
        EXPECT_EQ(options.m_batch, c.batch);
        EXPECT_EQ(options.m_points, c.points);
        EXPECT_EQ(options.m_capacity, c.capacity);
        EXPECT_EQ(options.m_trigger, c.trigger);
    }
    CHostOptions options;
    EXPECT_EQ(options.Capacity(), 50000u);  // half a second at the default rate
}

// Each sample gives back its index below the wave, over the 28 bits it keeps.
TEST(HostOptions, ASampleEncodesItsIndex) {
    for (const std::uint32_t x : {0u, 1u, 199u, 123456789u, (1u << 28) - 1, 1u << 28, 0xFFFFFFFFu})
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(CHostWindow::IndexOf(CHostWindow::Sample(c, x)), x & ((1u << 28) - 1)) << x;
}

// Space freezes the picture while the samples go on arriving, and unfreezes it.
TEST_F(Host, SpaceTogglesFreezing) {
    for (int t = 0; t < 50; ++t) m_host.Feed();
    m_host.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_TRUE(m_host.m_scope.IsFrozen());
    m_host.SendMessage(WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));  // a repeat changes nothing
    EXPECT_TRUE(m_host.m_scope.IsFrozen());
    for (int t = 0; t < 10; ++t) m_host.Feed();
    EXPECT_EQ(m_host.m_scope.m_channels[0].m_count, 50u);
    m_host.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_FALSE(m_host.m_scope.IsFrozen());
    EXPECT_EQ(m_host.m_scope.m_channels[0].m_count, 60u);
}

TEST_F(Host, ClosingEndsTheLoopWithZeroAndLeavesNoWindow) {
    CMessageLoop loop;
    ::PostMessage(m_host, WM_CLOSE, 0, 0);
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(m_host.m_hWnd, nullptr);
    EXPECT_EQ(m_host.m_scope.m_hWnd, nullptr);
    EXPECT_EQ(m_host.m_scope.m_channels[0].m_hWnd, nullptr);
}

}  // namespace

namespace {

// Batches refused while the capacity changes leave gaps that the control counts: the check of
// triggered frames takes them into account, as the order check does, at the soak's feed.
TEST(HostTriggered, FramesAreCheckedAcrossCapacityChanges) {
    CHostOptions options;
    options.m_rate = 1000000;
    options.m_points = 10000;
    CHostWindow host(options);
    ASSERT_TRUE(host.Create(nullptr, RECT{0, 0, 720, 560}, L"host test",
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE));
    const auto status = [&](CHostWindow::Status which) {
        return host.SendMessage(CHostWindow::kStatusMessage, which);
    };
    for (int k = 0; k < 4; ++k) {
        const LRESULT frames = status(CHostWindow::stFrames);
        PumpUntil([&] { return status(CHostWindow::stFrames) > frames + 5; }, 60000);
        host.SendMessage(WM_KEYDOWN, 'C', 0);
    }
    EXPECT_EQ(host.m_scope.GetTrigger().m_mode, tmAuto);
    EXPECT_GT(status(CHostWindow::stFrames), 20);
    EXPECT_EQ(status(CHostWindow::stOrderFailures), 0);
    EXPECT_EQ(host.Verdict(), 0);
    host.DestroyWindow();
    DiscardPosted();
}

}  // namespace
