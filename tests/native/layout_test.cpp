/*
 * Checks the rectangles that ComputeLayout gives to eight channels and the axes around them. Each
 * test passes the size of the area, a shown flag per channel and four flags for the top, bottom,
 * left and right axes, in that order. Axes take 25 rows or 50 columns, the shown channels share
 * the remaining height in equal whole rows, and each channel is inset by 4.
 */
#include "scope/core/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rects.h"

namespace {

// The parentheses around RECT keep the commas between its braces from splitting it into several
// macro arguments.
#define EXPECT_RECT(actual, ...) EXPECT_PRED2(IsSame, actual, (RECT{__VA_ARGS__}))

const RECT kNone = {0, 0, 0, 0};
const RECT kHiddenChannel = {4, 4, 4, 4};  // the empty strip inset by 4: no area

TEST(Layout, FourChannelsWithTheDefaultAxes) {
    const bool shown[8] = {true, true, true, true};
    // The bottom axis leaves 275 rows, and 275 / 4 gives 68 a channel; the axis follows the last
    // channel at 4 x 68 = 272 instead of sitting at the lower edge.
    const COscilloscopeLayout l = ComputeLayout(400, 300, shown, false, true, true, false);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_RECT(l.m_channels[k], 54, 68 * k + 4, 396, 68 * k + 64);  // 342 x 60
        EXPECT_RECT(l.m_leftAxes[k], 0, 68 * k, 50, 68 * k + 68);
        EXPECT_RECT(l.m_rightAxes[k], 0, 0, 0, 0);
    }
    for (int i = 4; i < 8; ++i) {
        EXPECT_RECT(l.m_channels[i], 4, 4, 4, 4);
        EXPECT_RECT(l.m_leftAxes[i], 0, 0, 0, 0);
    }
    EXPECT_RECT(l.m_bottomAxis, 50, 272, 400, 297);  // rows 297 to 299 stay uncovered
    EXPECT_RECT(l.m_topAxis, 0, 0, 0, 0);
}

TEST(Layout, TopAxisRightAxesAndOddSizes) {
    const bool shown[8] = {true, true, true, true};
    COscilloscopeLayout l = ComputeLayout(400, 300, shown, true, true, true, false);
    // Two axes leave 250 rows, so h = 62 and channel 1 starts at 25 + 62 before its inset.
    EXPECT_RECT(l.m_channels[1], 54, 25 + 62 + 4, 396, 25 + 124 - 4);
    EXPECT_RECT(l.m_topAxis, 50, 0, 400, 25);
    EXPECT_RECT(l.m_bottomAxis, 50, 273, 400, 298);

    l = ComputeLayout(401, 301, shown, false, true, true, true);  // h = 276 / 4 = 69
    EXPECT_RECT(l.m_channels[3], 54, 207 + 4, 401 - 54, 276 - 4);
    EXPECT_RECT(l.m_rightAxes[3], 351, 207, 401, 276);
    EXPECT_RECT(l.m_bottomAxis, 50, 276, 351, 301);

    const bool three[8] = {true, false, true, false, false, false, false, true};
    l = ComputeLayout(300, 100, three, false, false, false, false);  // h = 33, one row left over
    EXPECT_RECT(l.m_channels[0], 4, 4, 296, 29);
    EXPECT_RECT(l.m_channels[2], 4, 37, 296, 62);
    EXPECT_RECT(l.m_channels[7], 4, 70, 296, 95);
}

// Results stay at the channel's own index while positions follow the order of the shown ones:
// channel 6 is second, at row 137.
TEST(Layout, ShownChannelsStackWithoutGaps) {
    const bool shown[8] = {false, true, false, false, false, false, true, false};
    const COscilloscopeLayout l = ComputeLayout(400, 300, shown, false, true, true, false);
    EXPECT_RECT(l.m_channels[1], 54, 4, 396, 133);  // h = 137
    EXPECT_RECT(l.m_channels[6], 54, 141, 396, 270);
    EXPECT_RECT(l.m_leftAxes[6], 0, 137, 50, 274);
    for (int i : {0, 2, 3, 4, 5, 7}) {
        EXPECT_PRED2(IsSame, l.m_channels[i], kHiddenChannel);
        EXPECT_PRED2(IsSame, l.m_leftAxes[i], kNone);
    }
}

// Even with all four axes asked for, none gets an area when there is no channel to label.
TEST(Layout, NoChannelShownLeavesEveryChildEmpty) {
    const bool none[8] = {};
    const COscilloscopeLayout l = ComputeLayout(400, 300, none, true, true, true, true);
    for (int i = 0; i < 8; ++i) {
        EXPECT_PRED2(IsSame, l.m_channels[i], kHiddenChannel);
        EXPECT_PRED2(IsSame, l.m_leftAxes[i], kNone);
        EXPECT_PRED2(IsSame, l.m_rightAxes[i], kNone);
    }
    EXPECT_PRED2(IsSame, l.m_topAxis, kNone);
    EXPECT_PRED2(IsSame, l.m_bottomAxis, kNone);
}

TEST(Layout, TooSmallAreasGiveEmptyRectanglesNeverInverted) {
    const bool all[8] = {true, true, true, true, true, true, true, true};
    // Sizes around the limits: 99 is one short of two side axes and 108 leaves a channel no width
    // after its insets; 57 leaves 7 rows for eight channels, and 90 gives each 5, fewer than its
    // insets take.
    for (int width : {0, 30, 99, 108, 400}) {
        for (int height : {0, 10, 40, 49, 50, 57, 90}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            const COscilloscopeLayout l = ComputeLayout(width, height, all, true, true, true, true);
            std::vector<RECT> rects = {l.m_topAxis, l.m_bottomAxis};
            for (int i = 0; i < 8; ++i)
                rects.insert(rects.end(), {l.m_channels[i], l.m_leftAxes[i], l.m_rightAxes[i]});
            for (const RECT& r : rects) {
                EXPECT_LE(r.left, r.right) << Text(r);
                EXPECT_LE(r.top, r.bottom) << Text(r);
            }
        }
    }
}

}  // namespace
