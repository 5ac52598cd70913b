// The container on real windows: both ways of attaching, the children it creates, their layout,
// feeding with SetData, and zoom with its history.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "../native/zoom_range.h"
#include "place.h"
#include "scope/core/layout.h"
#include "scope/core/scale.h"
#include "scope_fixtures.h"

namespace {

using Scope = CControlTest;

// Holds only right after attaching: it also expects every channel to be still hidden. Children are
// compared by position, so the test fixes their creation order too, the two X axes first and then
// left axis, right axis and channel for each index. An ASSERT in here leaves just this helper, and
// the calling test runs on.
void ExpectChildren(COscilloscope& scope) {
    const std::vector<HWND> children = Children(scope);
    // 2 X axes and 8 groups of left axis, right axis and channel: 2 + 8 * 3 = 26.
    ASSERT_EQ(children.size(), 26u);
    std::vector<HWND> created = {scope.m_topAxis, scope.m_bottomAxis};
    for (int i = 0; i < 8; ++i)
        created.insert(created.end(),
                       {scope.m_leftAxes[i], scope.m_rightAxes[i], scope.m_channels[i]});
    EXPECT_EQ(children, created);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    for (HWND child : children) {
        // The window class tells the two kinds of child apart; the expected style below then adds
        // SS_NOTIFY for channels alone.
        const bool channel = ClassOf(child) == L"WTL_OscilloscopeChannel";
        EXPECT_TRUE(channel || ClassOf(child) == L"WTL_OscilloscopeAxis");
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtr(child, GWL_STYLE)),
                  style | (channel ? SS_NOTIFY : 0));
        // WS_EX_NOPARENTNOTIFY is masked out, so a child may have it or not; any other extended
        // style bit fails.
        EXPECT_EQ(::GetWindowLongPtr(child, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
        EXPECT_EQ(::GetDlgCtrlID(child), 0);
    }
    EXPECT_TRUE(scope.m_topAxis.m_horizontal && scope.m_topAxis.m_topRight);
    EXPECT_TRUE(scope.m_bottomAxis.m_horizontal && !scope.m_bottomAxis.m_topRight);
    // The cast picks the IOscilloscopeHost part of the control, whose address may differ from that
    // of the whole object, and that is the pointer an axis has to hold.
    for (const COscilloscopeAxis* axis : {&scope.m_topAxis, &scope.m_bottomAxis})
        EXPECT_EQ(axis->m_host, static_cast<IOscilloscopeHost*>(&scope));
    for (int i = 0; i < 8; ++i) {
        // m_topRight is false for a left axis and true for a right one, just as it tells the
        // bottom X axis from the top one.
        EXPECT_TRUE(!scope.m_leftAxes[i].m_horizontal && !scope.m_leftAxes[i].m_topRight);
        EXPECT_TRUE(!scope.m_rightAxes[i].m_horizontal && scope.m_rightAxes[i].m_topRight);
        for (const IOscilloscopeHost* host :
             {scope.m_channels[i].m_host, scope.m_leftAxes[i].m_host, scope.m_rightAxes[i].m_host})
            EXPECT_EQ(host, static_cast<IOscilloscopeHost*>(&scope));
        EXPECT_FALSE(scope.m_channelVisible[i]);
    }
}

// Each value written before attaching differs from its default (7 against 100, false against true,
// zmVertical against zmRectangle), so a setting that attaching left alone would show up.
TEST_F(Scope, SubclassingAStaticBuildsTheControlWithDefaultSettings) {
    COscilloscope scope;
    scope.m_lastPoints = 7;  // written before attaching: reset
    scope.m_gridVisible = false;
    scope.m_zoomMode = zmVertical;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    EXPECT_EQ(scope.GetLastPoints(), 100);
    EXPECT_TRUE(scope.IsGridVisible());
    EXPECT_EQ(scope.GetZoomMode(), zmRectangle);
    EXPECT_TRUE(scope.m_bottomAxisVisible && scope.m_leftAxesVisible);
    ExpectChildren(scope);
}

// The second way in: Create makes its own window under m_parent instead of taking over m_static,
// and the same helper then has to pass unchanged.
TEST_F(Scope, CreatedAsAWindowBuildsTheSameControl) {
    COscilloscope scope;
    ASSERT_TRUE(scope.Create(m_parent, RECT{0, 0, 400, 300}, nullptr, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(ClassOf(scope), L"WTL_Oscilloscope");
    ExpectChildren(scope);
}

// The desktop window belongs to another process, and Windows does not let its window procedure be
// replaced, so attaching fails. The 7 has to survive: defaults may be written only once the
// subclassing has succeeded, and children created only after that too.
TEST_F(Scope, FailedSubclassingCreatesNothingAndWritesNoSetting) {
    COscilloscope scope;
    scope.m_lastPoints = 7;
    EXPECT_FALSE(scope.SubclassWindow(::GetDesktopWindow()));
    EXPECT_EQ(scope.m_hWnd, nullptr);
    EXPECT_EQ(scope.m_lastPoints, 7);
    EXPECT_EQ(scope.m_channels[0].m_hWnd, nullptr);
    EXPECT_EQ(scope.m_topAxis.m_hWnd, nullptr);
}

// Compares real child windows with what ComputeLayout returns for the same flags. The cases cover
// adjacent channels, channels with gaps between them, and none shown while all the axes are on.
TEST_F(Scope, ChildrenLandOnTheLayoutsRectangles) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    struct Case {
        bool shown[8];
        bool top, right;
    } const cases[] = {
        {{true, true, true, true}, false, false},
        {{true, true, true, true}, true, true},
        {{false, true, false, false, false, false, true}, false, false},
        {{}, true, true},
    };
    // The flags are written straight into the members, which moves nothing by itself; RecalcLayout
    // has to follow before the rectangles are compared.
    for (const Case& c : cases) {
        std::copy(std::begin(c.shown), std::end(c.shown), scope.m_channelVisible);
        scope.m_topAxisVisible = c.top;
        scope.m_rightAxesVisible = c.right;
        scope.RecalcLayout();
        // 400 x 300 is the size of m_static. The two fixed true arguments stand for the bottom and
        // left axes, which this test leaves at their default of shown.
        ExpectLaidOut(scope, ComputeLayout(400, 300, c.shown, c.top, true, true, c.right));
    }
    // Lower than the axes need: empty channels, no fault.
    ::MoveWindow(m_static, 0, 0, 400, 30, FALSE);
    scope.m_channelVisible[0] = true;
    // At a height of 30 the axes leave nothing over, and the channel's height has to stop at 0
    // instead of going negative.
    scope.RecalcLayout();
    RECT client;
    scope.m_channels[0].GetClientRect(&client);
    EXPECT_EQ(client.bottom, 0);
}

// The tick is the position just past the newest sample, so the oldest is at tick - count, and the
// view runs from there over the default 100 positions. Tick 250 with 5 samples: 250 - 5 = 245 on
// the left, 245 + 99 = 344 on the right, though the samples end at 249.
TEST_F(Scope, SetDataGivesEveryChannelTheSameXView) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    const double samples[5] = {1, 2, 3, 4, 5};
    const double* values[8] = {samples, samples};
    struct Case {
        std::uint32_t tick, count;
        double xMin, xMax;
    } const cases[] = {{5, 5, 0, 99}, {250, 5, 245, 344}, {300, 5, 295, 394}};
    for (const Case& c : cases) {
        scope.SetData(c.tick, values, c.count);
        for (const COscilloscopeChannel& channel : scope.m_channels) {
            EXPECT_EQ(channel.m_xMin, c.xMin);
            EXPECT_EQ(channel.m_xMax, c.xMax);
            EXPECT_EQ(channel.m_firstIndex, c.tick - c.count);
            EXPECT_EQ(channel.m_count, c.count);
        }
        EXPECT_EQ(scope.m_bottomAxis.m_min, c.xMin);
        EXPECT_EQ(scope.m_topAxis.m_max, c.xMax);
    }
    // The same pointer, not a copy: the channel reads the caller's buffer, which therefore has to
    // outlive its use there. Entries of values past the second are null by initialization.
    EXPECT_EQ(scope.m_channels[1].m_values, samples);
    EXPECT_EQ(scope.m_channels[2].m_values, nullptr);
    EXPECT_FALSE(scope.m_channels[2].HasPoints());  // a null buffer: no trace
}

TEST_F(Scope, SetDataAtTickTwoHundredFiftyWithAFullWindow) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    // 100 samples up to tick 250 begin at 150, and 150 + 99 = 249 is the newest, so samples and
    // view coincide.
    ShowAndFeed(scope, 250);
    EXPECT_EQ(scope.m_channels[0].m_xMin, 150);
    EXPECT_EQ(scope.m_channels[0].m_xMax, 249);
    // More samples than m_lastPoints: the view still starts at the oldest.
    scope.m_lastPoints = 50;
    // The new m_lastPoints takes effect with this call. The view becomes 150 to 150 + 49 = 199,
    // and the newest 50 samples lie to the right of it.
    scope.SetData(250, m_values, 100);
    EXPECT_EQ(scope.m_channels[0].m_xMin, 150);
    EXPECT_EQ(scope.m_channels[0].m_xMax, 199);
    // Y axes follow their channel's view range.
    EXPECT_EQ(scope.m_leftAxes[2].m_min, scope.m_channels[2].m_yMin);
    EXPECT_EQ(scope.m_rightAxes[2].m_max, scope.m_channels[2].m_yMax);
}

