// The trigger on screen: frames that stand still to the pixel, their marks and the state in the
// corner, the notes to the parent, and what it refuses.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "scope/core/scale.h"
#include "scope/cursor_box.h"
#include "scope_fixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<NMOSCTRIGGER> g_triggered;

LRESULT CALLBACK TriggerHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const NMHDR* note = reinterpret_cast<const NMHDR*>(lParam);
        if (note->code == OSCN_TRIGGERED)
            g_triggered.push_back(*reinterpret_cast<const NMOSCTRIGGER*>(lParam));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

COscilloscopeTrigger Trigger(int mode, double level = 0.0, double position = 0.5) {
    COscilloscopeTrigger t;
    t.m_mode = mode;
    t.m_level = level;
    t.m_position = position;
    return t;
}

// The control as child 9 of a window that keeps its trigger notes; channels 0 and 1 shown, 101
// points a view. Channel 0 is a sine of a period that is no whole number of samples.
struct Triggered : CControlTest {
    static constexpr double kPeriod = 37.3;

    void SetUp() override {
        CControlTest::SetUp();
        RegisterTestClass(L"TriggerHost", TriggerHostProc);
        m_host = ::CreateWindowExW(0, L"TriggerHost", L"", WS_CHILD | WS_VISIBLE, 0, 0, 420, 320,
                                   m_parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_host);
        ASSERT_TRUE(m_scope.Create(m_host, RECT{0, 0, 400, 300}, nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                   static_cast<UINT>(9)));
        m_scope.m_channelVisible[0] = m_scope.m_channelVisible[1] = true;
        m_scope.m_topAxisVisible = m_scope.m_bottomAxisVisible = true;
        m_scope.m_leftAxesVisible = m_scope.m_rightAxesVisible = true;
        m_scope.RecalcLayout();
        m_scope.SetLastPoints(101);
        g_triggered.clear();
    }

    static double Sine(std::uint64_t at) { return std::sin(2 * kPi * at / kPeriod + 0.4); }

    void Append(std::uint32_t count) {
        std::vector<double> sine(count), ramp(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            sine[k] = Sine(m_next + k);
            ramp[k] = static_cast<double>(m_next + k);
        }
        m_next += count;
        const double* values[kChannelCount] = {sine.data(), ramp.data()};
        ASSERT_TRUE(m_scope.AppendData(values, count));
    }

    // A child's picture as a print gives it.
    static std::unique_ptr<CDib> Picture(CWindow& child) {
        RECT client = {};
        child.GetClientRect(&client);
        auto dib = std::make_unique<CDib>(client.right, client.bottom);
        child.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
        return dib;
    }

    HWND m_host = nullptr;
    COscilloscope m_scope;
    std::uint64_t m_next = 0;
};

// Where channel 0's trace crosses the row of the level near the middle of the strip, rising:
// the leftmost pixel of the trace on that row within a few columns of the middle.
int CrossingColumn(COscilloscope& scope, double level) {
    COscilloscopeChannel& strip = scope.m_channels[0];
    RECT client = {};
    strip.GetClientRect(&client);
    const auto dib = Triggered::Picture(strip);
    const int row = ValueToPixel(level, strip.m_yMin, strip.m_yScale, false, client.bottom);
    const int middle = client.right / 2;
    for (int x = middle - 12; x <= middle + 12; ++x)
        if (dib->Pixel(x, row) == strip.m_lineColor) return x;
    return -1;
}

