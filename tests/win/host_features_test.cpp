// What a host gets beside the members: settings that apply themselves, the zoom history's state
// and its notifications, and one set of colours.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dib.h"
#include "place.h"
#include "scope/core/layout.h"
#include "scope_fixtures.h"

namespace {

// The notifications the control's parent received.
std::vector<NMHDR> g_notes;

// Keeps a copy of each header, because the pointer in lParam is good only while the message is
// being handled. WM_NOTIFY must carry the sender's id in wParam as well as in idFrom, so every
// notification is checked for that here, whatever test is running.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const NMHDR* note = reinterpret_cast<const NMHDR*>(lParam);
        EXPECT_EQ(wParam, note->idFrom);
        g_notes.push_back(*note);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The control created as child 77 of a window that counts what it is told, channels 0 to 3 fed.
struct HostFeatures : CControlTest {
    // The base fixture goes first, and the window class must be registered before the host is
    // created from it. The list is emptied last, so that nothing sent while creating and feeding
    // the control counts in a test.
    void SetUp() override {
        CControlTest::SetUp();
        RegisterTestClass(L"NotifyCounter", CountingProc);
        m_host = ::CreateWindowExW(0, L"NotifyCounter", L"", WS_CHILD | WS_VISIBLE, 0, 0, 420, 320,
                                   m_parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_host);
        // The last argument is the child id, which comes back as idFrom in the notifications.
        ASSERT_TRUE(m_scope.Create(m_host, RECT{0, 0, 400, 300}, nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                   static_cast<UINT>(77)));
        ShowAndFeed(m_scope);
        Pump();
        g_notes.clear();
    }

    // Whether a shown channel waits for a paint.
    static bool Waits(const CWindow& window) {
        // FALSE leaves the background unerased, so asking does not disturb the pending paint. The
        // result is nonzero only while the update region is not empty.
        RECT r;
        return ::GetUpdateRect(window, &r, FALSE) != 0;
    }
    // UpdateWindow deals with the host's own update region, so the children's paints are left to
    // Pump.
    void PaintAll() { ::UpdateWindow(m_host), Pump(); }

    HWND m_host = nullptr;
    COscilloscope m_scope;
};

// The changes pile up on one control. Each layout is compared with one computed from the members
// as the setter left them, so a setter that stores its flag without moving the children fails
// here. One that stores nothing would still match, which is why the flags are checked after the
// loop.
TEST_F(HostFeatures, VisibilitySettersLayOutAsTheMemberAndRecalcLayoutWould) {
    const std::function<void(COscilloscope&)> changes[] = {
        [](COscilloscope& s) { s.SetChannelVisible(5, true); },
        [](COscilloscope& s) { s.SetChannelVisible(0, false); },
        [](COscilloscope& s) { s.SetTopAxisVisible(true); },
        [](COscilloscope& s) { s.SetBottomAxisVisible(false); },
        [](COscilloscope& s) { s.SetLeftAxesVisible(false); },
        [](COscilloscope& s) { s.SetRightAxesVisible(true); },
    };
    for (const auto& change : changes) {
        change(m_scope);
        RECT client;
        m_scope.GetClientRect(&client);
        ExpectLaidOut(m_scope,
                      ComputeLayout(client.right, client.bottom, m_scope.m_channelVisible,
                                    m_scope.m_topAxisVisible, m_scope.m_bottomAxisVisible,
                                    m_scope.m_leftAxesVisible, m_scope.m_rightAxesVisible));
    }
    EXPECT_TRUE(m_scope.m_channelVisible[5]);
    EXPECT_FALSE(m_scope.m_channelVisible[0]);
    EXPECT_TRUE(m_scope.m_topAxisVisible && m_scope.m_rightAxesVisible);
    EXPECT_FALSE(m_scope.m_bottomAxisVisible || m_scope.m_leftAxesVisible);
}

TEST_F(HostFeatures, ArgumentsOutOfRangeChangeNothing) {
    // Clears pending paints first. Otherwise the Waits checks below could not tell a rejected call
    // from one that invalidated a strip.
    PaintAll();
    // Tries both sides of the valid channels 0 to 7, plus an index far too large to be used by
    // accident.
    for (int channel : {-1, 8, 1 << 30}) m_scope.SetChannelVisible(channel, true);
    for (int style : {-1, 7, 100}) m_scope.SetPointStyle(style);
    for (int mode : {-1, 3}) m_scope.SetZoomMode(mode);
    EXPECT_EQ(m_scope.m_pointStyle, psNone);
    EXPECT_EQ(m_scope.m_zoomMode, zmRectangle);
    for (int i = 4; i < kChannelCount; ++i) EXPECT_FALSE(m_scope.m_channelVisible[i]);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Waits(m_scope.m_channels[i])) << i;

