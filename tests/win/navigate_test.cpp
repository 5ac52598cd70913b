// The wheel over the strips, with the interaction turned on: zoom about the mouse, value zoom,
// pan, one history entry a gesture; off, the wheel does what it always did.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "scope/core/scale.h"
#include "scope_fixtures.h"

namespace {

int g_zooms = 0;

LRESULT CALLBACK WheelHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        if (reinterpret_cast<const NMHDR*>(lParam)->code == OSCN_ZOOMCHANGED) ++g_zooms;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

struct Wheel : CControlTest {
    void SetUp() override {
        CControlTest::SetUp();
        RegisterTestClass(L"WheelHost", WheelHostProc);
        m_host = ::CreateWindowExW(0, L"WheelHost", L"", WS_CHILD | WS_VISIBLE, 0, 0, 420, 320,
                                   m_parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_host);
        ASSERT_TRUE(m_scope.Create(m_host, RECT{0, 0, 400, 300}, nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                   static_cast<UINT>(5)));
        ShowAndFeed(m_scope);
        g_zooms = 0;
    }

    // A wheel message to strip i at its client point (x, y), as the system sends it.
    void Turn(int i, int x, int y, int delta, WPARAM keys = 0, bool horizontal = false) {
        POINT at = {x, y};
        ::ClientToScreen(m_scope.m_channels[i], &at);
        m_scope.m_channels[i].SendMessage(horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                                          MAKEWPARAM(keys, static_cast<WORD>(delta)),
                                          MAKELPARAM(at.x, at.y));
    }

    HWND m_host = nullptr;
    COscilloscope m_scope;
};

TEST_F(Wheel, OffByDefaultTheWheelChangesNothing) {
    EXPECT_EQ(m_scope.GetInteraction(), 0u);
    const ZoomRange before = CurrentRanges(m_scope.m_channels[0]);
    Turn(0, 100, 10, 120);
    Turn(0, 100, 10, 120, MK_CONTROL);
    const ZoomRange after = CurrentRanges(m_scope.m_channels[0]);
    EXPECT_EQ(after.xMin, before.xMin);
    EXPECT_EQ(after.xMax, before.xMax);
    EXPECT_EQ(after.yMin, before.yMin);
    EXPECT_FALSE(m_scope.CanZoomOut());
    EXPECT_EQ(g_zooms, 0);
}

TEST_F(Wheel, ItZoomsTimeAboutTheSampleUnderTheMouseInOneEntryAGesture) {
    m_scope.SetInteraction(oiWheelZoom);
    COscilloscopeChannel& strip = m_scope.m_channels[1];
    const ZoomRange before = CurrentRanges(strip);
    const double under = strip.m_xMin + 100.5 / strip.m_xScale;
    const std::uint64_t start = ::GetTickCount64();
    Turn(1, 100, 10, 120);
    Turn(1, 100, 10, 60);  // half a notch, the same gesture
    // Unless a stalled machine let the gesture's while pass between the two.
    const std::size_t entries = ::GetTickCount64() - start < COscilloscope::kWheelGestureMs ? 1 : 2;
    const double width = (strip.m_xMax - strip.m_xMin) / (before.xMax - before.xMin);
    EXPECT_NEAR(width, std::pow(0.8, 1.5), 1e-12);
    // The position keeps its column, and every channel has the same X range.
    EXPECT_EQ(ValueToPixel(under, strip.m_xMin, strip.m_xScale, true, 0), 100);
    for (const COscilloscopeChannel& each : m_scope.m_channels) {
        EXPECT_EQ(each.m_xMin, strip.m_xMin);
        EXPECT_EQ(each.m_xMax, strip.m_xMax);
    }
    EXPECT_EQ(m_scope.m_undoStacks[0].size(), entries);
    EXPECT_EQ(g_zooms, static_cast<int>(entries));
    // Out gives the view before the gesture back.
    if (entries == 2) m_scope.ZoomHistory(zsOut);
    m_scope.ZoomHistory(zsOut);
    EXPECT_EQ(strip.m_xMin, before.xMin);
    EXPECT_EQ(strip.m_xMax, before.xMax);
}

TEST_F(Wheel, CtrlZoomsTheStripsValuesShiftAndTheTiltPan) {
    m_scope.SetInteraction(oiWheelZoom);
    COscilloscopeChannel& strip = m_scope.m_channels[2];
    const ZoomRange other = CurrentRanges(m_scope.m_channels[0]);
    const ZoomRange before = CurrentRanges(strip);
    RECT client = {};
    strip.GetClientRect(&client);
    const int row = client.bottom / 3;
    const double under = strip.m_yMin + (client.bottom - 1 - row + 0.5) / strip.m_yScale;
    Turn(2, 50, row, -120, MK_CONTROL);  // out
    EXPECT_NEAR((strip.m_yMax - strip.m_yMin) / (before.yMax - before.yMin), 1.25, 1e-12);
    EXPECT_EQ(ValueToPixel(under, strip.m_yMin, strip.m_yScale, false, client.bottom), row);
    EXPECT_EQ(strip.m_xMin, before.xMin);                 // time stays
    EXPECT_EQ(m_scope.m_channels[0].m_yMin, other.yMin);  // other strips stay
    EXPECT_EQ(g_zooms, 1);

    // A new kind of step is a new gesture: Shift pans back by a tenth a notch; the tilt pans
    // on, in the same gesture.
    const double width = strip.m_xMax - strip.m_xMin;
    const std::uint64_t start = ::GetTickCount64();
    Turn(2, 50, row, 120, MK_SHIFT);
    EXPECT_NEAR(strip.m_xMin, before.xMin - width / 10, 1e-9);
    EXPECT_EQ(g_zooms, 2);
    Turn(2, 50, row, 240, 0, true);
    EXPECT_NEAR(strip.m_xMin, before.xMin + width / 10, 1e-9);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, width, 1e-9);
    // Unless a stalled machine let the gesture's while pass between the two.
    const std::size_t entries = ::GetTickCount64() - start < COscilloscope::kWheelGestureMs ? 2 : 3;
    EXPECT_EQ(m_scope.m_undoStacks[0].size(), entries);
    EXPECT_EQ(g_zooms, static_cast<int>(entries));
}

