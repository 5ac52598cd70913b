// The cursor readout on screen: the values it lists for the mouse's X, the line it inverts across
// the strips and takes off again pixel for pixel, no repaint of a strip meanwhile, a drag that
// zooms as without it, and nothing left behind when it is switched off or its window goes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "framework/gdi.h"
#include "scope/oscilloscope.h"
#include "scope_fixtures.h"

namespace {

constexpr int kShown = 4;  // channels 0 to 3; channel 2 has no samples

HWND Popup() {
    return ::FindWindowW(kCursorReadoutClass, nullptr);
}

std::wstring PopupText() {
    const HWND popup = Popup();
    if (!popup || !::IsWindowVisible(popup)) return L"";
    wchar_t text[512] = {};
    ::GetWindowTextW(popup, text, 512);
    return text;
}

BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}
int ThreadWindows() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// WM_PAINTs that reach the subclassed strips: paints, and the fed pictures that the control puts
// on their own device contexts (wParam).
std::map<HWND, WNDPROC> g_procs;
int g_paints = 0, g_pictures = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++(wParam ? g_pictures : g_paints);
    return ::CallWindowProc(g_procs[window], window, message, wParam, lParam);
}

struct ReadoutScreen : CControlTest {
    void SetUp() override {
        CControlTest::SetUp();
        ShowOnScreen();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 100; ++k) {
            m_samples[0].push_back(k * 0.5 - 10);
            m_samples[1].push_back(k == 37 ? nan : k == 99 ? inf : 1.25);
            m_samples[3].push_back(k * k);
        }
        for (int i : {0, 1, 3}) m_values[i] = m_samples[i].data();
        Attach();
        for (int i = 0; i < kShown; ++i) m_before[i] = Screen(Strip(i));
    }
    // A new control on a new static, fed and painted.
    void Attach() {
        if (m_scope && m_scope->m_hWnd) m_scope->DestroyWindow();
        if (m_scope) m_static = NewStatic();
        m_scope.reset(new COscilloscope);
        ASSERT_TRUE(m_scope->SubclassWindow(m_static));
        for (int i = 0; i < kShown; ++i) m_scope->m_channelVisible[i] = true;
        m_scope->RecalcLayout();
        m_scope->SetData(1000, m_values, 100);  // samples 900 to 999
        ::UpdateWindow(m_parent);
    }
    void TearDown() override {
        Unsubclass();
        m_scope.reset();
        CControlTest::TearDown();
    }

    COscilloscopeChannel& Strip(int i) { return m_scope->m_channels[i]; }

    // The mouse over strip 0 at x, y, as the system moves it there.
    void MoveTo(int x, int y = 10, WPARAM keys = 0) {
        POINT screen = {x, y};
        ::ClientToScreen(Strip(0), &screen);
        ::SetCursorPos(screen.x, screen.y);
        Strip(0).SendMessage(WM_MOUSEMOVE, keys, At(x, y));
    }

    // Every shown strip as it was painted, with the line at strip 0's column x when asked.
    void ExpectStrips(int x) {
        for (int i = 0; i < kShown; ++i) {
            SCOPED_TRACE(i);
            CDib expected(m_before[i]->width(), m_before[i]->height());
            ::BitBlt(expected.dc(), 0, 0, expected.width(), expected.height(), m_before[i]->dc(), 0,
                     0, SRCCOPY);
            if (x >= 0) {
                POINT at = {x, 0};
                ::MapWindowPoints(Strip(0), Strip(i), &at, 1);
                ::PatBlt(expected.dc(), at.x, 0, 1, expected.height(), DSTINVERT);
            }
            ::GdiFlush();
            EXPECT_EQ(expected.Difference(*Screen(Strip(i))), "");
        }
    }

    void Subclass() {
        for (int i = 0; i < kShown; ++i)
            g_procs[Strip(i)] = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                Strip(i), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
        g_paints = g_pictures = 0;
    }
    void Unsubclass() {
        for (const auto& p : g_procs)
            if (::IsWindow(p.first))
                ::SetWindowLongPtrW(p.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p.second));
        g_procs.clear();
    }

    std::unique_ptr<COscilloscope> m_scope;
    std::unique_ptr<CDib> m_before[kShown];
};

