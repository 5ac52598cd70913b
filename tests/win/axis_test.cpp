// The axis window painted into a DIB section and read pixel by pixel.
#include "scope/axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "dib.h"
#include "framework/gdi.h"
#include "parent.h"
#include "scope/core/scale.h"

namespace {

struct CScene {
    int width, height;
    bool horizontal, topRight;
    double min, max;
    COLORREF back, line, ink;  // ink: the device context's text colour
    std::string name;
};

// An axis set up as its container does, at (x, y) in parent.
void MakeAt(COscilloscopeAxis& axis, HWND parent, int x, int y, const CScene& scene) {
    ASSERT_TRUE(axis.Create(parent, RECT{x, y, x + scene.width, y + scene.height}, nullptr,
                            WS_CHILD | WS_VISIBLE));
    axis.m_horizontal = scene.horizontal;
    axis.m_topRight = scene.topRight;
    axis.m_backColor = scene.back;
    axis.m_lineColor = scene.line;
    axis.RecalcScale();
    axis.SetRange(scene.min, scene.max);
}

struct Axis : CParentWindowTest {
    Axis() : CParentWindowTest(1200, 200) {}

    // An axis window of the given client size and side in the default colours, as its container
    // sets it up.
    void Make(COscilloscopeAxis& axis, int width, int height, bool horizontal, bool topRight,
              double min, double max) {
        MakeAt(axis, m_parent, 0, 0,
               {width, height, horizontal, topRight, min, max, ::GetSysColor(COLOR_BTNFACE), 0, 0,
                ""});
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
        // Every major tick has its label below it, but the last: that one would reach past the
        // right edge.
        for (int x = 4; x <= 104; x += 10) {
            bool text = false;
            for (int y = 14; y < 30; ++y)
                for (int dx = -3; dx <= 3; ++dx) text = text || dib.Pixel(x + dx, y) == 0;
            EXPECT_EQ(text, x < 104) << "label at x = " << x;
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

TEST_F(Axis, PaintingCreatesNothingOnceItsLabelsAreCached) {
    COscilloscopeAxis axis;
    Make(axis, 108, 30, true, false, 0, 100);
    CDib dib(108, 30);
    // A paint that renders new labels deletes what it creates for them before it returns.
    for (double min : {0.0, 1000.0, 20000.0}) {
        axis.SetRange(min, min + 100);
        const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
        axis.DoPaint(dib.dc());
        EXPECT_GT(CGdiCount::s_created - created, 0);
        EXPECT_EQ(CGdiCount::s_deleted - deleted, CGdiCount::s_created - created);
    }
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (int i = 0; i < 10000; ++i) axis.DoPaint(dib.dc());
    for (int i = 0; i < 100; ++i) axis.SendMessage(WM_PAINT);
    EXPECT_EQ(CGdiCount::s_created - created, 0);
    EXPECT_EQ(CGdiCount::s_deleted - deleted, 0);
    // Drawn per call, a paint creates and deletes its pen only.
    for (int i = 0; i < 100; ++i) axis.PaintPerCall(dib.dc());
    EXPECT_EQ(CGdiCount::s_created - created, 100);
    EXPECT_EQ(CGdiCount::s_deleted - deleted, 100);
}

// Where DrawText puts a label cx x cy in its box on each side: centred along a time axis,
// rounded towards zero, and against the box's far edge on a value axis left of the plot.
RECT LabelCell(const RECT& box, bool horizontal, bool topRight, int cx, int cy) {
    const int left =
        horizontal ? (box.left + box.right - cx) / 2 : (topRight ? box.left : box.right - cx);
    const int top =
        horizontal ? (topRight ? box.bottom - cy : box.top) : (box.top + box.bottom - cy) / 2;
    return {left, top, left + cx, top + cy};
}

// A label as the reference met it: its text, the rectangle DrawText gives it, and whether it
// fits.
struct CSeenLabel {
    std::string text;
    RECT cell;
    bool fits;
};

// The axis as it was first drawn, one GDI call for the background, each line and tick and each
// label that fits, kept apart from the control's code: every faster paint must leave exactly its
// pixels. With allLabels, every label is drawn, as before labels were left out; seen collects them.
// At a DPI other than 96 every length is MulDiv'ed to the axis's DPI; lines stay 1 pixel.
void ReferencePaint(const COscilloscopeAxis& axis, HDC dc, bool allLabels = false,
                    std::vector<CSeenLabel>* seen = nullptr) {
    const auto px = [&](int length) { return ::MulDiv(length, axis.GetDpi(), 96); };
    RECT client = {};
    ::GetClientRect(axis.m_hWnd, &client);
    ::SetBkColor(dc, axis.m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    const HPEN pen = ::CreatePen(PS_SOLID, 1, axis.m_lineColor);
    const HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const HGDIOBJ oldFont = axis.m_font ? ::SelectObject(dc, axis.m_font) : nullptr;

    RECT r = client;
    ::InflateRect(&r, -px(4), -px(4));
    const bool horizontal = axis.m_horizontal;
    const bool top = horizontal && axis.m_topRight, right = !horizontal && axis.m_topRight;
    const auto line = [&](int x0, int y0, int x1, int y1) {
        const POINT points[] = {{x0, y0}, {x1, y1}};
        ::Polyline(dc, points, 2);
    };
    const auto pixel = [&](double v) {
        return ValueToPixel(v, axis.m_min, axis.m_scale, horizontal,
                            horizontal ? r.left : r.bottom);
    };
    const auto inBounds = [&](int pos) {
        return horizontal ? r.left <= pos && pos <= r.right : r.top <= pos && pos <= r.bottom;
    };
    // The line lies at base across the axis, on the side that faces the plot; a tick runs from
    // it to base + away * length, away from the plot.
    const int base = horizontal ? (top ? r.bottom : r.top) : (right ? r.left : r.right);
    const int away = top || (!horizontal && !right) ? -1 : 1;
    const auto tick = [&](int pos, int length) {
        if (horizontal)
            line(pos, base, pos, base + away * length);
        else
            line(base, pos, base + away * length, pos);
    };
    if (horizontal)
        line(r.left, base, r.right, base);
    else
        line(base, r.top, base, r.bottom);
    const double minorStep = axis.m_step / (axis.m_minorTicks + 1);
    ForEachTick(axis.m_min, axis.m_max, axis.m_step, [&](double v) {
        const int pos = pixel(v);
        if (inBounds(pos)) {
            tick(pos, px(10));
            char text[32];
            std::snprintf(text, sizeof text, "%g", std::fabs(v) < kEpsilon ? 0.0 : v);
            const std::wstring wide(text, text + std::strlen(text));
            // A box of no height or width at the major tick's end.
            const int end = base + away * px(10);
            RECT box = horizontal ? RECT{pos - 1, end, pos + 1, end}
                                  : RECT{end + px(3), pos, end - px(2), pos};
            const UINT format = DT_SINGLELINE | DT_NOCLIP |
                                (horizontal ? DT_CENTER | (top ? DT_BOTTOM : 0)
                                            : DT_VCENTER | (right ? 0 : DT_RIGHT));
            // Left out unless its text rectangle lies wholly in the client area, but for the
            // rows above and below the ink: from the highest to the lowest black box of its
            // characters, against the baseline.
            RECT size = {};
            ::DrawText(dc, wide.c_str(), static_cast<int>(wide.size()), &size,
                       DT_SINGLELINE | DT_CALCRECT);
            TEXTMETRIC metrics = {};
            ::GetTextMetrics(dc, &metrics);
            int high = -1000, low = 1000;
            for (wchar_t ch : wide) {
                static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
                GLYPHMETRICS glyph = {};
                ::GetGlyphOutline(dc, ch, GGO_METRICS, &glyph, 0, nullptr, &identity);
                high = std::max(high, static_cast<int>(glyph.gmptGlyphOrigin.y));
                low = std::min(low, static_cast<int>(glyph.gmptGlyphOrigin.y) -
                                        static_cast<int>(glyph.gmBlackBoxY));
            }
            const RECT cell = LabelCell(box, horizontal, axis.m_topRight, size.right, size.bottom);
            const bool fits = client.left <= cell.left && cell.right <= client.right &&
                              client.top <= cell.top + metrics.tmAscent - high &&
                              cell.top + metrics.tmAscent - low <= client.bottom;
            if (seen) seen->push_back({text, cell, fits});
            if (fits || allLabels)
                ::DrawText(dc, wide.c_str(), static_cast<int>(wide.size()), &box, format);
        }
        for (int k = 1; k <= axis.m_minorTicks; ++k) {
            const int minor = pixel(v + k * minorStep);
            if (inBounds(minor)) tick(minor, px(5));
        }
    });
    if (oldFont) ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

constexpr int kMargin = 100;  // around the axis, where labels and ticks that leave it land
constexpr std::uint8_t kGround = 0x5A;  // every byte of a canvas before a paint: no axis draws it
constexpr COLORREF kGroundColor = RGB(kGround, kGround, kGround);

// Every side, with long, short and too small windows, a range of each kind and three colourings.
std::vector<CScene> Scenes() {
    struct Side {
        bool horizontal, topRight;
        const char* name;
    } const sides[] = {{true, false, "bottom"},
                       {true, true, "top"},
                       {false, false, "left"},
                       {false, true, "right"}};
    struct Size {
        int length, depth;
        const char* name;
    } const sizes[] = {
        {600, 30, "long"},
        {60, 30, "short: labels overlap and stick out"},
        {8, 30, "narrower than a label: a line of no length"},
        {200, 9, "thinner than the ticks: ticks and labels lie outside"},
        {3, 5, "smaller than the inset: the line runs backwards, partly outside"},
    };
    struct Range {
        double min, max;
    } const ranges[] = {{0, 100}, {-50, 50}, {-1, 1},      {1e-9, 5e-9},     {1e300, 1.7e300},
                        {100, 0}, {5, 5},    {1000, 1100}, {123456, 123556}, {-2.5e-7, -1e-8}};
    struct Colours {
        COLORREF back, line, ink;
    } const colours[] = {{::GetSysColor(COLOR_BTNFACE), 0, 0},
                         {RGB(20, 40, 200), RGB(250, 220, 0), 0},
                         {RGB(255, 255, 255), RGB(0, 128, 0), RGB(200, 0, 0)}};
    std::vector<CScene> scenes;
    for (const Side& side : sides)
        for (const Size& size : sizes)
            for (const Range& range : ranges)
                for (const Colours& c : colours) {
                    const int width = side.horizontal ? size.length : size.depth;
                    const int height = side.horizontal ? size.depth : size.length;
                    scenes.push_back({width, height, side.horizontal, side.topRight, range.min,
                                      range.max, c.back, c.line, c.ink,
                                      testing::PrintToString(side.name) + ", " + size.name + ", " +
                                          testing::PrintToString(range.min) + " .. " +
                                          testing::PrintToString(range.max) + ", colours " +
                                          testing::PrintToString(&c - colours)});
                }
    return scenes;
}

// Paints into canvas with the axis's origin kMargin pixels in, so that whatever it draws outside
// its client area shows.
template <class TPaint>
void PaintWithMargin(const CDib& canvas, COLORREF ink, TPaint&& paint) {
    ::SetViewportOrgEx(canvas.dc(), kMargin, kMargin, nullptr);
    ::SetTextColor(canvas.dc(), ink);
    paint(canvas.dc());
}

// The composed paint against the reference, both with the margin around the axis of the given
// size: "" when they leave the same pixels.
std::string DifferenceFromReference(COscilloscopeAxis& axis, int width, int height, COLORREF ink) {
    CDib composed(width + 2 * kMargin, height + 2 * kMargin);
    CDib reference(width + 2 * kMargin, height + 2 * kMargin);
    composed.Fill(kGround);
    reference.Fill(kGround);
    PaintWithMargin(composed, ink, [&](HDC dc) { EXPECT_TRUE(axis.PaintComposed(dc)); });
    PaintWithMargin(reference, ink, [&](HDC dc) { ReferencePaint(axis, dc); });
    return composed.Difference(reference);
}

void ExpectComposedAsReference(HWND parent, int dpi) {
    for (const CScene& scene : Scenes()) {
        SCOPED_TRACE(scene.name + " at " + std::to_string(dpi) + " dpi");
        COscilloscopeAxis axis;
        axis.SetDpi(dpi);
        MakeAt(axis, parent, 0, 0, scene);
        ASSERT_EQ(axis.GetDpi(), dpi);
        CDib composed(scene.width + 2 * kMargin, scene.height + 2 * kMargin);
        CDib reference(scene.width + 2 * kMargin, scene.height + 2 * kMargin);
        reference.Fill(kGround);
        PaintWithMargin(reference, scene.ink, [&](HDC dc) { ReferencePaint(axis, dc); });
        // Twice: with the labels rendered for this paint, and from the cache.
        for (int pass = 0; pass < 2; ++pass) {
            composed.Fill(kGround);
            PaintWithMargin(composed, scene.ink, [&](HDC dc) {
                EXPECT_TRUE(axis.PaintComposed(dc)) << "pass " << pass;
            });
            EXPECT_EQ(composed.Difference(reference), "") << "pass " << pass;
        }
        EXPECT_EQ(::GetBkColor(composed.dc()), ::GetBkColor(reference.dc()));
        axis.DestroyWindow();
    }
}

TEST_F(Axis, ComposedPaintMatchesTheReferenceInMemory) {
    ExpectComposedAsReference(m_parent, 96);
}

// Larger labels, ticks and inset: the label images are rendered in the scaled font and placed
// at the scaled offsets.
TEST_F(Axis, ComposedPaintMatchesTheReferenceInMemoryAtScaledDpis) {
    for (int dpi : {144, 192}) ExpectComposedAsReference(m_parent, dpi);
}

// A parent that never paints, so that whatever its child draws on it stays to be read.
LRESULT CALLBACK InertParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        ::BeginPaint(window, &paint);
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

// The axis whose WM_PAINT the reference answers while it is subclassed.
const COscilloscopeAxis* g_referenceAxis = nullptr;
WNDPROC g_axisProc = nullptr;
LRESULT CALLBACK ReferencePaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return ::CallWindowProc(g_axisProc, window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    ReferencePaint(*g_referenceAxis, dc);
    ::EndPaint(window, &paint);
    return 0;
}

TEST_F(Axis, ComposedPaintMatchesTheReferenceOnAWindow) {
    RegisterTestClass(L"AxisTestInertParent", InertParentProc);
    const int size = 600 + 2 * kMargin;
    const HWND parent = ::CreateWindowEx(0, L"AxisTestInertParent", L"", WS_POPUP, 0, 0, size, size,
                                         nullptr, nullptr, ::GetModuleHandle(nullptr), nullptr);
    ASSERT_TRUE(parent);
    ::ShowWindow(parent, SW_SHOWNOACTIVATE);
    const HDC parentDC = ::GetDC(parent);
    const HBRUSH pattern = ::CreateSolidBrush(kGroundColor);
    const RECT whole = {0, 0, size, size};

    for (const CScene& scene : Scenes()) {
        if (scene.ink != 0) continue;  // a window's paint has the default text colour
        SCOPED_TRACE(scene.name);
        COscilloscopeAxis axis;
        MakeAt(axis, parent, kMargin, kMargin, scene);
        const int width = scene.width + 2 * kMargin, height = scene.height + 2 * kMargin;
        CDib composed(width, height), reference(width, height);
        const auto readBack = [&](CDib& canvas) { canvas.CopyFrom(parent); };
        const auto repaint = [&] {
            ::FillRect(parentDC, &whole, pattern);
            ::RedrawWindow(axis, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        };

        // Through WM_PAINT and BeginPaint's clipping. A paint from the cache creates no pen: the
        // composed path drew it.
        repaint();
        const long created = CGdiCount::s_created;
        repaint();
        EXPECT_EQ(CGdiCount::s_created, created);
        readBack(composed);
        g_referenceAxis = &axis;
        g_axisProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(axis, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReferencePaintProc)));
        repaint();
        ::SetWindowLongPtr(axis, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_axisProc));
        readBack(reference);
        EXPECT_EQ(composed.Difference(reference), "") << "WM_PAINT";

        // Through GetDC's context: its clip box spans the parent (the class asks for the parent's
        // clipping), so what sticks out of the axis is offered to it and fares as DrawText's did.
        const HDC dc = ::GetDC(axis);
        ::FillRect(parentDC, &whole, pattern);
        EXPECT_TRUE(axis.PaintComposed(dc));
        readBack(composed);
        ::FillRect(parentDC, &whole, pattern);
        ReferencePaint(axis, dc);
        readBack(reference);
        ::ReleaseDC(axis, dc);
        EXPECT_EQ(composed.Difference(reference), "") << "GetDC";
        axis.DestroyWindow();
    }
    ::DeleteObject(pattern);
    ::ReleaseDC(parent, parentDC);
    ::DestroyWindow(parent);
}

TEST_F(Axis, LabelsCrossingTheWindowEdgeLandWhereDrawTextPutsThem) {
    // Labels one pixel further on each time, from inside the window to across its edge: "0.1"
    // and its kind are an odd number of pixels wide, which DrawText centres differently left of
    // the origin. Vertical labels cross the top edge.
    struct Side {
        bool horizontal, topRight;
    } const sides[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Side& side : sides)
        for (int shift = 0; shift < 40; ++shift) {
            SCOPED_TRACE(testing::Message() << "horizontal " << side.horizontal << ", top/right "
                                            << side.topRight << ", shift " << shift);
            const double min = shift / 192.0;
            const CScene scene = {side.horizontal ? 200 : 30,
                                  side.horizontal ? 30 : 200,
                                  side.horizontal,
                                  side.topRight,
                                  min,
                                  min + 1,
                                  ::GetSysColor(COLOR_BTNFACE),
                                  0,
                                  0,
                                  ""};
            COscilloscopeAxis axis;
            MakeAt(axis, m_parent, 0, 0, scene);
            EXPECT_EQ(DifferenceFromReference(axis, scene.width, scene.height, 0), "");
            axis.DestroyWindow();
        }
}

TEST_F(Axis, ALabelThatWouldStickOutIsLeftOutAndTheOthersStayAsTheyWere) {
    // Cut by the window, these labels would read as other values: "320" as "20", "-1000.2" as
    // "1000.2". Each row names labels that must show and labels that must not; the time axes
    // are as high as the control makes them, the value axes as wide.
    struct Case {
        int width, height;
        bool horizontal, topRight;
        double min, max;
        std::vector<std::string> shown, hidden;
        const char* why;
    } const cases[] = {
        // clang-format off
        {600, 25, true, false, 320, 420, {"330", "410"}, {"320", "420"},
         "bottom: both end labels stick out"},
        {600, 25, true, true, 1000, 1100, {"1010", "1090"}, {"1000", "1100"},
         "top: both end labels stick out"},
        {600, 25, true, false, 0, 100, {"0", "10"}, {"100"},
         "bottom: a narrow label fits at the left end"},
        {50, 208, false, false, 0, 100.4, {"0", "20", "100"}, {},
         "left: labels at both ends, whose ink reaches the edges but no further, stay"},
        {50, 208, false, true, 0, 100.4, {"0", "20", "100"}, {}, "right: so do these"},
        {50, 208, false, false, -1000.5, -999.5, {"-1000"}, {"-1000.2"},
         "left, narrow: the minus would go"},
        {50, 208, false, true, -1000.5, -999.5, {"-1000"}, {"-1000.2"},
         "right, narrow: the last digit would go"},
        {50, 208, false, false, -1.2e300, 0.8e300, {"0"}, {"-1e+300"},
         "left, narrow: a huge value"},
        {50, 208, false, false, 2.95e-9, 3.9e-9, {"3e-09"}, {"3.1e-09"},
         "left, narrow: a tiny value"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Black labels, a green line and green ticks, on white.
        const CScene scene = {c.width, c.height,           c.horizontal,   c.topRight, c.min,
                              c.max,   RGB(255, 255, 255), RGB(0, 128, 0), 0,          ""};
        COscilloscopeAxis axis;
        MakeAt(axis, m_parent, 0, 0, scene);
        const int width = c.width + 2 * kMargin, height = c.height + 2 * kMargin;
        const RECT client = {0, 0, c.width, c.height};
        // Any pixel of a label, in the client area.
        const auto inked = [&](const CDib& canvas, const RECT& r) {
            ::GdiFlush();
            for (int y = std::max(r.top, client.top); y < std::min(r.bottom, client.bottom); ++y)
                for (int x = std::max(r.left, client.left); x < std::min(r.right, client.right);
                     ++x)
                    if (::GetPixel(canvas.dc(), x, y) == 0) return true;
            return false;
        };

        // The old drawing, every label in full, seen through the client area only; then the
        // labels that would not fit wiped to the background.
        CDib expected(width, height);
        expected.Fill(kGround);
        const HRGN clip = ::CreateRectRgn(kMargin, kMargin, kMargin + c.width, kMargin + c.height);
        ::SelectClipRgn(expected.dc(), clip);
        std::vector<CSeenLabel> seen;
        PaintWithMargin(expected, 0, [&](HDC dc) { ReferencePaint(axis, dc, true, &seen); });
        std::string labels;
        for (const CSeenLabel& l : seen) labels += " " + l.text + (l.fits ? "" : "(out)");
        SCOPED_TRACE("labels:" + labels);
        const auto find = [&](const std::string& text) -> const CSeenLabel* {
            for (const CSeenLabel& l : seen)
                if (l.text == text) return &l;
            return nullptr;
        };
        for (const std::string& text : c.shown) {
            const CSeenLabel* l = find(text);
            ASSERT_TRUE(l) << text;
            EXPECT_TRUE(l->fits) << text;
        }
        for (const std::string& text : c.hidden) {
            const CSeenLabel* l = find(text);
            ASSERT_TRUE(l) << text;
            EXPECT_FALSE(l->fits) << text;
            EXPECT_TRUE(inked(expected, l->cell)) << text << ": in part it would show";
        }
        ::SetBkColor(expected.dc(), scene.back);
        for (const CSeenLabel& l : seen)
            if (!l.fits)
                ::ExtTextOut(expected.dc(), 0, 0, ETO_OPAQUE, &l.cell, nullptr, 0, nullptr);

        // Both paints: in the client area as it was, less those labels; outside it no ink.
        for (int composed = 0; composed < 2; ++composed) {
            SCOPED_TRACE(composed ? "composed" : "per call");
            CDib painted(width, height), unclipped(width, height);
            painted.Fill(kGround);
            unclipped.Fill(kGround);
            ::SelectClipRgn(painted.dc(), clip);
            for (const CDib* canvas : {&painted, &unclipped})
                PaintWithMargin(*canvas, 0, [&](HDC dc) {
                    if (composed)
                        EXPECT_TRUE(axis.PaintComposed(dc));
                    else
                        axis.PaintPerCall(dc);
                });
            EXPECT_EQ(painted.Difference(expected), "");
            ::GdiFlush();
            int outside = 0;
            for (int y = -kMargin; y < c.height + kMargin; ++y)
                for (int x = -kMargin; x < c.width + kMargin; ++x) {
                    if (x >= 0 && x < c.width && y >= 0 && y < c.height) continue;
                    const COLORREF pixel = ::GetPixel(unclipped.dc(), x, y);
                    outside += pixel != kGroundColor && pixel != scene.back;
                }
            EXPECT_EQ(outside, 0) << "ink outside the window";
            for (const std::string& text : c.shown) {
                if (const CSeenLabel* l = find(text)) {
                    EXPECT_TRUE(inked(painted, l->cell)) << text;
                }
            }
        }
        ::DeleteObject(clip);
        axis.DestroyWindow();
    }
}

TEST_F(Axis, CachedLabelsFollowColoursSizeSideAndFont) {
    // One axis through changes that its cached labels depend on, and a scroll that needs more
    // labels than the cache holds, compared after every step.
    COscilloscopeAxis axis;
    const CScene start = {300, 30, true, false, 0, 100, ::GetSysColor(COLOR_BTNFACE), 0, 0, ""};
    MakeAt(axis, m_parent, 0, 0, start);
    HFONT bold = [] {
        LOGFONT font = {};
        font.lfHeight = 15;
        font.lfWeight = FW_BOLD;
        lstrcpyn(font.lfFaceName, L"Arial", LF_FACESIZE);
        return ::CreateFontIndirect(&font);
    }();
    COLORREF ink = 0;
    struct Step {
        const char* what;
        std::function<void()> change;
    } const steps[] = {
        {"first paint", [] {}},
        {"background", [&] { axis.m_backColor = RGB(0, 0, 90); }},
        {"line", [&] { axis.m_lineColor = RGB(255, 128, 0); }},
        {"text colour of the device context", [&] { ink = RGB(0, 255, 0); }},
        {"taller", [&] { axis.MoveWindow(0, 0, 300, 45); }},
        {"top side", [&] { axis.m_topRight = true; }},
        {"vertical",
         [&] {
             axis.m_horizontal = false;
             axis.MoveWindow(0, 0, 45, 300);
             axis.RecalcScale();
         }},
        {"right side", [&] { axis.m_topRight = false; }},
        {"another font", [&] { std::swap(axis.m_font, bold); }},
        {"the font back", [&] { std::swap(axis.m_font, bold); }},
    };
    for (const Step& step : steps) {
        step.change();
        SCOPED_TRACE(step.what);
        // A scroll through 120 values at 10 a step: some 40 labels, more than the cache keeps.
        for (int t = 0; t <= 120; t += 3) {
            axis.SetRange(t, t + 100);
            const int width = axis.m_horizontal ? 300 : 45, height = axis.m_horizontal ? 45 : 300;
            EXPECT_EQ(DifferenceFromReference(axis, width, height, ink), "") << "at " << t;
        }
    }
    ::DeleteObject(bold);
}

TEST_F(Axis, UnusualDeviceContextsArePaintedPerCall) {
    // State that DrawText, Polyline or the transfer would treat otherwise: the paint leaves it to
    // the per-call drawing, and the pixels are the reference's all the same.
    struct Case {
        const char* what;
        int bits;
        std::function<void(HDC)> set;
    } const cases[] = {
        {"transparent text background", 32, [](HDC dc) { ::SetBkMode(dc, TRANSPARENT); }},
        {"baseline text alignment", 32, [](HDC dc) { ::SetTextAlign(dc, TA_BASELINE); }},
        {"character spacing", 32, [](HDC dc) { ::SetTextCharacterExtra(dc, 2); }},
        {"XOR pen", 32, [](HDC dc) { ::SetROP2(dc, R2_XORPEN); }},
        {"right-to-left layout", 32, [](HDC dc) { ::SetLayout(dc, LAYOUT_RTL); }},
        {"scaled mapping mode", 32,
         [](HDC dc) {
             ::SetMapMode(dc, MM_ANISOTROPIC);
             ::SetWindowExtEx(dc, 1, 1, nullptr);
             ::SetViewportExtEx(dc, 2, 2, nullptr);
         }},
        {"advanced graphics mode", 32, [](HDC dc) { ::SetGraphicsMode(dc, GM_ADVANCED); }},
        {"palette-relative text colour", 32,
         [](HDC dc) { ::SetTextColor(dc, PALETTERGB(9, 9, 9)); }},
        {"16 bpp", 16, [](HDC) {}},
        {"24 bpp", 24, [](HDC) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COscilloscopeAxis axis;
        const CScene scene = {60, 30, true, false, 1000, 1100, RGB(255, 255, 255), 0, 0, ""};
        MakeAt(axis, m_parent, 0, 0, scene);
        CDib painted(60 + 2 * kMargin, 30 + 2 * kMargin, c.bits);
        CDib reference(60 + 2 * kMargin, 30 + 2 * kMargin, c.bits);
        for (CDib* canvas : {&painted, &reference}) {
            canvas->Fill(kGround);
            ::SetViewportOrgEx(canvas->dc(), kMargin, kMargin, nullptr);
            c.set(canvas->dc());
        }
        EXPECT_FALSE(axis.PaintComposed(painted.dc()));
        axis.DoPaint(painted.dc());
        ReferencePaint(axis, reference.dc());
        EXPECT_EQ(painted.Difference(reference), "");
        axis.DestroyWindow();
    }
    // Palette-relative axis colours too.
    COscilloscopeAxis axis;
    MakeAt(axis, m_parent, 0, 0, {60, 30, true, false, 0, 100, PALETTEINDEX(3), 0, 0, ""});
    CDib canvas(60, 30);
    EXPECT_FALSE(axis.PaintComposed(canvas.dc()));
}

}  // namespace
