// The axis window painted into a DIB section and read pixel by pixel.
#include "scope/axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "dib.h"
#include "scope/gdi.h"
#include "scope/scale.h"

namespace {

struct Axis : testing::Test {
    void SetUp() override {
        m_parent = ::CreateWindowEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 1200, 200, nullptr, nullptr,
                                    ::GetModuleHandle(nullptr), nullptr);
        ASSERT_TRUE(m_parent);
    }
    void TearDown() override { ::DestroyWindow(m_parent); }

    // An axis window of the given client size and side, as its container sets it up.
    void Make(COscilloscopeAxis& axis, int width, int height, bool horizontal, bool topRight,
              double min, double max) {
        ASSERT_TRUE(
            axis.Create(m_parent, RECT{0, 0, width, height}, nullptr, WS_CHILD | WS_VISIBLE));
        axis.m_horizontal = horizontal;
        axis.RecalcScale();
        axis.m_topRight = topRight;
        axis.SetRange(min, max);
    }

    // The painted axis as text: '#' for the line colour (black, also the labels'), '.' for the
    // background.
    static std::vector<std::string> Paint(COscilloscopeAxis& axis, const CDib& dib, int x0, int y0,
                                          int x1, int y1) {
        axis.DoPaint(dib.dc());
        return dib.Picture(x0, y0, x1, y1, {{axis.m_backColor, '.'}, {axis.m_lineColor, '#'}});
    }

    static std::vector<std::string> Blank(int width, int height) {
        return std::vector<std::string>(height, std::string(width, '.'));
    }

    HWND m_parent = nullptr;
};

