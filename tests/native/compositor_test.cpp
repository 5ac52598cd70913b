#include "scope/core/compositor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rects.h"

namespace {

constexpr std::uint32_t kBack = 0x101010, kStroke = 0x202020;

// The composed area as text: '.' background, '#' stroke, the image's pixels as their low byte
// in letters ('a' + value), ' ' for what was not composed (outside the client and unset).
std::vector<std::string> Picture(const CCompositor& c) {
    const RECT& area = c.Area();
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
        std::string row;
        for (int x = area.left; x < area.right; ++x) {
            bool shown = Contains(c.Inside(), x, y);
            for (const RECT& r : c.Outside()) shown = shown || Contains(r, x, y);
            const std::uint32_t p = c.Row(y)[x - area.left];
            row += !shown ? ' ' : p == kBack ? '.' : p == kStroke ? '#' : char('a' + (p & 0xFF));
        }
        rows.push_back(row);
    }
    return rows;
}

CComposeElement Line(int x0, int y0, int x1, int y1) {
    CComposeElement e = {{}, nullptr, nullptr};
    EXPECT_TRUE(LinePixels(x0, y0, x1, y1, e.m_rect));
    return e;
}

}  // namespace

TEST(Compositor, LinesSetThePixelsOfAOnePixelPolylineInEitherDirection) {
    const struct {
        int x0, y0, x1, y1;
        RECT pixels;
    } cases[] = {
        {2, 3, 6, 3, {2, 3, 6, 4}},  // the end is not drawn
        {6, 3, 2, 3, {3, 3, 7, 4}}, {4, 1, 4, 5, {4, 1, 5, 5}},
        {4, 5, 4, 1, {4, 2, 5, 6}}, {4, 4, 4, 4, {4, 4, 5, 5}},  // a point: horizontal, and empty
    };
    for (const auto& c : cases) {
        RECT r = {};
        ASSERT_TRUE(LinePixels(c.x0, c.y0, c.x1, c.y1, r));
        if (c.x0 == c.x1 && c.y0 == c.y1)
            EXPECT_TRUE(IsEmpty(r));
        else
            EXPECT_PRED2(IsSame, r, c.pixels);
    }
    RECT untouched = {1, 2, 3, 4};
    EXPECT_FALSE(LinePixels(0, 0, 3, 3, untouched));
    EXPECT_PRED2(IsSame, untouched, (RECT{1, 2, 3, 4}));
}

TEST(Compositor, ElementsCoverInPaintOrderAndWhatLiesOutsideGoesAsTheSetPixelsOnly) {
    // A client area of 6 x 3 at (2, 1); a line from inside to two pixels beyond its right edge,
    // and a masked image of 3 x 2 that reaches above it and covers the line where it meets it.
    const std::uint32_t pixels[] = {0, 1, 2, 3, 4, 5};
    const std::uint8_t mask[] = {1, 0, 1, 0, 1, 1};
    const CComposeElement elements[] = {
        Line(4, 1, 10, 1),
        {{6, 0, 9, 2}, pixels, mask},
    };
    CCompositor c;
    ASSERT_TRUE(c.Compose({2, 1, 8, 4}, {-100, -100, 100, 100}, elements, 2, kBack, kStroke));
    EXPECT_PRED2(IsSame, c.Area(), (RECT{2, 0, 10, 4}));
    EXPECT_PRED2(IsSame, c.Inside(), (RECT{2, 1, 8, 4}));
    const std::vector<std::string> expected = {
        "    a c ",  // above the client area: only what the image sets
        "..###ef#",  // the image's unset pixel keeps the line; beyond the edge, the line's own
        "......  ",
        "......  ",
    };
    EXPECT_EQ(Picture(c), expected);
    // Disjoint, outside the client area, and each pixel of them set.
    for (std::size_t i = 0; i < c.Outside().size(); ++i) {
        const RECT& r = c.Outside()[i];
        EXPECT_TRUE(IsEmpty(Intersection(r, c.Inside()))) << Text(r);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(IsEmpty(Intersection(r, c.Outside()[j]))) << Text(r);
    }
}

TEST(Compositor, TheClipCutsTheAreaAndAnAreaBeyondTheLimitIsRefused) {
    const CComposeElement line = Line(0, 0, 50, 0);
    CCompositor c;
    ASSERT_TRUE(c.Compose({0, 0, 10, 10}, {2, 0, 8, 1}, &line, 1, kBack, kStroke));
    EXPECT_PRED2(IsSame, c.Area(), (RECT{2, 0, 8, 1}));
    EXPECT_EQ(Picture(c), std::vector<std::string>{"######"});
    EXPECT_TRUE(c.Outside().empty());

    ASSERT_TRUE(c.Compose({0, 0, 10, 10}, {20, 20, 30, 30}, &line, 1, kBack, kStroke));
    EXPECT_TRUE(IsEmpty(c.Area()));  // nothing can be seen: nothing to transfer

    const CComposeElement tall = Line(0, 0, 0, 1 << 20);
    EXPECT_FALSE(c.Compose({0, 0, 100, 100}, {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30}, &tall, 1,
                           kBack, kStroke));
    EXPECT_TRUE(IsEmpty(c.Area()));
}
