// The control at the DPI of the process's display, in a per-monitor aware test host: run once in
// each of the Wine prefixes that the DPI fixtures make (96, 144, 192); SCOPE_TEST_DPI names the
// DPI the prefix was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "scope/core/dpi.h"
#include "scope/core/layout.h"
#include "scope/oscilloscope.h"

namespace {

int ExpectedDpi() {
    const char* text = std::getenv("SCOPE_TEST_DPI");
    return text && *text ? std::atoi(text) : 96;
}

// A function of user32 that older systems lack, or null.
template <class TProc>
TProc User32(const char* name) {
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    TProc proc = nullptr;
    std::memcpy(&proc, &found, sizeof proc);
    return proc;
}

// DPI_AWARENESS_CONTEXT values, which older headers lack.
const HANDLE kUnaware = reinterpret_cast<HANDLE>(-1);
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(-4);

// As a per-monitor aware host declares itself: the newest call the system has. Wine refuses V2
// and calls a process already aware; either way the process is then at the display's DPI.
void DeclarePerMonitorAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using SetAware = BOOL(WINAPI*)();
    if (const auto set = User32<SetContext>("SetProcessDpiAwarenessContext"))
        if (set(kPerMonitorV2)) return;
    if (const auto set = User32<SetAware>("SetProcessDPIAware")) set();
}

constexpr UINT kDpiChangedAfterParent = 0x02E3;

// Windows made while it lives are DPI-unaware: at 96 DPI, whatever the display's, which the
// system scales as a whole.
struct CUnawareThread {
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    explicit CUnawareThread(bool on = true)
        : m_set(on ? User32<SetContext>("SetThreadDpiAwarenessContext") : nullptr) {
        if (m_set) m_previous = m_set(kUnaware);
    }
    ~CUnawareThread() {
        if (m_set && m_previous) m_set(m_previous);
    }
    bool Available() const { return m_set && m_previous; }
    SetContext m_set;
    HANDLE m_previous = nullptr;
};

struct DpiTest : testing::Test {
    static void SetUpTestSuite() { DeclarePerMonitorAware(); }

    // A top-level window of the given size in screen pixels, and the control filling it. An
    // unaware top-level window has its children at 96 DPI, whatever their own awareness.
    void Make(COscilloscope& scope, int width, int height, HWND* parent = nullptr,
              bool unawareTop = false) {
        HWND top = nullptr;
        {
            const CUnawareThread unaware(unawareTop);
            top = CreateStatic(nullptr, WS_POPUP, RECT{0, 0, width, height});
        }
        ASSERT_TRUE(top);
        m_windows.push_back(top);
        const HWND inside = CreateStatic(top, WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height});
        ASSERT_TRUE(inside);
        ASSERT_TRUE(scope.SubclassWindow(inside));
        if (parent) *parent = top;
    }
    // Four strips of a sine with every axis, markers and the grid, fed as a host feeds them.
    void ShowAndFeed(COscilloscope& scope) {
        for (int i = 0; i < 4; ++i) scope.m_channelVisible[i] = true;
        scope.m_topAxisVisible = scope.m_rightAxesVisible = true;
        scope.m_pointStyle = psDiamond;
        scope.RecalcLayout();
        for (int i = 0; i < kChannelCount; ++i) {
            m_samples[i].resize(60);
            for (int k = 0; k < 60; ++k) m_samples[i][k] = 10 * std::sin(k * 0.2 + i);
            m_values[i] = m_samples[i].data();
        }
        scope.SetData(60, m_values, 60);
    }
    void TearDown() override {
        for (HWND w : m_windows) ::DestroyWindow(w);
    }

    std::vector<HWND> m_windows;
    std::vector<double> m_samples[kChannelCount];
    const double* m_values[kChannelCount] = {};
};