// On owned samples that flow a wheel zoom stays at its width and moves on with the newest, as
// a drag zoom does, until Top; on borrowed ones the next SetData ends it.
TEST_F(Wheel, AZoomStaysWhileOwnedSamplesFlowAndEndsWithTheNextBorrowedOnes) {
    m_scope.SetInteraction(oiWheelZoom | oiPan);
    std::vector<double> samples(50);
    const double* values[kChannelCount] = {};
    std::uint32_t appended = 0;
    const auto append = [&] {
        for (int k = 0; k < 50; ++k) samples[k] = std::sin((appended + k) * 0.05);
        for (int i = 0; i < 4; ++i) values[i] = samples.data();
        ASSERT_TRUE(m_scope.AppendData(values, 50));
        appended += 50;
    };
    for (int n = 0; n < 4; ++n) append();
    const COscilloscopeChannel& strip = m_scope.m_channels[0];
    const double width = strip.m_xMax - strip.m_xMin;
    Turn(0, 150, 10, 120);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, 0.8 * width, 1e-9);
    const double xMax = strip.m_xMax;
    append();
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, 0.8 * width, 1e-9);
    EXPECT_NEAR(strip.m_xMax, xMax + 50, 1e-9);
    // A pan drag too.
    COscilloscopeChannel& first = m_scope.m_channels[0];
    first.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(200, 20));
    first.SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(100, 20));
    first.SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(100, 20));
    const double panned = strip.m_xMin;
    append();
    EXPECT_NEAR(strip.m_xMin, panned + 50, 1e-9);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, 0.8 * width, 1e-9);
    m_scope.ZoomHistory(zsTop);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, width, 1e-9);

    // Borrowed: until the next SetData.
    ShowAndFeed(m_scope, 1000);
    const double shown = strip.m_xMax - strip.m_xMin;
    Turn(0, 150, 10, 120);
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, 0.8 * shown, 1e-9);
    ShowAndFeed(m_scope, 1100);
    EXPECT_EQ(strip.m_xMax - strip.m_xMin, shown);
}