TEST_F(Triggered, APeriodicTraceCrossesTheLevelAtTheSameColumnInEveryFrame) {
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmNormal)));
    // 101 points over the strip's width: almost three pixels a sample, so a frame that started
    // at a whole sample would move the trace by up to three columns.
    RECT client = {};
    m_scope.m_channels[0].GetClientRect(&client);
    ASSERT_GT(client.right / 100.0, 2.5);
    std::vector<int> columns;
    std::vector<double> crossings;
    for (int batch = 0; batch < 400 && columns.size() < 30; ++batch) {
        const std::size_t before = g_triggered.size();
        Append(13);
        if (g_triggered.size() == before) continue;
        columns.push_back(CrossingColumn(m_scope, 0.0));
        crossings.push_back(g_triggered.back().position);
    }
    ASSERT_GE(columns.size(), 30u);
    int fractional = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        EXPECT_NE(columns[k], -1);
        // Rounding of the points to pixels leaves one column of play, never more.
        EXPECT_LE(std::abs(columns[k] - columns[0]), 1) << k;
        if (crossings[k] != std::floor(crossings[k])) ++fractional;
        EXPECT_NEAR(std::sin(2 * kPi * crossings[k] / kPeriod + 0.4), 0.0, 0.01);
    }
    EXPECT_GT(fractional, 20);  // the crossings did fall between samples
    EXPECT_EQ(m_scope.GetTriggerState(), tsTriggered);
}

TEST_F(Triggered, MarksShowTheLevelAndTheCrossingAndGoWithTheTrigger) {
    Append(300);
    const auto plainLeft = Picture(m_scope.m_leftAxes[0]);
    const auto plainTop = Picture(m_scope.m_topAxis);
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmNormal, 0.25, 0.3)));
    while (g_triggered.empty()) Append(7);
    const COLORREF trace = m_scope.m_channels[0].m_lineColor;

    COscilloscopeAxis& left = m_scope.m_leftAxes[0];
    RECT leftClient = {};
    left.GetClientRect(&leftClient);
    const auto marked = Picture(left);
    const int y = left.ValueToPixel(0.25);
    // The arrow's tip on the edge next to the strip, its base four pixels back.
    EXPECT_EQ(marked->Pixel(leftClient.right - 1, y), trace);
    EXPECT_EQ(marked->Pixel(leftClient.right - 5, y - 4), trace);
    EXPECT_EQ(marked->Pixel(leftClient.right - 5, y + 4), trace);
    EXPECT_TRUE(m_scope.m_rightAxes[0].IsMarkShown());
    EXPECT_FALSE(m_scope.m_leftAxes[1].IsMarkShown());  // not the source

    COscilloscopeAxis& top = m_scope.m_topAxis;
    RECT topClient = {};
    top.GetClientRect(&topClient);
    const auto timed = Picture(top);
    const int x =
        top.ValueToPixel(m_scope.m_channels[0].m_xMin +
                         0.3 * (m_scope.m_channels[0].m_xMax - m_scope.m_channels[0].m_xMin));
    EXPECT_EQ(timed->Pixel(x, topClient.bottom - 1), trace);
    EXPECT_EQ(timed->Pixel(x, topClient.bottom - 3), trace);
    EXPECT_TRUE(m_scope.m_bottomAxis.IsMarkShown());

    // Off, the marks go and the axes are as they were without a trigger.
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmOff)));
    EXPECT_FALSE(left.IsMarkShown() || top.IsMarkShown() || m_scope.m_bottomAxis.IsMarkShown());
    const auto again = Picture(left);
    for (int yy = 0; yy < leftClient.bottom; ++yy)
        for (int xx = 0; xx < leftClient.right; ++xx)
            ASSERT_EQ(again->Pixel(xx, yy), plainLeft->Pixel(xx, yy)) << xx << "," << yy;
    EXPECT_TRUE(m_scope.m_channels[0].GetBadge().empty());
}