TEST_F(ReadoutScreen, EachMoveListsTheNearestSamplesAndInvertsOneLine) {
    m_scope->SetCursorReadout(true);
    EXPECT_TRUE(m_scope->IsCursorReadout());
    RECT client = {};
    Strip(0).GetClientRect(&client);
    struct Case {
        int x;
        const wchar_t* text;
    } const cases[] = {
        {Strip(0).m_points[0].x, L"ch1 -10 @ 900\nch2 1.25 @ 900\nch4 0 @ 900"},
        {Strip(0).m_points[37].x, L"ch1 8.5 @ 937\nch2 nan @ 937\nch4 1369 @ 937"},
        // The last column lies past the last sample's centre: the last sample, not one beyond.
        {client.right - 1, L"ch1 39.5 @ 999\nch2 inf @ 999\nch4 9801 @ 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        MoveTo(c.x);
        EXPECT_EQ(PopupText(), c.text);
        ExpectStrips(c.x);
    }
    // The popup paints its text.
    ::UpdateWindow(Popup());
    const std::unique_ptr<CDib> popup = Screen(Popup());
    int textPixels = 0;
    for (int y = 0; y < popup->height(); ++y)
        for (int x = 0; x < popup->width(); ++x)
            textPixels += popup->Pixel(x, y) == ::GetSysColor(COLOR_INFOTEXT);
    EXPECT_GT(textPixels, 20);
    // A paint of a strip while the line shows puts it back.
    Strip(1).Invalidate(FALSE);
    Strip(1).UpdateWindow();
    ExpectStrips(client.right - 1);

    Strip(0).SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(PopupText(), L"");
    ExpectStrips(-1);
    // The next move shows it again.
    MoveTo(50);
    EXPECT_NE(PopupText(), L"");
    ExpectStrips(50);
}

// The popup lies over the strips but leaves them the mouse and the activation; the control's
// top-level window owns it, so it stays above it.
TEST_F(ReadoutScreen, ThePopupLeavesTheMouseAndTheActivationToTheStrips) {
    m_scope->SetCursorReadout(true);
    const HWND active = ::GetActiveWindow();
    MoveTo(40, 20);
    const HWND popup = Popup();
    ASSERT_TRUE(popup && ::IsWindowVisible(popup));
    EXPECT_EQ(::GetActiveWindow(), active);
    EXPECT_EQ(::GetWindow(popup, GW_OWNER), ::GetAncestor(*m_scope, GA_ROOT));
    EXPECT_EQ(::GetClassLongPtrW(popup, GCL_STYLE), CS_SAVEBITS);
    RECT frame = {};
    ::GetWindowRect(popup, &frame);
    const POINT centre = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    EXPECT_NE(::WindowFromPoint(centre), popup);
    EXPECT_EQ(::SendMessageW(popup, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_parent),
                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
}

TEST_F(ReadoutScreen, MovingAndHidingItRepaintsNoStrip) {
    m_scope->SetCursorReadout(true);
    ::UpdateWindow(m_parent);
    Pump();
    Subclass();
    // The popup goes over the strips below the mouse, moves over them and leaves them.
    for (int x = 5; x < 300; x += 7) {
        MoveTo(x, 20);
        Pump();
    }
    ASSERT_TRUE(Popup());
    RECT popup = {}, strip = {}, both = {};
    ::GetWindowRect(Popup(), &popup);
    ::GetWindowRect(Strip(0), &strip);
    EXPECT_TRUE(::IntersectRect(&both, &popup, &strip));  // it did cover the plot
    Strip(0).SendMessage(WM_MOUSELEAVE);
    // Whatever the moves left to paint, painted now and counted: what waits in the queue, then
    // every update region below the parent.
    ASSERT_TRUE(PumpPosted(m_parent));
    ::RedrawWindow(m_parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(g_paints, 0);
    for (int i = 0; i < kShown; ++i) EXPECT_FALSE(::GetUpdateRect(Strip(i), nullptr, FALSE)) << i;
    ExpectStrips(-1);
}

// With the mouse at rest, new samples under the line: the popup lists the samples now at the
// line's column, and the line stays there on the new picture, with no paint of a strip for it.
TEST_F(ReadoutScreen, AtRestItFollowsTheDataWithoutRepaintingAStrip) {
    m_scope->SetCursorReadout(true);
    const int x = Strip(0).m_points[37].x;
    MoveTo(x, 20);
    ASSERT_EQ(PopupText(), L"ch1 8.5 @ 937\nch2 nan @ 937\nch4 1369 @ 937");
    Pump();
    Subclass();
    // Fifty positions on: the same view width, so the column holds the 37th shown sample still.
    std::vector<double> next[kChannelCount];
    const double* values[kChannelCount] = {};
    for (int k = 50; k < 150; ++k) {
        next[0].push_back(k * 0.5 - 10);
        next[1].push_back(2.5);
        next[3].push_back(k * k);
    }
    for (int i : {0, 1, 3}) values[i] = next[i].data();
    m_scope->SetData(1050, values, 100);  // samples 950 to 1049
    ASSERT_TRUE(PumpUntil([] { return g_pictures == kShown; }, 30000));
    EXPECT_EQ(PopupText(), L"ch1 33.5 @ 987\nch2 2.5 @ 987\nch4 7569 @ 987");
    for (int i = 0; i < kShown; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Strip(i).IsCursorLineShown());
        RECT client = {};
        Strip(i).GetClientRect(&client);
        CDib expected(client.right, client.bottom);
        Strip(i).SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(expected.dc()), PRF_CLIENT);
        POINT at = {x, 0};
        ::MapWindowPoints(Strip(0), Strip(i), &at, 1);
        ::PatBlt(expected.dc(), at.x, 0, 1, client.bottom, DSTINVERT);
        ::GdiFlush();
        EXPECT_EQ(expected.Difference(*Screen(Strip(i))), "");
    }
    // One picture a strip, as without the readout, and no paint.
    ASSERT_TRUE(PumpPosted(m_parent));
    EXPECT_EQ(g_pictures, kShown);
    EXPECT_EQ(g_paints, 0);
    for (int i = 0; i < kShown; ++i) EXPECT_FALSE(::GetUpdateRect(Strip(i), nullptr, FALSE)) << i;
}

TEST_F(ReadoutScreen, ADragZoomsAsWithoutTheReadoutAndHidesIt) {
    ZoomRange zoomed[2] = {};
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Attach();
        m_scope->SetCursorReadout(on);
        MoveTo(40, 20);
        Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 20));
        MoveTo(160, 60, MK_LBUTTON);
        EXPECT_EQ(PopupText(), L"");
        for (int i = 0; i < kShown; ++i) EXPECT_FALSE(Strip(i).IsCursorLineShown()) << i;
        Strip(0).SendMessage(WM_LBUTTONUP, 0, At(160, 60));
        const COscilloscopeChannel& c = Strip(0);
        zoomed[on] = {c.m_xMin, c.m_xMax, c.m_yMin, c.m_yMax};
        EXPECT_TRUE(m_scope->CanZoomOut());
        EXPECT_FALSE(Strip(0).IsCursorLineShown());
    }
    EXPECT_EQ(zoomed[0].xMin, zoomed[1].xMin);
    EXPECT_EQ(zoomed[0].xMax, zoomed[1].xMax);
    EXPECT_EQ(zoomed[0].yMin, zoomed[1].yMin);
    EXPECT_EQ(zoomed[0].yMax, zoomed[1].yMax);
    EXPECT_LT(zoomed[1].xMax - zoomed[1].xMin, 99);
    // After the drag the next move shows the readout again.
    MoveTo(100, 20);
    EXPECT_NE(PopupText(), L"");
}