TEST_F(Wheel, ExtremeTurnsStayFiniteAndOrdered) {
    m_scope.SetInteraction(oiWheelZoom);
    COscilloscopeChannel& strip = m_scope.m_channels[0];
    for (int k = 0; k < 200; ++k) Turn(0, 100, 10, 32767);
    EXPECT_TRUE(std::isfinite(strip.m_xMin) && std::isfinite(strip.m_xMax));
    EXPECT_LT(strip.m_xMin, strip.m_xMax);
    for (int k = 0; k < 200; ++k) Turn(0, 100, 10, -32768, MK_CONTROL);
    EXPECT_TRUE(std::isfinite(strip.m_yMin) && std::isfinite(strip.m_yMax));
    EXPECT_LT(strip.m_yMin, strip.m_yMax);
    for (int k = 0; k < 200; ++k) Turn(0, 100, 10, -32768);
    for (int k = 0; k < 200; ++k) Turn(0, 100, 10, 32767, MK_SHIFT);
    EXPECT_TRUE(std::isfinite(strip.m_xMin) && std::isfinite(strip.m_xMax));
    EXPECT_LT(strip.m_xMin, strip.m_xMax);
    EXPECT_GE(strip.m_xMin, -DBL_MAX);
}

// A drag over strip i from one client point to another, with the button and keys given.
void Drag(COscilloscopeChannel& strip, POINT from, POINT to, UINT down, UINT up, WPARAM keys) {
    strip.SendMessage(down, keys, MAKELPARAM(from.x, from.y));
    strip.SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    strip.SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(to.x, to.y));
    strip.SendMessage(up, keys & ~(MK_LBUTTON | MK_MBUTTON), MAKELPARAM(to.x, to.y));
}