// The view spans m_lastPoints positions from the oldest sample, counted in double: it neither
// wraps nor turns over, and fewer than two positions give an empty range, opened by one double
// each way as every empty range is.
TEST_F(Scope, SetDataViewIsNeverEmptyOrInverted) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    const double samples[100] = {};
    const double* values[8] = {samples};
    // Directions for nextafter: the expected ends of an empty range are the doubles right next to
    // its position.
    const double below = -HUGE_VAL, above = HUGE_VAL;
    struct Case {
        std::uint32_t tick, count;
        int lastPoints;
        double xMin, xMax;
    } const cases[] = {
        {1100, 100, 100, 1000, 1099},  // ordinary: as before
        {1100, 100, 2, 1000, 1001},    // the smallest open view
        {1100, 100, 1, std::nextafter(1000.0, below), std::nextafter(1000.0, above)},
        {1100, 100, 0, std::nextafter(1000.0, below), std::nextafter(1000.0, above)},
        {1100, 100, -1, std::nextafter(1000.0, below), std::nextafter(1000.0, above)},
        {1100, 100, INT_MIN, std::nextafter(1000.0, below), std::nextafter(1000.0, above)},
        {3000000100u, 100, 0x7fffffff, 3000000000.0, 5147483646.0},  // past 2^32, not wrapped
        {3000000100u, 100, 1, std::nextafter(3e9, below), std::nextafter(3e9, above)},
        {0xFFFFFFFFu, 100, 100, 4294967195.0, 4294967294.0},
        {0xFFFFFFFFu, 5, 100, 4294967290.0, 4294967389.0},  // the view reaches past the wrap
        {50, 100, 100, 4294967246.0, 4294967345.0},         // samples from before the wrap
        {0, 0, 1, -kEpsilon, kEpsilon},                     // widened at zero
    };
    // The oldest position is taken in 32 bits and the span added in double. Tick 50 with 100
    // samples: 50 - 100 wraps to 4294967246, and adding 99 gives 4294967345, which no 32-bit value
    // could hold. With 0x7fffffff positions from 3000000000 the right end is 3000000000 +
    // 2147483646 = 5147483646.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tick << " " << c.count << " " << c.lastPoints);
        scope.m_lastPoints = c.lastPoints;
        scope.SetData(c.tick, values, c.count);
        for (const COscilloscopeChannel& channel : scope.m_channels) {
            EXPECT_EQ(channel.m_xMin, c.xMin);
            EXPECT_EQ(channel.m_xMax, c.xMax);
            EXPECT_LT(channel.m_xMin, channel.m_xMax);
        }
        EXPECT_EQ(scope.m_bottomAxis.m_min, c.xMin);
        EXPECT_EQ(scope.m_topAxis.m_max, c.xMax);
    }
}