TEST_F(Triggered, TheStateStandsInTheTopStripAndEachFrameIsToldOnce) {
    Append(200);
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmSingle)));
    EXPECT_EQ(m_scope.GetTriggerState(), tsArmed);
    EXPECT_EQ(m_scope.m_channels[0].GetBadge(), L"Wait");
    EXPECT_TRUE(m_scope.m_channels[1].GetBadge().empty());
    for (int k = 0; k < 100; ++k) Append(10);
    ASSERT_EQ(g_triggered.size(), 1u);  // single: one frame, then stopped
    EXPECT_EQ(g_triggered[0].hdr.hwndFrom, m_scope.m_hWnd);
    EXPECT_EQ(g_triggered[0].hdr.idFrom, 9u);
    EXPECT_EQ(g_triggered[0].state, tsStopped);
    EXPECT_EQ(m_scope.m_channels[0].GetBadge(), L"Stop");
    const double first = g_triggered[0].position;
    EXPECT_GE(first, 200.0);  // only samples after the trigger was set

    m_scope.ArmTrigger();
    EXPECT_EQ(m_scope.m_channels[0].GetBadge(), L"Wait");
    for (int k = 0; k < 20; ++k) Append(10);
    ASSERT_EQ(g_triggered.size(), 2u);
    EXPECT_GT(g_triggered[1].position, first + 900);

    // The corner moves to the top strip shown; normal mode tells every frame, once a drain.
    m_scope.SetChannelVisible(0, false);
    EXPECT_EQ(m_scope.m_channels[1].GetBadge(), L"Stop");
    EXPECT_TRUE(m_scope.m_channels[0].GetBadge().empty());
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmNormal)));
    g_triggered.clear();
    std::vector<double> sine(1000);
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t k = 0; k < 1000; ++k) sine[k] = Sine(m_next + k);
        m_next += 1000;
        const double* values[kChannelCount] = {sine.data()};
        ASSERT_TRUE(m_scope.QueueData(values, 1000));
        const std::size_t before = g_triggered.size();
        ASSERT_TRUE(PumpUntil([&] { return g_triggered.size() > before; }, 30000));
        EXPECT_EQ(g_triggered.size(), before + 1);
    }
    EXPECT_EQ(m_scope.m_channels[1].GetBadge(), L"Trig'd");
    for (std::size_t k = 1; k < g_triggered.size(); ++k)
        EXPECT_GT(g_triggered[k].position, g_triggered[k - 1].position);
}

TEST_F(Triggered, WithARateTheTimeAxesCountFromTheCrossing) {
    ASSERT_TRUE(m_scope.SetSampleRate(1000.0, 5.0));
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmNormal)));
    while (g_triggered.empty()) Append(9);
    const CTimeMapping mapping = m_scope.GetTimeMapping();
    const double crossing = m_scope.m_channels[0].m_xMin + 50.0;  // half of 100 positions
    EXPECT_NEAR(mapping.m_origin + crossing / mapping.m_rate, 0.0, 1e-12);
    EXPECT_TRUE(m_scope.m_topAxis.IsTimed());
    // The host's own origin stays its own, and counts again without the trigger.
    EXPECT_EQ(m_scope.GetTimeOrigin(), 5.0);
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmOff)));
    EXPECT_EQ(m_scope.GetTimeMapping().m_origin, 5.0);
}

TEST_F(Triggered, AZoomStaysWhereItIsAgainstTheCrossing) {
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmNormal)));
    while (g_triggered.empty()) Append(11);
    m_scope.SetZoomMode(zmHorizontal);
    const POINT a = {100, 5}, b = {200, 20};
    m_scope.ZoomToRect(&a, &b);
    const COscilloscopeChannel& strip = m_scope.m_channels[0];
    // Below 2^32 samples the channels' positions are AppendData's counts.
    const double fromCrossing = strip.m_xMin - g_triggered.back().position;
    const double width = strip.m_xMax - strip.m_xMin;
    ASSERT_LT(width, 50.0);
    const std::size_t frames = g_triggered.size();
    while (g_triggered.size() < frames + 5) Append(11);
    EXPECT_NEAR(strip.m_xMin - g_triggered.back().position, fromCrossing, 1e-9);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, width, 1e-9);
    // Top follows the frames again.
    m_scope.ZoomHistory(zsTop);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, 100.0, 1e-9);
}