    // Unlike the setters above, this one does not ignore a value that is too small: 0 becomes 1,
    // the least number of points shown.
    m_scope.SetLastPoints(0);
    EXPECT_EQ(m_scope.m_lastPoints, 1);
    m_scope.SetLastPoints(-5);
    EXPECT_EQ(m_scope.m_lastPoints, 1);
}

TEST_F(HostFeatures, PaintSettersRepaintTheStripsAtOnce) {
    const std::function<void(COscilloscope&)> changes[] = {
        [](COscilloscope& s) { s.SetGridVisible(false); },
        [](COscilloscope& s) { s.SetPointStyle(psDiamond); },
    };
    for (const auto& change : changes) {
        // Empties the update regions before every change, so a strip found waiting afterwards was
        // invalidated by that setter and not by the one before it.
        PaintAll();
        change(m_scope);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(Waits(m_scope.m_channels[i])) << i;
    }
    EXPECT_FALSE(m_scope.m_gridVisible);
    EXPECT_EQ(m_scope.m_pointStyle, psDiamond);
    m_scope.SetZoomMode(zmVertical);
    m_scope.SetZoomEnabled(false);
    EXPECT_EQ(m_scope.GetZoomMode(), zmVertical);
    EXPECT_FALSE(m_scope.IsZoomEnabled());
}

// Compares two ways to the same view: the setter on a control already fed, and SetData on a second
// control whose member is already 40. The limits are compared exactly.
TEST_F(HostFeatures, SetLastPointsShowsTheLastSamplesAsSetDataWould) {
    m_scope.SetLastPoints(40);
    // Saved before the second control exists; x is taken from channel 0 and y from channel 2, so
    // both ranges must follow the new count.
    const double xMin = m_scope.m_channels[0].m_xMin, xMax = m_scope.m_channels[0].m_xMax;
    const double yMin = m_scope.m_channels[2].m_yMin, yMax = m_scope.m_channels[2].m_yMax;
    COscilloscope fresh;
    ASSERT_TRUE(fresh.Create(m_host, RECT{0, 0, 400, 300}, nullptr, WS_CHILD));
    ShowAndFeed(fresh);  // the same samples, with 40 last points from the start
    // Written straight to the member to bypass the setter, so the range of this reference comes
    // from SetData alone.
    fresh.m_lastPoints = 40;
    fresh.SetData(100, m_values, 100);
    EXPECT_EQ(xMin, fresh.m_channels[0].m_xMin);
    EXPECT_EQ(xMax, fresh.m_channels[0].m_xMax);
    // 40 samples one unit apart span 39 intervals.
    EXPECT_EQ(xMax - xMin, 39);
    EXPECT_EQ(yMin, fresh.m_channels[2].m_yMin);
    EXPECT_EQ(yMax, fresh.m_channels[2].m_yMax);
    EXPECT_EQ(m_scope.m_bottomAxis.m_max, xMax);
    fresh.DestroyWindow();

    COscilloscope unfed;  // nothing to show again: only the member changes
    ASSERT_TRUE(unfed.Create(m_host, RECT{0, 0, 400, 300}, nullptr, WS_CHILD));
    unfed.SetLastPoints(7);
    EXPECT_EQ(unfed.m_lastPoints, 7);
    EXPECT_EQ(unfed.m_channels[0].m_xMax, 1.0);
    unfed.DestroyWindow();
}