// A feed through position 0xFFFFFFFF to 0 and on shows every frame as it shows one far from the
// wrap: the x of a sample depends only on its place in the view.
TEST_F(Scope, AFeedAcrossTheWrapScrollsSmoothly) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    // The reference frame, far from the wrap: 100 samples at positions 900 to 999.
    ShowAndFeed(scope, 1000);
    std::vector<LONG> want;
    for (std::uint32_t i = 0; i < 100; ++i) want.push_back(scope.m_channels[0].m_points[i].x);
    // Guards the reference: if all its points shared one x, the comparisons below would prove
    // nothing.
    ASSERT_GT(want.back(), want.front());
    // Starts at 4294967175, passes 4294967295 and goes on from 0 to 119. The condition has to be
    // != because the start is already greater than 120, so < would end the loop before its first
    // frame.
    for (std::uint32_t tick = 0xFFFFFFFFu - 120; tick != 120; ++tick) {
        scope.SetData(tick, m_values, 100);
        const COscilloscopeChannel& channel = scope.m_channels[0];
        // Exact equality is fair: whole numbers of this size, and their differences, are exact in
        // a double.
        ASSERT_EQ(channel.m_xMax - channel.m_xMin, 99) << tick;
        for (std::uint32_t i = 0; i < 100; ++i)
            ASSERT_EQ(channel.m_points[i].x, want[i]) << tick << " " << i;
    }
}