// The rectangle of a child in its parent's client coordinates.
RECT PlacedRect(HWND child) {
    RECT r = {};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Every child where ComputeLayout puts it with the sizes at dpi, and at that DPI itself.
void ExpectLaidOutAt(COscilloscope& scope, int dpi) {
    RECT client = {};
    scope.GetClientRect(&client);
    const COscilloscopeLayout l =
        ComputeLayout(client.right, client.bottom, scope.m_channelVisible, scope.m_topAxisVisible,
                      scope.m_bottomAxisVisible, scope.m_leftAxesVisible, scope.m_rightAxesVisible,
                      LayoutSizesAt(dpi));
    for (int i = 0; i < kChannelCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Describe(PlacedRect(scope.m_channels[i])), Describe(l.m_channels[i]));
        EXPECT_EQ(Describe(PlacedRect(scope.m_leftAxes[i])), Describe(l.m_leftAxes[i]));
        EXPECT_EQ(Describe(PlacedRect(scope.m_rightAxes[i])), Describe(l.m_rightAxes[i]));
        EXPECT_EQ(scope.m_channels[i].GetDpi(), dpi);
        EXPECT_EQ(scope.m_leftAxes[i].GetDpi(), dpi);
        EXPECT_EQ(scope.m_rightAxes[i].GetDpi(), dpi);
    }
    EXPECT_EQ(Describe(PlacedRect(scope.m_topAxis)), Describe(l.m_topAxis));
    EXPECT_EQ(Describe(PlacedRect(scope.m_bottomAxis)), Describe(l.m_bottomAxis));
    EXPECT_EQ(scope.m_topAxis.GetDpi(), dpi);
    EXPECT_EQ(scope.m_bottomAxis.GetDpi(), dpi);
}

// The control's whole picture, as printed.
std::unique_ptr<CDib> Print(COscilloscope& scope) {
    RECT client = {};
    scope.GetClientRect(&client);
    auto dib = std::make_unique<CDib>(client.right, client.bottom);
    scope.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
    return dib;
}

// A child's picture painted into a canvas with a margin of kMargin around it, the canvas first
// filled with a colour no part of the control uses: what lands outside the child shows.
constexpr int kMargin = 40;
constexpr std::uint8_t kGround = 0x5A;
std::unique_ptr<CDib> PaintWithMargin(CWindow& child) {
    RECT client = {};
    child.GetClientRect(&client);
    auto dib = std::make_unique<CDib>(client.right + 2 * kMargin, client.bottom + 2 * kMargin);
    dib->Fill(kGround);
    ::SetViewportOrgEx(dib->dc(), kMargin, kMargin, nullptr);
    child.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(dib->dc()), 0);
    ::SetViewportOrgEx(dib->dc(), 0, 0, nullptr);
    return dib;
}

// Pixels of the canvas outside the child's rectangle that are not the ground any more.
int InkOutside(const CDib& dib, int width, int height) {
    const COLORREF ground = RGB(kGround, kGround, kGround);
    int ink = 0;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x) {
            const bool inside =
                x >= kMargin && x < kMargin + width && y >= kMargin && y < kMargin + height;
            if (!inside && dib.Pixel(x, y) != ground) ++ink;
        }
    return ink;
}

TEST_F(DpiTest, TheControlReadsTheDpiOfItsWindowAndLaysOutAtIt) {
    const int dpi = ExpectedDpi();
    COscilloscope scope;
    Make(scope, ScaleToDpi(500, dpi), ScaleToDpi(400, dpi));
    EXPECT_EQ(scope.GetDpi(), dpi);
    ShowAndFeed(scope);
    ExpectLaidOutAt(scope, dpi);
    // The sizes themselves, as a host would measure them.
    RECT r = PlacedRect(scope.m_leftAxes[0]);
    EXPECT_EQ(r.right - r.left, ScaleToDpi(50, dpi));
    r = PlacedRect(scope.m_topAxis);
    EXPECT_EQ(r.bottom - r.top, ScaleToDpi(25, dpi));
}