// The rows run in order on one control, each starting from the history the last one left. Two
// zooms give two steps out; ZoomHistory(0) takes one back, so both directions are open;
// ZoomHistory(1) takes it forward again, and repeating it finds nothing and stays silent.
// ZoomHistory(2) goes back to the start, leaving only the way in.
TEST_F(HostFeatures, EveryZoomStepAndClearTellsTheParentOnce) {
    EXPECT_FALSE(m_scope.CanZoomIn() || m_scope.CanZoomOut());
    const POINT a = {50, 10}, b = {150, 40};
    struct Step {
        std::function<void(COscilloscope&)> act;
        // Whether the act sends a notification, then what CanZoomIn and CanZoomOut must say after
        // it. Clearing notifies even when the history is already empty.
        bool notified, canIn, canOut;
        const char* what;
    } const steps[] = {
        {[&](COscilloscope& s) { s.ZoomToRect(&a, &b); }, true, false, true, "zoom"},
        {[&](COscilloscope& s) { s.ZoomToRect(&a, &b); }, true, false, true, "zoom again"},
        {[](COscilloscope& s) { s.ZoomHistory(0); }, true, true, true, "out"},
        {[](COscilloscope& s) { s.ZoomHistory(1); }, true, false, true, "in"},
        {[](COscilloscope& s) { s.ZoomHistory(1); }, false, false, true, "in with nothing to take"},
        {[](COscilloscope& s) { s.ZoomHistory(2); }, true, true, false, "top"},
        {[](COscilloscope& s) { s.ZoomHistory(5); }, false, true, false, "no such step"},
        {[&](COscilloscope& s) { s.ZoomToRect(nullptr, &b); }, false, true, false, "no corner"},
        {[](COscilloscope& s) { s.ClearZoomHistory(); }, true, false, false, "clear"},
        {[](COscilloscope& s) { s.ClearZoomHistory(); }, true, false, false, "clear again"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        g_notes.clear();
        step.act(m_scope);
        // An ASSERT, because the first element is read next and must exist.
        ASSERT_EQ(g_notes.size(), step.notified ? 1u : 0u);
        if (step.notified) {
            EXPECT_EQ(g_notes[0].hwndFrom, m_scope.m_hWnd);
            EXPECT_EQ(g_notes[0].idFrom, 77u);
            EXPECT_EQ(g_notes[0].code, OSCN_ZOOMCHANGED);
        }
        EXPECT_EQ(m_scope.CanZoomIn(), step.canIn);
        EXPECT_EQ(m_scope.CanZoomOut(), step.canOut);
    }
    // Clearing has to empty the stacks of hidden channels too, not just the four that are shown.
    for (int i = 0; i < kChannelCount; ++i)
        EXPECT_TRUE(m_scope.m_undoStacks[i].empty() && m_scope.m_redoStacks[i].empty());
}

TEST_F(HostFeatures, ColoursDefaultToTodaysAndReachEveryChildAndLabel) {
    const COscilloscopeColors initial = m_scope.GetColors();
    const COscilloscopeColors defaults;
    EXPECT_EQ(initial.m_stripBack, defaults.m_stripBack);
    EXPECT_EQ(initial.m_grid, defaults.m_grid);
    EXPECT_EQ(initial.m_markerFill, defaults.m_markerFill);
    // The axis background comes back as the actual system colour, while the text and control
    // backgrounds below come back as the kDefaultColor marker.
    EXPECT_EQ(initial.m_axisBack, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(initial.m_axisLine, defaults.m_axisLine);
    EXPECT_EQ(initial.m_axisText, kDefaultColor);
    EXPECT_EQ(initial.m_controlBack, kDefaultColor);

    // The defaults written back paint what was there.
    CDib before(120, 30), after(120, 30), red(120, 30);
    m_scope.m_bottomAxis.DoPaint(before.dc());
    m_scope.SetColors(defaults);
    m_scope.m_bottomAxis.DoPaint(after.dc());
    EXPECT_EQ(before.Difference(after), "");

    COscilloscopeColors dark;
    dark.m_stripBack = 0x202020;
    dark.m_grid = 0x404040;
    dark.m_markerFill = 0x0000FF;
    // Gives every channel its own grey, 0x010101 for channel 0 up to 0x080808 for channel 7, so a
    // colour sent to the wrong channel is noticed.
    for (int i = 0; i < kChannelCount; ++i) dark.m_trace[i] = 0x010101 * (i + 1);
    dark.m_axisBack = 0x101010;
    dark.m_axisLine = 0xC0C0C0;
    dark.m_axisText = 0x0000FF;  // red
    dark.m_controlBack = 0x303030;
    m_scope.SetColors(dark);
    const COscilloscopeColors got = m_scope.GetColors();
    EXPECT_EQ(got.m_axisText, dark.m_axisText);
    EXPECT_EQ(got.m_controlBack, dark.m_controlBack);
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_EQ(m_scope.m_channels[i].m_backColor, dark.m_stripBack);
        EXPECT_EQ(m_scope.m_channels[i].m_lineColor, dark.m_trace[i]);
        EXPECT_EQ(m_scope.m_leftAxes[i].m_lineColor, dark.m_axisLine);
        EXPECT_EQ(m_scope.m_rightAxes[i].m_backColor, dark.m_axisBack);
    }
    // Labels in the text colour, on both of the axis's paths; the dc's own colour is kept.
    m_scope.m_bottomAxis.DoPaint(red.dc());
    // The dc gets a green text colour before painting. The labels must still come out red, and
    // green must be selected again afterwards.
    CDib perCall(120, 30);
    ::SetTextColor(perCall.dc(), 0x00FF00);
    m_scope.m_bottomAxis.PaintPerCall(perCall.dc());
    EXPECT_EQ(::GetTextColor(perCall.dc()), 0x00FF00u);
    EXPECT_EQ(red.Difference(perCall), "");
    // Two bitmaps without labels would also be equal, so this counts the pure red pixels to prove
    // that text was drawn in the chosen colour.
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) inked += red.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(inked, 20);
}

