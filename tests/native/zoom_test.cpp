/*
 * Checks the two halves of zooming: turning two pixel corners into ranges for a channel, and
 * stepping eight channels through undo and redo stacks. The selection tests build a channel with
 * set ranges and client area, pass corners to SelectionRanges and compare what comes back, going
 * on to feed the result in again for deep zooms. The history tests work on ranges alone:
 * RecordZoom takes the ranges about to be left, the test then puts new ones in place, and
 * WalkHistory exchanges current ranges with the stacks. Each history test starts with empty
 * stacks, since the framework builds a new fixture for it.
 */
#include "scope/core/zoom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scope/core/scale.h"
#include "zoom_range.h"

namespace {

// A channel with a 300 x 120 client area over the given ranges.
COscilloscopeChannelModel Channel(double xMin, double xMax, double yMin, double yMax,
                                  const RECT& client = {0, 0, 300, 120}) {
    COscilloscopeChannelModel channel;
    // The ranges go in before UpdatePoints, so that what it works out for the client area belongs
    // to them.
    ApplyRanges(channel, {xMin, xMax, yMin, yMax});
    channel.UpdatePoints(client);
    return channel;
}

TEST(Zoom, AClickWithoutMovementOpensByThePad) {
    const COscilloscopeChannelModel channel = Channel(0, 300, 0, 120);  // one unit a pixel
    ZoomRange r;
    ASSERT_TRUE(SelectionRanges(channel, {0, 0, 300, 120}, {30, 20}, {30, 20}, r));
    // x: 30 widened to 30 -+ 1e-15 (lost in rounding at 30), padded by 0.25 * NiceStep = 0.5.
    const double x = 30, y = 120 - 20 - 1;
    // Rows count downwards and row 119 stands at 0, so row 20 is 99. The sums repeat the expected
    // order of operations because the comparison is exact.
    EXPECT_EQ(r, (ZoomRange{x - 1e-15 - 0.5, x + 1e-15 + 0.5, y - 1e-15 - 0.5, y + 1e-15 + 0.5}));
}

TEST(Zoom, CornersInEitherOrderAndOutsideTheClient) {
    const COscilloscopeChannelModel channel = Channel(0, 30, -1, 1);  // 10 px a unit, 60 a unit
    ZoomRange a, b, outside;
    ASSERT_TRUE(SelectionRanges(channel, {0, 0, 300, 120}, {50, 20}, {150, 80}, a));
    ASSERT_TRUE(SelectionRanges(channel, {0, 0, 300, 120}, {150, 20}, {50, 80}, b));
    EXPECT_EQ(a, b);
    // Pixels 50 and 150 at 10 a unit are 5 and 15, then a quarter step is added on each side.
    EXPECT_NEAR(a.xMin, 5 - 0.25 * NiceStep(5, 15), 1e-12);
    EXPECT_NEAR(a.xMax, 15 + 0.25 * NiceStep(5, 15), 1e-12);
    ASSERT_TRUE(SelectionRanges(channel, {0, 0, 300, 120}, {-30, 200}, {50, 20}, outside));
    EXPECT_LT(outside.xMin, channel.m_xMin);  // beyond the current view
    EXPECT_LT(outside.yMin, channel.m_yMin);
}

TEST(Zoom, AChannelWithoutAreaIsNotConverted) {
    const COscilloscopeChannelModel hidden = Channel(0, 99, -1, 1, {0, 0, 0, 0});
    ZoomRange r;
    EXPECT_FALSE(SelectionRanges(hidden, {0, 0, 0, 0}, {1, 1}, {5, 5}, r));
    // A refusal still fills r, with the ranges the channel already has, so applying it would
    // change nothing.
    EXPECT_EQ(r, CurrentRanges(hidden));
}

TEST(Zoom, TwoHundredLevelsDeepStayFiniteAndOpen) {
    // Far from zero, doubles lie coarsely: 0.125 apart near 1e15 and 0.5 near 3e15. A span of 100
    // cut to about a tenth gets down to that spacing within a few levels, where the two ends could
    // round to the same value.
    for (double centre : {0.0, 1e6, 1e15, -3e15}) {
        SCOPED_TRACE(centre);
        COscilloscopeChannelModel channel =
            Channel(centre - 50, centre + 50, centre - 1, centre + 1);
        for (int level = 0; level < 200; ++level) {
            ZoomRange r;
            // The middle tenth of the strip, every time.
            ASSERT_TRUE(SelectionRanges(channel, {0, 0, 300, 120}, {135, 54}, {165, 66}, r));
            ApplyRanges(channel, r);
            // The next level selects from this state, so any rounding carries on from level to
            // level.
            channel.UpdatePoints(RECT{0, 0, 300, 120});
            ASSERT_TRUE(std::isfinite(r.xMin) && std::isfinite(r.xMax)) << level;
            ASSERT_LT(r.xMin, r.xMax) << level;
            ASSERT_LT(r.yMin, r.yMax) << level;
            ASSERT_TRUE(std::isfinite(channel.m_xScale) && std::isfinite(channel.m_yScale));
        }
    }
}

struct History : testing::Test {
    // Different k give different ranges, so an entry from the wrong channel or step shows:
    // Ranges(1) is {1, 2, -1, 3}.
    ZoomRange Ranges(double k) { return {k, k + 1, -k, k + 2}; }
    void SetAll(ZoomRange (&current)[8], double k) {
        for (int i = 0; i < 8; ++i) current[i] = Ranges(k + i);
    }
    ZoomStack m_undo[8], m_redo[8];
};

TEST_F(History, ZoomThenOutThenInExactly) {
    ZoomRange current[8];
    SetAll(current, 1);
    ASSERT_TRUE(RecordZoom(current, m_undo, m_redo));
    SetAll(current, 10);  // the zoomed ranges
    ASSERT_TRUE(WalkHistory(0, current, m_undo, m_redo));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(current[i], Ranges(1 + i));
    EXPECT_EQ(m_redo[7].size(), 1u);
    ASSERT_TRUE(WalkHistory(1, current, m_undo, m_redo));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(current[i], Ranges(10 + i));
    EXPECT_FALSE(WalkHistory(1, current, m_undo, m_redo));  // nothing more to redo
}

TEST_F(History, ThreeZoomsThenTopThenThreeIns) {
    ZoomRange current[8];
    for (int zoom = 0; zoom < 3; ++zoom) {
        SetAll(current, zoom * 100);
        ASSERT_TRUE(RecordZoom(current, m_undo, m_redo));
    }
    SetAll(current, 300);
    // One call passes all three entries and leaves them for redo, with 300 as the last. The Ins
    // therefore return through 100, 200 and 300 one at a time.
    ASSERT_TRUE(WalkHistory(2, current, m_undo, m_redo));
    EXPECT_EQ(current[0], Ranges(0));  // before the first zoom
    EXPECT_TRUE(m_undo[0].empty());
    EXPECT_FALSE(WalkHistory(2, current, m_undo, m_redo));
    EXPECT_FALSE(WalkHistory(0, current, m_undo, m_redo));
    for (int in = 1; in <= 3; ++in) {
        ASSERT_TRUE(WalkHistory(1, current, m_undo, m_redo));
        EXPECT_EQ(current[3], Ranges(100 * in + 3));
    }
    EXPECT_FALSE(WalkHistory(1, current, m_undo, m_redo));  // a fourth In does nothing
}

TEST_F(History, AZoomAfterOutEmptiesRedoAndOtherStepsDoNothing) {
    ZoomRange current[8];
    SetAll(current, 1);
    RecordZoom(current, m_undo, m_redo);
    WalkHistory(0, current, m_undo, m_redo);
    ASSERT_EQ(m_redo[0].size(), 1u);
    const size_t capacity = m_redo[0].capacity();
    RecordZoom(current, m_undo, m_redo);
    EXPECT_TRUE(m_redo[0].empty());
    EXPECT_EQ(m_redo[0].capacity(), capacity);  // emptied, storage kept
    for (int step : {3, -1, 100}) EXPECT_FALSE(WalkHistory(step, current, m_undo, m_redo));
    // The first entry left with the Out and the second zoom put one back; the refused steps took
    // nothing.
    EXPECT_EQ(m_undo[5].size(), 1u);
}

TEST_F(History, TheZoomsInEffectFollowTheStepsAndANewZoomForgetsTheUndone) {
    ZoomRange current[8];
    SetAll(current, 1);
    ZoomAxes axes;
    ASSERT_TRUE(RecordZoom(current, m_undo, m_redo, axes, kZoomX));
    ASSERT_TRUE(RecordZoom(current, m_undo, m_redo, axes, kZoomY));
    EXPECT_EQ(ZoomsInEffect(axes, m_undo), kZoomX | kZoomY);
    ASSERT_TRUE(WalkHistory(zsOut, current, m_undo, m_redo));
    // The depth of the undo stack decides which zooms count. The undone one's axes stay stored,
    // which lets the In below bring kZoomY back.
    EXPECT_EQ(ZoomsInEffect(axes, m_undo), kZoomX);
    ASSERT_TRUE(WalkHistory(zsIn, current, m_undo, m_redo));
    EXPECT_EQ(ZoomsInEffect(axes, m_undo), kZoomX | kZoomY);
    ASSERT_TRUE(WalkHistory(zsTop, current, m_undo, m_redo));
    EXPECT_EQ(ZoomsInEffect(axes, m_undo), 0u);
    // From the start, a zoom that keeps nothing: the two undone ones are gone with the redo
    // entries, so it alone is in effect.
    ASSERT_TRUE(RecordZoom(current, m_undo, m_redo, axes, 0));
    // Had the first zoom's entry stayed, this one undo level would read as kZoomX.
    EXPECT_EQ(ZoomsInEffect(axes, m_undo), 0u);
    // A zoom whose axes could not be stored counts as changing both.
    ASSERT_TRUE(RecordZoom(current, m_undo, m_redo));
    EXPECT_EQ(ZoomsInEffect(axes, m_undo), kZoomX | kZoomY);

    // Unlike a new zoom, which empties redo but keeps its storage, clearing gives the memory back.
    ClearHistory(m_undo, m_redo, axes);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(m_undo[i].capacity() == 0 && m_redo[i].capacity() == 0) << i;
    EXPECT_EQ(axes.capacity(), 0u);
}

TEST_F(History, MovingTheHistoryShiftsOnlyXOfEveryEntry) {
    ZoomRange current[8];
    SetAll(current, 1);
    RecordZoom(current, m_undo, m_redo);
    SetAll(current, 10);
    RecordZoom(current, m_undo, m_redo);
    WalkHistory(zsOut, current, m_undo, m_redo);  // one entry on each stack
    // The current ranges are not passed, so only the stored ones move. For channel 0, undo goes
    // from x 1 .. 2 to 6 .. 7 and redo from 10 .. 11 to 15 .. 16.
    MoveHistory(m_undo, m_redo, 5.0);
    for (int i = 0; i < 8; ++i) {
        const ZoomRange undo = Ranges(1 + i), redo = Ranges(10 + i);
        EXPECT_EQ(m_undo[i][0], (ZoomRange{undo.xMin + 5, undo.xMax + 5, undo.yMin, undo.yMax}));
        EXPECT_EQ(m_redo[i][0], (ZoomRange{redo.xMin + 5, redo.xMax + 5, redo.yMin, redo.yMax}));
    }
}

}  // namespace