// The labels of a control scaled as a whole are the 96 DPI labels: none is cut or left out where
// it showed at 96, and none reaches outside its axis. The ink of each axis is compared by its runs
// of label pixels along the axis, which is what a reader sees as one label each.
int LabelRuns(const CDib& dib, const COscilloscopeAxis& axis, int width, int height, int dpi) {
    const COLORREF back = axis.m_backColor;
    const int depth = ScaleToDpi(4, dpi) + ScaleToDpi(10, dpi) + 1;  // beyond the major ticks
    std::vector<bool> inked(axis.m_horizontal ? width : height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool band = axis.m_horizontal
                                  ? (axis.m_topRight ? y < height - depth : y >= depth)
                                  : (axis.m_topRight ? x >= depth : x < width - depth);
            if (band && dib.Pixel(kMargin + x, kMargin + y) != back)
                inked[axis.m_horizontal ? x : y] = true;
        }
    // Digits of one label stand closer than a label's own height.
    const int gap = ScaleToDpi(6, dpi);
    int runs = 0, blank = gap;
    for (bool on : inked) {
        if (on && blank >= gap) ++runs;
        blank = on ? 0 : blank + 1;
    }
    return runs;
}

TEST_F(DpiTest, NoLabelIsCutAndTheLabelsAreThoseAt96) {
    const int dpi = ExpectedDpi();
    std::vector<int> runs[2];
    for (int pass = 0; pass < 2; ++pass) {
        const int at = pass ? dpi : 96;
        // The 96 DPI picture in a process at another DPI: windows of an unaware thread, measured
        // and painted in its coordinates.
        const CUnawareThread unaware(at != dpi);
        if (at != dpi && !unaware.Available()) GTEST_SKIP() << "no 96 DPI window to be had";
        COscilloscope scope;
        Make(scope, ScaleToDpi(500, at), ScaleToDpi(400, at));
        ASSERT_EQ(scope.GetDpi(), at);
        ShowAndFeed(scope);
        std::vector<COscilloscopeAxis*> axes = {&scope.m_topAxis, &scope.m_bottomAxis};
        for (int i = 0; i < 4; ++i) axes.push_back(&scope.m_leftAxes[i]);
        for (int i = 0; i < 4; ++i) axes.push_back(&scope.m_rightAxes[i]);
        for (COscilloscopeAxis* axis : axes) {
            RECT client = {};
            axis->GetClientRect(&client);
            const std::unique_ptr<CDib> dib = PaintWithMargin(*axis);
            EXPECT_EQ(InkOutside(*dib, client.right, client.bottom), 0)
                << "axis " << (axis - axes[0]) << " at " << at;
            runs[pass].push_back(LabelRuns(*dib, *axis, client.right, client.bottom, at));
        }
    }
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_GT(runs[1][1], 2) << "the bottom axis shows labels";
}

// A diamond 2 * 3 + 1 pixels wide and 2 * 5 + 1 high at 96, a major tick 10 pixels long: both
// scaled alike, so a strip and its axis keep their proportions.
TEST_F(DpiTest, MarkersAndTicksKeepTheirProportions) {
    const int dpi = ExpectedDpi();
    COscilloscope scope;
    Make(scope, ScaleToDpi(300, dpi), ScaleToDpi(200, dpi));
    scope.m_channelVisible[0] = true;
    scope.m_gridVisible = false;
    scope.m_pointStyle = psDiamond;
    scope.RecalcLayout();
    const double one[kChannelCount] = {0.5};
    const double* values[kChannelCount] = {one};
    scope.SetData(1, values, 1);  // a single point: its marker and no line

    COscilloscopeChannel& strip = scope.m_channels[0];
    RECT client = {};
    strip.GetClientRect(&client);
    CDib dib(client.right, client.bottom);
    strip.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (dib.Pixel(x, y) != strip.m_backColor) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The one point stands on the strip's left edge: the right half of the marker and its
    // middle column show.
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right - left + 1, ScaleToDpi(3, dpi) + 1);
    EXPECT_EQ(bottom - top + 1, 2 * ScaleToDpi(5, dpi) + 1);

    // The longest run of line pixels across a left axis is a major tick.
    COscilloscopeAxis& axis = scope.m_leftAxes[0];
    axis.GetClientRect(&client);
    CDib painted(client.right, client.bottom);
    axis.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(painted.dc()), PRF_CLIENT);
    const int line = client.right - ScaleToDpi(4, dpi);  // the axis line's column
    int longest = 0;
    for (int y = 0; y < client.bottom; ++y) {
        int run = 0;
        for (int x = line; x >= 0 && painted.Pixel(x, y) == axis.m_lineColor; --x) ++run;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, ScaleToDpi(10, dpi));  // the line's own pixel is the tick's first
}