// A count whose points cannot be had leaves the channel without points and its ranges as they
// were; nothing throws. A null buffer gets no points array at any count.
TEST_F(Scope, SetDataWithoutRoomForPointsLeavesTheChannelEmpty) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    // Feeds real samples first, so that there are points to drop and ranges worth keeping when the
    // later calls come.
    ShowAndFeed(scope);
    double yMin[8], yMax[8];
    for (int i = 0; i < 8; ++i) {
        yMin[i] = scope.m_channels[i].m_yMin;
        yMax[i] = scope.m_channels[i].m_yMax;
    }
    const double* none[8] = {};
    for (const std::uint32_t count : {100u, 1u << 28, 1u << 29, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        // Tick and count are equal, so the oldest position is 0. Even 0xFFFFFFFF samples need no
        // memory here, since null buffers ask for no points.
        scope.SetData(count, none, count);
        for (int i = 0; i < 8; ++i) {
            const COscilloscopeChannel& channel = scope.m_channels[i];
            EXPECT_EQ(channel.m_points, nullptr) << i;
            EXPECT_FALSE(channel.HasPoints()) << i;
            EXPECT_EQ(channel.m_yMin, yMin[i]) << i;
            EXPECT_EQ(channel.m_yMax, yMax[i]) << i;
        }
        // A null array of buffers counts as a null buffer for each channel.
        scope.SetData(count, nullptr, count);
        EXPECT_EQ(scope.m_channels[7].m_points, nullptr);
    }

    // Points for these counts never fit a 32-bit address space (from 2^29 on their size does not
    // even fit size_t). The buffer is a page that faults when read, so reading it crashes the test.
    if (sizeof(void*) != 4) return;
    // The page is reserved but never committed, so the pointer is not null and yet any read
    // through it faults.
    void* guard = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(guard, nullptr);
    const double* unreadable[8] = {static_cast<const double*>(guard), nullptr,
                                   static_cast<const double*>(guard)};
    // A point takes 8 bytes: 2^28 of them need 2^31 bytes, more than can be had, and 2^29 need
    // 2^32, which is 0 in a 32-bit size_t. Multiplied without a check, that would get a tiny array
    // and then read the buffer.
    for (const std::uint32_t count : {1u << 28, 1u << 29, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        scope.SetData(count, unreadable, count);
        // Channel 1 is left out because its buffer is null; 0 and 2 have the unreadable page.
        for (const int i : {0, 2}) {
            EXPECT_EQ(scope.m_channels[i].m_points, nullptr) << i;
            EXPECT_EQ(scope.m_channels[i].m_yMin, yMin[i]) << i;
            EXPECT_EQ(scope.m_channels[i].m_yMax, yMax[i]) << i;
        }
    }
    ::VirtualFree(guard, 0, MEM_RELEASE);
}

// Returns the ranges by value, so a snapshot taken before a zoom does not change with the channel.
ZoomRange RangesOf(const COscilloscopeChannel& channel) {
    return CurrentRanges(channel);
}

// Every channel's, hidden ones too.
std::array<ZoomRange, kChannelCount> RangesOf(const COscilloscope& scope) {
    std::array<ZoomRange, kChannelCount> ranges;
    for (int i = 0; i < kChannelCount; ++i) ranges[i] = RangesOf(scope.m_channels[i]);
    return ranges;
}

// Steps are given as numbers: 0 goes out, 1 back in. Snapshots are compared exactly, which works
// because history brings back recorded ranges; recomputing them from the rectangle would leave
// rounding differences.
TEST_F(Scope, ZoomOutAndInRestoreExactly) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    const auto before = RangesOf(scope);
    const POINT a = {40, 10}, b = {150, 40};
    scope.ZoomToRect(&a, &b);
    const auto zoomed = RangesOf(scope);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(IsFiniteAndOpen(zoomed[i])) << i;  // hidden channels too
        EXPECT_EQ(scope.m_undoStacks[i].size(), 1u);
    }
    EXPECT_NE(zoomed[0], before[0]);
    EXPECT_EQ(scope.m_bottomAxis.m_min, zoomed[0].xMin);  // X axes follow channel 0
    EXPECT_EQ(scope.m_leftAxes[1].m_max, zoomed[1].yMax);

    scope.ZoomHistory(0);
    EXPECT_EQ(RangesOf(scope), before);
    EXPECT_EQ(scope.m_channels[0].m_dataMin, before[0].yMin);  // data range set from the entry
    // Going back in relies on the step out having kept the zoomed ranges.
    scope.ZoomHistory(1);
    EXPECT_EQ(RangesOf(scope), zoomed);
    scope.ZoomHistory(7);  // no such step: nothing
    EXPECT_EQ(RangesOf(scope), zoomed);
}