TEST_F(Wheel, APanDragMovesTimeAndTheStripsValuesInOneEntry) {
    COscilloscopeChannel& strip = m_scope.m_channels[1];
    const ZoomRange before = CurrentRanges(strip);
    const ZoomRange other = CurrentRanges(m_scope.m_channels[0]);
    // Off, the middle button does nothing.
    Drag(strip, {100, 20}, {150, 30}, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON);
    EXPECT_EQ(strip.m_xMin, before.xMin);
    EXPECT_FALSE(m_scope.CanZoomOut());

    m_scope.SetInteraction(oiPan);
    for (const UINT down : {WM_MBUTTONDOWN, WM_LBUTTONDOWN}) {
        SCOPED_TRACE(down == WM_MBUTTONDOWN ? "middle" : "Shift + left");
        const UINT up = down == WM_MBUTTONDOWN ? WM_MBUTTONUP : WM_LBUTTONUP;
        const WPARAM keys = down == WM_MBUTTONDOWN ? MK_MBUTTON : MK_LBUTTON | MK_SHIFT;
        const int zooms = g_zooms;
        Drag(strip, {100, 20}, {150, 30}, down, up, keys);
        // The samples follow the mouse: 50 columns to the right, 10 rows down.
        EXPECT_NEAR(strip.m_xMin, before.xMin - 50 / strip.m_xScale, 1e-9);
        EXPECT_NEAR(strip.m_xMax - strip.m_xMin, before.xMax - before.xMin, 1e-9);
        EXPECT_NEAR(strip.m_yMin, before.yMin + 10 / strip.m_yScale, 1e-9);
        EXPECT_EQ(m_scope.m_channels[0].m_xMin, strip.m_xMin);
        EXPECT_EQ(m_scope.m_channels[0].m_yMin, other.yMin);
        EXPECT_EQ(m_scope.m_undoStacks[0].size(), 1u);  // one entry for the two moves
        EXPECT_EQ(g_zooms, zooms + 1);
        EXPECT_NE(::GetCapture(), strip.m_hWnd);
        m_scope.ZoomHistory(zsOut);
        EXPECT_EQ(strip.m_xMin, before.xMin);
        EXPECT_EQ(strip.m_yMin, before.yMin);
    }
    // The left button without Shift still zooms to its rectangle.
    Drag(strip, {100, 5}, {200, 20}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    EXPECT_LT(strip.m_xMax - strip.m_xMin, before.xMax - before.xMin);
}

TEST_F(Wheel, KeysPanZoomMoveTheFocusAndStepTheHistory) {
    COscilloscopeChannel& strip = m_scope.m_channels[1];
    // Off, a click leaves the focus where it is and a dialog gets no say from the strip.
    ::SetFocus(m_host);
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_NE(::GetFocus(), strip.m_hWnd);
    EXPECT_EQ(strip.SendMessage(WM_GETDLGCODE, 0, 0) & (DLGC_WANTARROWS | DLGC_WANTCHARS), 0);

    m_scope.SetInteraction(oiKeyboard);
    strip.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(::GetFocus(), strip.m_hWnd);
    // Arrows and characters, never Tab or Enter.
    EXPECT_EQ(strip.SendMessage(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    const ZoomRange before = CurrentRanges(strip);
    const double width = before.xMax - before.xMin;
    const auto press = [&](WPARAM key) { ::SendMessage(::GetFocus(), WM_KEYDOWN, key, 0); };
    press(VK_RIGHT);
    EXPECT_NEAR(strip.m_xMin, before.xMin + width / 10, 1e-9);
    press(VK_ADD);  // zoom in about the middle
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, 0.8 * width, 1e-9);
    EXPECT_NEAR(strip.m_xMin / 2 + strip.m_xMax / 2, before.xMin + width / 10 + width / 2, 1e-9);
    EXPECT_EQ(m_scope.m_undoStacks[0].size(), 2u);
    press(VK_BACK);  // Out: the pan
    EXPECT_NEAR(strip.m_xMax - strip.m_xMin, width, 1e-9);
    press(VK_HOME);  // Top
    EXPECT_EQ(strip.m_xMin, before.xMin);
    EXPECT_EQ(strip.m_xMax, before.xMax);
    // With Ctrl held: a whole view, and Ctrl + C puts the data on the clipboard.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    press(VK_LEFT);
    EXPECT_NEAR(strip.m_xMin, before.xMin - width, 1e-9);
    ASSERT_TRUE(::OpenClipboard(m_host));
    ::EmptyClipboard();
    ::CloseClipboard();
    press('C');
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    press(VK_HOME);
    // Down moves the focus to the next shown strip, Up back; none past the ends.
    press(VK_DOWN);
    EXPECT_EQ(::GetFocus(), m_scope.m_channels[2].m_hWnd);
    press(VK_UP);
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(::GetFocus(), m_scope.m_channels[0].m_hWnd);
    // Esc abandons a drag: no zoom.
    COscilloscopeChannel& first = m_scope.m_channels[0];
    const std::size_t depth = m_scope.m_undoStacks[0].size();
    first.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    first.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 20));
    EXPECT_EQ(first.SendMessage(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    press(VK_ESCAPE);
    first.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 20));
    EXPECT_EQ(m_scope.m_undoStacks[0].size(), depth);
    EXPECT_NE(::GetCapture(), first.m_hWnd);
}

// The focus cue is a dotted rectangle just inside the strip's edge, put back by a paint and
// gone with the focus: the picture is then as it was.
TEST_F(Wheel, TheFocusCueComesAndGoesWithTheFocus) {
    m_scope.SetInteraction(oiKeyboard);
    COscilloscopeChannel& strip = m_scope.m_channels[0];
    RECT client = {};
    strip.GetClientRect(&client);
    const auto screen = [&] {
        std::vector<COLORREF> pixels;
        const HDC dc = ::GetDC(strip);
        for (int x = 0; x < client.right; ++x) pixels.push_back(::GetPixel(dc, x, 1));
        ::ReleaseDC(strip, dc);
        return pixels;
    };
    ::SetFocus(m_host);
    ::RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> plain = screen();
    ::SetFocus(strip);
    const std::vector<COLORREF> cued = screen();
    ::RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(screen(), cued);  // a paint puts it back
    int changed = 0;
    for (std::size_t x = 0; x < plain.size(); ++x) changed += plain[x] != cued[x];
    EXPECT_GT(changed, client.right / 4);  // dotted along row 1
    ::SetFocus(m_host);
    EXPECT_EQ(screen(), plain);
}

}  // namespace