TEST_F(Axis, CreationSetsTheDefaultsAndItsOwnFont) {
    COscilloscopeAxis axis;
    EXPECT_EQ(axis.m_font, nullptr);
    ASSERT_TRUE(axis.Create(m_parent, RECT{0, 0, 108, 30}, nullptr, WS_CHILD));
    EXPECT_TRUE(axis.m_horizontal);
    EXPECT_FALSE(axis.m_topRight);
    EXPECT_EQ(axis.m_backColor, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(axis.m_lineColor, 0u);
    EXPECT_EQ(axis.m_min, 0.0);
    EXPECT_EQ(axis.m_max, 1.0);
    LOGFONT font = {};
    ASSERT_EQ(::GetObject(axis.m_font, sizeof font, &font), static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_STREQ(font.lfFaceName, L"Arial");

    EXPECT_FALSE(axis.SetRange(0.0, 1.0));  // unchanged: nothing recomputed
    EXPECT_TRUE(axis.SetRange(0.0, 100.0));
    EXPECT_EQ(axis.m_scale, 1.0);
    EXPECT_EQ(axis.m_step, 10.0);
    EXPECT_EQ(axis.m_minorTicks, 3);
}

TEST_F(Axis, ScaleStepAndMinorTicksForEachSide) {
    struct Case {
        int width, height;
        bool horizontal;
        double min, max, step;
        int minorTicks;
        const char* why;
    } const cases[] = {
        {108, 30, true, 0, 100, 10, 3, "d = 110 on a 1-2 step: 3"},
        {108, 30, true, 0, 50, 5, 4, "a 5 step: 4"},
        {30, 108, false, 0, 100, 10, 3, ""},
        {30, 30, false, 0, 100, 10, 1, "22 pixels: d = 24, 1 minor tick"},
        {108, 30, true, 100, 0, 10, 3, "inverted: a negative scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        COscilloscopeAxis axis;
        Make(axis, c.width, c.height, c.horizontal, false, c.min, c.max);
        EXPECT_EQ(axis.m_scale, (c.horizontal ? c.width - 8 : c.height - 8) / (c.max - c.min));
        EXPECT_EQ(axis.m_step, c.step);
        EXPECT_EQ(axis.m_minorTicks, c.minorTicks);
    }
}

// The expected picture of an axis from its line and tick positions.
struct CTicks {
    std::vector<std::string> m_rows;
    void Set(int x, int y) { m_rows[y][x] = '#'; }
    void Horizontal(int x0, int x1, int y) {  // x1 excluded, as a line's end point is
        for (int x = x0; x < x1; ++x) Set(x, y);
    }
    void Vertical(int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y) Set(x, y);
    }
};

TEST_F(Axis, BottomAxisLineAndTicksToThePixel) {
    struct Case {
        double max;
        std::vector<int> minorOffsets;  // of the minor ticks after each major tick
    } const cases[] = {{100, {2, 5, 7}}, {50, {2, 4, 6, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range 0 .. " << c.max);
        COscilloscopeAxis axis;
        Make(axis, 108, 30, true, false, 0, c.max);
        CDib dib(108, 30);
        // Above the labels, which start at row 14.
        CTicks want{Blank(108, 14)};
        want.Horizontal(4, 104, 4);
        for (int x = 4; x <= 104; x += 10) {
            want.Vertical(x, 4, 14);
            if (x == 104) break;
            for (int offset : c.minorOffsets) want.Vertical(x + offset, 4, 9);
        }
        EXPECT_EQ(Paint(axis, dib, 0, 0, 108, 14), want.m_rows);
        // Every major tick has its label below it.
        for (int x = 4; x <= 104; x += 10) {
            bool text = false;
            for (int y = 14; y < 30; ++y)
                for (int dx = -3; dx <= 3; ++dx) text = text || dib.Pixel(x + dx, y) == 0;
            EXPECT_TRUE(text) << "label at x = " << x;
        }
    }
}

TEST_F(Axis, LeftAxisLeavesOutTheEndThatMapsAboveIt) {
    COscilloscopeAxis axis;
    Make(axis, 30, 108, false, false, 0, 100);
    CDib dib(30, 108);
    // Right of the labels, which end at column 14.
    std::vector<std::string> want = Blank(15, 108);
    CTicks ticks{want};
    ticks.Vertical(26 - 15, 4, 104);
    for (int y = 103; y >= 13; y -= 10) {
        ticks.Horizontal(17 - 15, 27 - 15, y);
        for (int offset : {2, 5, 7}) ticks.Horizontal(22 - 15, 27 - 15, y - offset);
    }
    EXPECT_EQ(Paint(axis, dib, 15, 0, 30, 108), ticks.m_rows);  // no tick for 100, at row 3
    bool label = false;  // "0" right-aligned before column 15, at row 103
    for (int x = 0; x < 15; ++x)
        for (int y = 97; y < 108; ++y) label = label || dib.Pixel(x, y) == 0;
    EXPECT_TRUE(label);
}

TEST_F(Axis, TopAndRightAxesMirrorTheirTicks) {
    COscilloscopeAxis top, right;
    Make(top, 108, 30, true, true, 0, 100);
    Make(right, 30, 108, false, true, 0, 100);
    CDib topDib(108, 30), rightDib(30, 108);
    CTicks topWant{Blank(108, 30)};
    topWant.Horizontal(4, 104, 26);
    for (int x = 4; x <= 104; x += 10) {
        for (int y = 17; y <= 26; ++y) topWant.Set(x, y);  // from row 26 up to row 16, excluded
        if (x == 104) break;
        for (int offset : {2, 5, 7})
            for (int y = 22; y <= 26; ++y) topWant.Set(x + offset, y);
    }
    const auto topRows = Paint(top, topDib, 0, 17, 108, 30);
    EXPECT_EQ(topRows, std::vector<std::string>(topWant.m_rows.begin() + 17, topWant.m_rows.end()));

    CTicks rightWant{Blank(15, 108)};
    rightWant.Vertical(4, 4, 104);
    for (int y = 103; y >= 13; y -= 10) {
        rightWant.Horizontal(4, 14, y);
        for (int offset : {2, 5, 7}) rightWant.Horizontal(4, 9, y - offset);
    }
    EXPECT_EQ(Paint(right, rightDib, 0, 0, 15, 108), rightWant.m_rows);
}

TEST_F(Axis, InvertedRangeDrawsOnlyBackgroundAndLine) {
    COscilloscopeAxis axis;
    Make(axis, 108, 30, true, false, 100, 0);
    CDib dib(108, 30);
    CTicks want{Blank(108, 30)};
    want.Horizontal(4, 104, 4);
    EXPECT_EQ(Paint(axis, dib, 0, 0, 108, 30), want.m_rows);
}

TEST_F(Axis, ALabelThatShouldBeZeroReadsZero) {
    COscilloscopeAxis axis;
    Make(axis, 1008, 30, true, false, -1, 1);
    double nearZero = 1;
    ForEachTick(axis.m_min, axis.m_max, axis.m_step, [&](double v) {
        if (std::fabs(v) < kEpsilon) nearZero = v;
    });
    ASSERT_NE(nearZero, 0.0);  // the walk misses zero by a remainder
    ASSERT_LT(std::fabs(nearZero), kEpsilon);
    CDib dib(1008, 30);
    axis.DoPaint(dib.dc());
    const int x = axis.ValueToPixel(nearZero);
    // "0" is a few pixels wide; the remainder printed in full would reach far to both sides.
    int left = x, right = x;
    for (int dx = -45; dx <= 45; ++dx)
        for (int y = 14; y < 30; ++y)
            if (dib.Pixel(x + dx, y) == 0) {
                left = std::min(left, x + dx);
                right = std::max(right, x + dx);
            }
    EXPECT_GT(right, left);
    EXPECT_LT(right - left, 12);
}

TEST_F(Axis, AnyRangeEndsItsWalkAndDrawsAtLeastTheLine) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double min, max;
    } const cases[] = {{5, 5},     {1e16, 1e16 + 4}, {0, inf},       {-inf, inf},
                       {nan, nan}, {0, nan},         {-1e308, 1e308}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        COscilloscopeAxis axis;
        Make(axis, 108, 30, true, false, c.min, c.max);
        CDib dib(108, 30);
        const auto rows = Paint(axis, dib, 0, 0, 108, 5);
        EXPECT_EQ(rows[4].substr(4, 100), std::string(100, '#'));
        EXPECT_EQ(rows[0], std::string(108, '.'));
    }
}

TEST_F(Axis, PaintingCreatesAndDeletesItsPenOnly) {
    COscilloscopeAxis axis;
    Make(axis, 108, 30, true, false, 0, 100);
    CDib dib(108, 30);
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (int i = 0; i < 10000; ++i) axis.DoPaint(dib.dc());
    for (int i = 0; i < 100; ++i) axis.SendMessage(WM_PAINT);
    EXPECT_EQ(CGdiCount::s_created - created, 10100);
    EXPECT_EQ(CGdiCount::s_deleted - deleted, 10100);
}

}  // namespace