// A missing corner is no selection: no history entry, no range changed.
TEST_F(Scope, ZoomToRectWithANullCornerDoesNothing) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    const auto before = RangesOf(scope);
    // One X axis and one Y axis are noted as well, since a zoom updates the axes apart from the
    // channels.
    const double axisMin = scope.m_bottomAxis.m_min, axisMax = scope.m_leftAxes[0].m_max;
    const POINT corner = {40, 10};
    scope.ZoomToRect(nullptr, &corner);
    scope.ZoomToRect(&corner, nullptr);
    scope.ZoomToRect(nullptr, nullptr);
    EXPECT_EQ(RangesOf(scope), before);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(scope.m_undoStacks[i].empty()) << i;
    EXPECT_EQ(scope.m_bottomAxis.m_min, axisMin);
    EXPECT_EQ(scope.m_leftAxes[0].m_max, axisMax);
}

// Mode 7 is none of the zoom modes: no range changes, yet an entry is still recorded, and stepping
// out is harmless.
TEST_F(Scope, ZoomModesChangeTheirRangesAndAlwaysRecordAll) {
    struct Case {
        int mode;
        bool x, y;
    } const cases[] = {{zmHorizontal, true, false}, {zmVertical, false, true}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new control for each mode starts with empty history, so a stack size of 1 counts this
        // zoom alone.
        COscilloscope scope;
        ASSERT_TRUE(scope.SubclassWindow(m_static));
        ShowAndFeed(scope);
        scope.m_zoomMode = c.mode;
        const ZoomRange before = RangesOf(scope.m_channels[1]);
        const POINT a = {40, 10}, b = {150, 40};
        scope.ZoomToRect(&a, &b);
        const ZoomRange after = RangesOf(scope.m_channels[1]);
        // Compares whether the range changed with whether it should have, so a range that moves
        // when the mode excludes it fails as well.
        EXPECT_EQ(after.xMin != before.xMin, c.x);
        EXPECT_EQ(after.yMin != before.yMin, c.y);
        ASSERT_EQ(scope.m_undoStacks[1].size(), 1u);
        EXPECT_EQ(scope.m_undoStacks[1][0], before);  // all four ranges recorded
        scope.ZoomHistory(0);
        EXPECT_EQ(RangesOf(scope.m_channels[1]), before);
        ::DestroyWindow(m_static);
        // The old static was destroyed while its control was still in scope, so the window went
        // before the object attached to it. The next round needs a fresh one to subclass.
        m_static = NewStatic();
    }
}

TEST_F(Scope, XAxesFollowTheFirstShownChannel) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    // Channel 2 becomes the first one shown. Elsewhere the X axes follow channel 0 only because it
    // is shown there.
    for (int i = 0; i < 8; ++i) scope.m_channelVisible[i] = i == 2 || i == 3;
    scope.RecalcLayout();
    const POINT a = {10, 5}, b = {100, 30};
    scope.ZoomToRect(&a, &b);
    EXPECT_EQ(scope.m_topAxis.m_min, scope.m_channels[2].m_xMin);
    EXPECT_EQ(scope.m_bottomAxis.m_max, scope.m_channels[2].m_xMax);

    // With no channel shown the X axes stay as they were; the ranges still change.
    for (bool& shown : scope.m_channelVisible) shown = false;
    scope.RecalcLayout();
    // The axis still holds the zoomed minimum. Stepping out changes the channels' X range, so an
    // axis that went on following a hidden channel would differ here.
    const double axisMin = scope.m_bottomAxis.m_min;
    scope.ZoomHistory(0);
    EXPECT_EQ(scope.m_bottomAxis.m_min, axisMin);
    for (const ZoomRange& ranges : RangesOf(scope)) EXPECT_TRUE(IsFiniteAndOpen(ranges));
}

// The drag goes to channel 1 and the check looks at channel 0, so it passes only if the strip
// hands its rectangle to the control and the control zooms the other channels too.
TEST_F(Scope, ADragInAChannelZoomsTheControl) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    const ZoomRange before = RangesOf(scope.m_channels[0]);
    COscilloscopeChannel& channel = scope.m_channels[1];
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 40));
    // The keys are 0 because the button is already up in this message. SendMessage returns after
    // the strip has handled it, so the zoom can be checked at once.
    channel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 40));
    EXPECT_EQ(scope.m_undoStacks[0].size(), 1u);
    EXPECT_NE(RangesOf(scope.m_channels[0]), before);
    // A right click steps back out.
    channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(RangesOf(scope.m_channels[0]), before);
}

}  // namespace
