#include "scope/core/dpi.h"

#include <gtest/gtest.h>

#include "scope/core/layout.h"

namespace {

// Every size the control draws at 96 DPI, and what it becomes at the common DPIs, worked out by
// hand: round(px * dpi / 96), halves up.
struct CSizeCase {
    int px;
    int at120, at144, at192;
    const char* what;
};
const CSizeCase kSizes[] = {
    {1, 1, 2, 2, "a name's top offset; the focus cue's inset"},               // 1.25, 1.5 -> 2
    {3, 4, 5, 6, "marker arms, label gap, paddings, dot length, grip, gap"},  // 3.75, 4.5
    {4, 5, 6, 8, "axis inset, strip inset, arrow size, dash"},
    {5, 6, 8, 10, "minor tick, the diamond's half height"},  // 6.25, 7.5 -> 8
    {6, 8, 9, 12, "dot period, marker reach"},               // 7.5 -> 8
    {7, 9, 11, 14, "decimated marker spacing"},              // 8.75, 10.5 -> 11
    {8, 10, 12, 16, "column gap"},
    {10, 13, 15, 20, "major tick"},  // 12.5 -> 13
    {12, 15, 18, 24, "label font height"},
    {14, 18, 21, 28, "the badge's rows"},  // 17.5 -> 18
    {16, 20, 24, 32, "the popup's offset from the mouse"},
    {25, 31, 38, 50, "time axis height"},   // 31.25, 37.5 -> 38
    {50, 63, 75, 100, "value axis width"},  // 62.5 -> 63
};

TEST(Dpi, EverySizeAtTheCommonDpis) {
    for (const CSizeCase& c : kSizes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScaleToDpi(c.px, 96), c.px);
        EXPECT_EQ(ScaleToDpi(c.px, 120), c.at120);
        EXPECT_EQ(ScaleToDpi(c.px, 144), c.at144);
        EXPECT_EQ(ScaleToDpi(c.px, 192), c.at192);
        // Offsets to the left or above scale as their mirror images.
        EXPECT_EQ(ScaleToDpi(-c.px, 144), -c.at144);
        EXPECT_EQ(ScaleToDpi(-c.px, 120), -c.at120);
    }
}

TEST(Dpi, EdgeDpisAndSizes) {
    EXPECT_EQ(ScaleToDpi(0, 192), 0);
    EXPECT_EQ(ScaleToDpi(50, 0), 50);  // no DPI known: as at 96
    EXPECT_EQ(ScaleToDpi(50, -1), 50);
    EXPECT_EQ(ScaleToDpi(3, 72), 2);                // below 96 sizes shrink: 2.25
    EXPECT_EQ(ScaleToDpi(1, 48), 1);                // 0.5 rounds up: a 1 px line never vanishes
    EXPECT_EQ(ScaleToDpi(1 << 20, 960), 10 << 20);  // no overflow on the way
    EXPECT_EQ(UsableDpi(144), 144);
    EXPECT_EQ(UsableDpi(0), 96);
    EXPECT_EQ(UsableDpi(100000), 96);
}

TEST(Dpi, LayoutSizesFollowTheDpi) {
    const CLayoutSizes at96 = LayoutSizesAt(96), defaults = {};
    EXPECT_EQ(at96.m_valueAxisWidth, defaults.m_valueAxisWidth);
    EXPECT_EQ(at96.m_timeAxisHeight, defaults.m_timeAxisHeight);
    EXPECT_EQ(at96.m_inset, defaults.m_inset);
    const CLayoutSizes at144 = LayoutSizesAt(144);
    EXPECT_EQ(at144.m_valueAxisWidth, 75);
    EXPECT_EQ(at144.m_timeAxisHeight, 38);
    EXPECT_EQ(at144.m_inset, 6);
    const CLayoutSizes at192 = LayoutSizesAt(192);
    EXPECT_EQ(at192.m_valueAxisWidth, 100);
    EXPECT_EQ(at192.m_timeAxisHeight, 50);
    EXPECT_EQ(at192.m_inset, 8);
}

}  // namespace