// The control with the keyboard in a dialog between two buttons: the focused strip takes the
// arrows, and Tab, Shift + Tab and Enter stay the dialog's.
std::vector<WPARAM> g_commands;

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND) {
        g_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A modeless dialog of three controls in tab order: "Before" (the default button), an empty
// static of 400 x 300 for the control (id 100), "After".
HWND CreateTestDialog() {
    alignas(4) static WORD words[256];
    WORD* w = words;
    const auto align = [&] {
        while ((reinterpret_cast<std::uintptr_t>(w) & 3) != 0) *w++ = 0;
    };
    const auto text = [&](const wchar_t* s) {
        while (*s) *w++ = static_cast<WORD>(*s++);
        *w++ = 0;
    };
    DLGTEMPLATE* dialog = reinterpret_cast<DLGTEMPLATE*>(w);
    *dialog = {WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 3, 0, 0, 320, 240};
    w = reinterpret_cast<WORD*>(dialog + 1);
    *w++ = 0;  // no menu
    *w++ = 0;  // the dialog class
    text(L"Keys");
    *w++ = 8;
    text(L"MS Sans Serif");
    const struct {
        DWORD style;
        short x, y, cx, cy;
        WORD id, kind;  // 0x0080 a button, 0x0082 a static
        const wchar_t* title;
    } items[] = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 4, 40, 14, IDOK, 0x0080,
                  L"Before"},
                 {WS_CHILD | WS_VISIBLE, 4, 22, 267, 195, 100, 0x0082, L""},
                 {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 220, 40, 14, 101, 0x0080, L"After"}};
    for (const auto& item : items) {
        align();
        DLGITEMTEMPLATE* t = reinterpret_cast<DLGITEMTEMPLATE*>(w);
        *t = {item.style, 0, item.x, item.y, item.cx, item.cy, item.id};
        w = reinterpret_cast<WORD*>(t + 1);
        *w++ = 0xFFFF;
        *w++ = item.kind;
        text(item.title);
        *w++ = 0;  // no creation data
    }
    return ::CreateDialogIndirectW(::GetModuleHandleW(nullptr), dialog, nullptr, DialogProc);
}

TEST(DialogKeys, TabAndEnterStayTheDialogsWhileAStripHasTheKeyboard) {
    const HWND dialog = CreateTestDialog();
    ASSERT_TRUE(dialog);
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(::GetDlgItem(dialog, 100)));
    scope.SetInteraction(oiKeyboard);
    scope.SetChannelVisible(0, true);
    scope.SetChannelVisible(1, true);
    std::vector<double> samples(100);
    for (int k = 0; k < 100; ++k) samples[k] = std::sin(k * 0.1);
    const double* values[kChannelCount] = {samples.data(), samples.data()};
    scope.SetData(100, values, 100);
    ::SetForegroundWindow(dialog);
    // Through the dialog's own handling, as a host's message loop hands it each key.
    const auto press = [&](WPARAM key) {
        MSG msg = {::GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(::IsDialogMessageW(dialog, &msg)) << key;
    };
    COscilloscopeChannel& strip = scope.m_channels[1];
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(::GetFocus(), strip.m_hWnd);
    const double xMin = strip.m_xMin;
    press(VK_RIGHT);  // the strip's: it pans
    EXPECT_GT(strip.m_xMin, xMin);
    EXPECT_EQ(::GetFocus(), strip.m_hWnd);

    press(VK_TAB);  // on to the next control of the dialog
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, 101));
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(::GetFocus(), strip.m_hWnd);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    press(VK_TAB);  // back to the one before
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDOK));

    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    g_commands.clear();
    press(VK_RETURN);  // the default button's
    EXPECT_EQ(g_commands, std::vector<WPARAM>{IDOK});
    ::DestroyWindow(dialog);
}