TEST_F(Triggered, CursorsKeepTheirPlaceAgainstTheCrossing) {
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmNormal)));
    while (g_triggered.empty()) Append(11);
    const double crossing = g_triggered.back().position;
    ASSERT_TRUE(m_scope.SetCursorPositions(crossing - 10, crossing + 7.5));
    m_scope.SetCursorsVisible(true);
    const std::size_t frames = g_triggered.size();
    while (g_triggered.size() < frames + 5) Append(11);
    double x1 = 0, x2 = 0;
    ASSERT_TRUE(m_scope.GetCursorPositions(x1, x2));
    EXPECT_NEAR(x1, g_triggered.back().position - 10, 1e-9);
    EXPECT_NEAR(x2, g_triggered.back().position + 7.5, 1e-9);
    // The box reads them against the crossing of the frame shown, and the frame's samples.
    ASSERT_TRUE(m_scope.SetSampleRate(1000));
    for (int batch : {11, 150, 1000}) {
        SCOPED_TRACE(batch);
        const std::size_t before = g_triggered.size();
        while (g_triggered.size() < before + 3) Append(batch);
        Pump();
        ASSERT_TRUE(m_scope.GetCursorPositions(x1, x2));
        EXPECT_NEAR(x1, g_triggered.back().position - 10, 1e-9);
        wchar_t text[1024] = {};
        ::GetWindowTextW(::FindWindowW(kCursorBoxClass, nullptr), text, 1024);
        const std::wstring box = text;
        EXPECT_NE(box.find(L"\n\t-10 ms\t7.5 ms\t"), std::wstring::npos) << box;
        EXPECT_EQ(box.find(L"--"), std::wstring::npos) << box;
    }
}

TEST_F(Triggered, BadInputAndBorrowedSamplesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(m_scope.SetTrigger(Trigger(tmAuto, 0.5)));
    const struct {
        const char* what;
        COscilloscopeTrigger trigger;
    } bad[] = {
        {"level NaN", Trigger(tmNormal, NAN)},
        {"level Inf", Trigger(tmNormal, INFINITY)},
        {"position", Trigger(tmNormal, 0.0, 1.5)},
        {"negative position", Trigger(tmNormal, 0.0, -0.5)},
        {"mode", Trigger(7)},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(m_scope.SetTrigger(c.trigger)) << c.what;
        EXPECT_EQ(m_scope.GetTrigger().m_mode, tmAuto) << c.what;
        EXPECT_EQ(m_scope.GetTrigger().m_level, 0.5) << c.what;
    }
    COscilloscopeTrigger t = Trigger(tmNormal);
    t.m_hysteresis = -1.0;
    EXPECT_FALSE(m_scope.SetTrigger(t));
    t.m_hysteresis = NAN;
    EXPECT_FALSE(m_scope.SetTrigger(t));
    t = Trigger(tmNormal);
    t.m_channel = 8;
    EXPECT_FALSE(m_scope.SetTrigger(t));

    // Borrowed samples are never triggered: shown as they are, and no trigger taken meanwhile.
    const double samples[3] = {1, 2, 3};
    const double* values[kChannelCount] = {samples};
    m_scope.SetData(3, values, 3);
    EXPECT_EQ(m_scope.GetTriggerState(), tsOff);
    EXPECT_FALSE(m_scope.SetTrigger(Trigger(tmNormal)));
    EXPECT_EQ(m_scope.GetTrigger().m_mode, tmAuto);
    EXPECT_TRUE(m_scope.m_channels[0].GetBadge().empty());
    EXPECT_EQ(m_scope.m_channels[0].m_values, samples);
}

TEST_F(Triggered, AutoOnAChannelWithoutSamplesRunsFreeOnRealSamples) {
    COscilloscopeTrigger t = Trigger(tmAuto);
    t.m_channel = 6;  // never fed
    ASSERT_TRUE(m_scope.SetTrigger(t));
    // The while is a tenth of a second and a view of samples: poll for it.
    ASSERT_TRUE(PumpUntil(
        [&] {
            Append(5);
            return m_scope.GetTriggerState() == tsAuto;
        },
        30000));
    EXPECT_EQ(m_scope.m_channels[0].GetBadge(), L"Auto");
    EXPECT_TRUE(g_triggered.empty());
    // The newest samples, untriggered: the ramp's last point is the last one appended.
    const COscilloscopeChannel& ramp = m_scope.m_channels[1];
    ASSERT_TRUE(ramp.m_values);
    EXPECT_EQ(ramp.m_values[ramp.m_count - 1], static_cast<double>(m_next - 1));
    EXPECT_FALSE(m_scope.m_topAxis.IsMarkShown());
}

}  // namespace