// A window made while the thread is DPI-unaware is one the system scales as a whole: the control
// in it draws at 96, whatever the display's DPI.
TEST_F(DpiTest, AControlInAnUnawareWindowDrawsAt96) {
    CUnawareThread unaware;
    if (!unaware.Available()) GTEST_SKIP() << "no thread DPI awareness on this system";
    COscilloscope scope;
    Make(scope, 500, 400);
    EXPECT_EQ(scope.GetDpi(), 96);
    ShowAndFeed(scope);
    ExpectLaidOutAt(scope, 96);
}

// Told of a change that is none, the control keeps its DPI, its layout and its picture.
TEST_F(DpiTest, DpiChangedAfterParentWithoutAChangeKeepsThePicture) {
    const int dpi = ExpectedDpi();
    COscilloscope scope;
    Make(scope, ScaleToDpi(500, dpi), ScaleToDpi(400, dpi));
    ShowAndFeed(scope);
    const std::unique_ptr<CDib> before = Print(scope);
    scope.SendMessage(kDpiChangedAfterParent, 0, 0);
    EXPECT_EQ(scope.GetDpi(), dpi);
    ExpectLaidOutAt(scope, dpi);
    EXPECT_EQ(Print(scope)->Difference(*before), "");
}

// A child takes its DPI from its top-level window: moved from an unaware one into an aware one,
// the control is told by WM_DPICHANGED_AFTERPARENT and gives the new DPI to every child. (Wine
// keeps translating the coordinates of windows made under an unaware top-level window, so their
// rectangles and pictures are not compared here; the tests above compare them at each DPI.)
TEST_F(DpiTest, DpiChangedAfterParentRereadsTheDpiAndGivesItToEveryChild) {
    const int dpi = ExpectedDpi();
    if (!CUnawareThread().Available()) GTEST_SKIP() << "no thread DPI awareness on this system";
    COscilloscope moved;
    Make(moved, 500, 400, nullptr, true);
    ASSERT_EQ(moved.GetDpi(), 96);
    ShowAndFeed(moved);
    const HWND awareTop = CreateStatic(nullptr, WS_POPUP, RECT{0, 0, 500, 400});
    ASSERT_TRUE(awareTop);
    m_windows.push_back(awareTop);
    ::SetParent(moved, awareTop);
    moved.SendMessage(kDpiChangedAfterParent, 0, 0);
    EXPECT_EQ(moved.GetDpi(), dpi);
    for (int i = 0; i < kChannelCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moved.m_channels[i].GetDpi(), dpi);
        EXPECT_EQ(moved.m_leftAxes[i].GetDpi(), dpi);
        EXPECT_EQ(moved.m_rightAxes[i].GetDpi(), dpi);
    }
    EXPECT_EQ(moved.m_topAxis.GetDpi(), dpi);
    EXPECT_EQ(moved.m_bottomAxis.GetDpi(), dpi);
    // Its strips and axes paint at the new sizes: a label font of the new height.
    LOGFONT font = {};
    ASSERT_TRUE(::GetObject(moved.m_bottomAxis.m_font, sizeof font, &font));
    EXPECT_EQ(font.lfHeight, ScaleToDpi(12, dpi));
}

}  // namespace