// The stored set and the children's own members are separate: SetColors writes to both, GetColors
// reads only the set, and a direct write to a child does not flow back.
TEST_F(HostFeatures, GetColorsGivesTheStoredSetAndAttachingStoresTheDefaults) {
    COscilloscopeColors mine;
    mine.m_stripBack = 0x123456;
    mine.m_trace[3] = 0x00FF00;
    mine.m_axisText = 0x0000FF;
    mine.m_controlBack = 0x303030;
    m_scope.SetColors(mine);
    // Colours written into the children are painted from there, but are not the set.
    m_scope.m_channels[0].m_backColor = 0x654321;
    m_scope.m_topAxis.m_textColor = 0x00FFFF;
    const COscilloscopeColors got = m_scope.GetColors();
    EXPECT_EQ(got.m_stripBack, mine.m_stripBack);
    EXPECT_EQ(got.m_trace[3], mine.m_trace[3]);
    EXPECT_EQ(got.m_axisText, mine.m_axisText);
    EXPECT_EQ(got.m_axisBack, ::GetSysColor(COLOR_BTNFACE));  // as the axes paint kDefaultColor

    // Set before attaching: attaching writes the defaults over the set and every child.
    COscilloscope fresh;
    // Called while the control has no window yet; the colours must not survive Create.
    fresh.SetColors(mine);
    ASSERT_TRUE(fresh.Create(m_host, RECT{0, 0, 200, 100}, nullptr, WS_CHILD | WS_CLIPCHILDREN));
    const COscilloscopeColors defaults, attached = fresh.GetColors();
    EXPECT_EQ(attached.m_stripBack, defaults.m_stripBack);
    EXPECT_EQ(attached.m_trace[3], defaults.m_trace[3]);
    EXPECT_EQ(attached.m_axisText, kDefaultColor);
    EXPECT_EQ(attached.m_controlBack, kDefaultColor);
    // The children are checked as well as the set, since resetting only the set would leave the
    // old trace colour being painted.
    EXPECT_EQ(fresh.m_channels[3].m_lineColor, defaults.m_trace[3]);
    EXPECT_EQ(fresh.m_rightAxes[7].m_textColor, kDefaultColor);
    fresh.DestroyWindow();
}

TEST_F(HostFeatures, AControlBackgroundFillsTheGapsOnScreen) {
    ShowOnScreen();
    COscilloscopeColors colors = m_scope.GetColors();
    colors.m_controlBack = RGB(10, 200, 30);
    m_scope.SetColors(colors);
    // The new background has to be painted before the screen is read.
    PaintAll();
    // A pixel of the client area that no child covers: right of the channels, left axes shown.
    std::vector<RECT> covered;
    for (HWND child : Children(m_scope)) covered.push_back(PlaceOf(child));
    RECT client;
    m_scope.GetClientRect(&client);
    const auto screen = Screen(m_scope);
    int gaps = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            bool inChild = false;
            // The right and bottom edges of a RECT lie outside it, so a pixel at x == r.right
            // already belongs to the gap.
            for (const RECT& r : covered)
                inChild = inChild || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            if (inChild) continue;
            ++gaps;
            // ASSERT stops at the first wrong pixel instead of reporting every one in the gap.
            ASSERT_EQ(screen->Pixel(x, y), RGB(10, 200, 30)) << x << "," << y;
        }
    // Without a gap the loop would have compared nothing and passed.
    EXPECT_GT(gaps, 0);
    // Back to the platform's: the window paints itself again.
    colors.m_controlBack = kDefaultColor;
    m_scope.SetColors(colors);
    PaintAll();
    // Only a difference is required, because the platform's own colour depends on the system.
    EXPECT_NE(Screen(m_scope)->Pixel(client.right - 1, client.bottom - 1), RGB(10, 200, 30));
}

}  // namespace