TEST_F(ReadoutScreen, SwitchingOffOrDestroyingLeavesNothingBehind) {
    const int windows = ThreadWindows();
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (int round = 0; round < 3; ++round) {
        m_scope->SetCursorReadout(true);
        for (int x = 0; x < 300; x += 3) MoveTo(x);
        ASSERT_TRUE(Popup());
        m_scope->SetCursorReadout(false);
        EXPECT_FALSE(m_scope->IsCursorReadout());
        EXPECT_EQ(Popup(), nullptr);
        ExpectStrips(-1);
        MoveTo(120);  // off: a move shows nothing
        EXPECT_EQ(Popup(), nullptr);
        ExpectStrips(-1);
        EXPECT_EQ(ThreadWindows(), windows);
    }
    EXPECT_EQ(CGdiCount::s_created - created, CGdiCount::s_deleted - deleted);

    // The control's window destroyed while the readout shows: the popup goes with it.
    m_scope->SetCursorReadout(true);
    MoveTo(80);
    ASSERT_TRUE(Popup());
    m_scope->DestroyWindow();
    EXPECT_EQ(Popup(), nullptr);
    // The object destroyed while it shows, its window staying: line and popup go.
    Attach();
    m_scope->SetCursorReadout(true);
    MoveTo(80);
    ASSERT_TRUE(Popup());
    const HWND strip = Strip(0);
    m_scope.reset();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(m_before[0]->Difference(*Screen(strip)), "");
}

}  // namespace
