// Lines at the ends of the coordinate range, where GDI is no reference: every pixel against the
// exact line, nothing written outside the buffer, no overflow (this also runs under UBSan). A
// walk over the pixels outside the buffer would take minutes here for these lines, not
// milliseconds.
#include "scope/core/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "framed_pixels.h"

namespace {

constexpr std::uint32_t kClear = 0, kGuard = 0xDEAD, kPixel = 0xFF, kGap = 0x77;

// A buffer of the given size with a frame of guard pixels around it, cleared.
CFramedPixels Canvas(int width, int height) {
    return {width, height, 3, kGuard, kClear};
}

// Sets a pixel of the exact line where it falls inside the canvas.
void Plot(CFramedPixels& canvas, std::int64_t x, std::int64_t y, std::uint32_t pixel) {
    if (canvas.Inside(x, y)) canvas.At(static_cast<int>(x), static_cast<int>(y)) = pixel;
}

// The exact line from a up to b, end excluded, evaluated at every major coordinate inside the
// canvas: the minor coordinate nearest to the line, the smaller one when two are as near. The
// canvas shows the picture from (left, top) on.
void ExactSegment(CFramedPixels& canvas, POINT a, POINT b, std::int64_t left = 0,
                  std::int64_t top = 0) {
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t d = xMajor ? dx : dy, e = xMajor ? dy : dx;
    const std::int64_t start = xMajor ? a.x : a.y, across = xMajor ? a.y : a.x;
    const std::uint64_t major = static_cast<std::uint64_t>(d < 0 ? -d : d);
    const std::uint64_t minor = static_cast<std::uint64_t>(e < 0 ? -e : e);
    const int limit = xMajor ? canvas.width() : canvas.height();
    const std::int64_t shift = xMajor ? left : top;
    for (std::int64_t c = shift; c < shift + limit; ++c) {
        const std::int64_t offset = d < 0 ? start - c : c - start;  // steps from the start
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= major) continue;
        // |minor offset| = i * minor / major, rounded; a half rounds towards smaller coordinates.
        const std::uint64_t num = static_cast<std::uint64_t>(offset) * minor;
        const std::uint64_t q = num / major, twice = 2 * (num % major);
        const std::int64_t m = static_cast<std::int64_t>(
            q + (e >= 0 ? (twice > major ? 1 : 0) : (twice >= major ? 1 : 0)));
        const std::int64_t other = e >= 0 ? across + m : across - m;
        Plot(canvas, (xMajor ? c : other) - left, (xMajor ? other : c) - top, kPixel);
    }
}

// The dotted line from a up to b, end excluded, at every coordinate along it inside the canvas:
// three dots and three gaps from the start point on. The canvas shows the picture from (left,
// top) on.
void ExactDotted(CFramedPixels& canvas, POINT a, POINT b, std::int64_t left = 0,
                 std::int64_t top = 0) {
    const bool horizontal = a.y == b.y;
    const std::int64_t start = horizontal ? a.x : a.y, end = horizontal ? b.x : b.y;
    const std::int64_t shift = horizontal ? left : top;
    for (std::int64_t c = shift; c < shift + (horizontal ? canvas.width() : canvas.height()); ++c) {
        const std::int64_t i = end < start ? start - c : c - start;
        if (i < 0 || i >= (end < start ? start - end : end - start)) continue;
        const std::uint32_t pixel = i % 6 < 3 ? kPixel : kGap;
        Plot(canvas, (horizontal ? c : a.x) - left, (horizontal ? a.y : c) - top, pixel);
    }
}

constexpr int kWidth = 7, kHeight = 5;

// Coordinates at and around the ends of the int32 range, the clamp of the channel's projection
// (2^26) and the buffer's edges.
std::vector<LONG> Extremes(int extent) {
    return {INT32_MIN,
            INT32_MIN + 1,
            -(1 << 30),
            -(1 << 26) - 1,
            -(1 << 26),
            -1,
            0,
            extent / 2,
            extent - 1,
            extent,
            (1 << 26) + extent,
            (1 << 30),
            INT32_MAX - 1,
            INT32_MAX};
}

TEST(Raster, SolidSegmentsAtTheEndsOfTheRangeAreExact) {
    CFramedPixels ours = Canvas(kWidth, kHeight), exact = Canvas(kWidth, kHeight);
    const std::vector<LONG> xs = Extremes(kWidth), ys = Extremes(kHeight);
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::int64_t> any(INT32_MIN, INT32_MAX);
    const auto check = [&](POINT a, POINT b) {
        ours.Clear();
        exact.Clear();
        const POINT points[] = {a, b};
        DrawSolidPolyline(ours.Buffer(), points, 2, kPixel);
        ExactSegment(exact, a, b);
        ASSERT_TRUE(ours == exact)
            << "(" << a.x << "," << a.y << ") to (" << b.x << "," << b.y << ")";
    };
    for (LONG x0 : xs)
        for (LONG y0 : ys)
            for (LONG x1 : xs)
                for (LONG y1 : ys) ASSERT_NO_FATAL_FAILURE(check({x0, y0}, {x1, y1}));
    // Lines through the buffer from anywhere: b mirrors a about a point near the buffer.
    for (int n = 0; n < 200000; ++n) {
        const POINT a = {static_cast<LONG>(any(rng)), static_cast<LONG>(any(rng))};
        const std::int64_t px = static_cast<std::int64_t>(rng() % (kWidth + 4)) - 2;
        const std::int64_t py = static_cast<std::int64_t>(rng() % (kHeight + 4)) - 2;
        const auto mirror = [&](std::int64_t c, std::int64_t p) {
            return static_cast<LONG>(std::min<std::int64_t>(
                INT32_MAX, std::max<std::int64_t>(INT32_MIN, 2 * p - c + (rng() % 3) - 1)));
        };
        ASSERT_NO_FATAL_FAILURE(check(a, {mirror(a.x, px), mirror(a.y, py)}));
    }
}

TEST(Raster, DottedLinesAtTheEndsOfTheRangeKeepTheirPhase) {
    CFramedPixels ours = Canvas(kWidth, kHeight), exact = Canvas(kWidth, kHeight);
    // Rows and columns at and just outside the edges, from and to every extreme along them.
    for (const bool horizontal : {true, false}) {
        const std::vector<LONG> ends = Extremes(horizontal ? kWidth : kHeight);
        const int across = horizontal ? kHeight : kWidth;
        for (LONG a : ends)
            for (LONG b : ends)
                for (LONG c : {-1, 0, across - 1, across}) {
                    const POINT from = horizontal ? POINT{a, c} : POINT{c, a};
                    const POINT to = horizontal ? POINT{b, c} : POINT{c, b};
                    ours.Clear();
                    exact.Clear();
                    ASSERT_TRUE(DrawDottedLine(ours.Buffer(), from, to, kPixel, kGap));
                    ExactDotted(exact, from, to);
                    ASSERT_TRUE(ours == exact)
                        << a << " to " << b << " in " << (horizontal ? "row " : "column ") << c;
                }
    }
}

// A view of a part of the picture, as a paint of part of a window has: the exact lines at that
// place, with its origin anywhere it may lie, the ends at the extremes around the view.
TEST(Raster, AViewWithAnOriginGetsThePictureAtThatPlace) {
    struct Origin {
        int left, top;
    };
    const Origin origins[] = {{0, 0},
                              {3, -2},
                              {32767 - kWidth, 32767 - kHeight},
                              {1 << 30, 5},
                              {-(1 << 30), 1 << 30},
                              {-7, -(1 << 30)}};
    CFramedPixels ours = Canvas(kWidth, kHeight), exact = Canvas(kWidth, kHeight);
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int64_t> any(INT32_MIN, INT32_MAX);
    for (const Origin& o : origins) {
        CPixelBuffer view = ours.Buffer();
        view.m_left = o.left;
        view.m_top = o.top;
        const std::int64_t left = o.left, top = o.top;
        // Coordinates at the extremes and around the view's edges.
        std::vector<LONG> xs = Extremes(kWidth), ys = Extremes(kHeight);
        for (LONG& x : xs)
            x = static_cast<LONG>(std::clamp<std::int64_t>(x + left, INT32_MIN, INT32_MAX));
        for (LONG& y : ys)
            y = static_cast<LONG>(std::clamp<std::int64_t>(y + top, INT32_MIN, INT32_MAX));
        xs.insert(xs.end(), {INT32_MIN, INT32_MAX});
        ys.insert(ys.end(), {INT32_MIN, INT32_MAX});
        const auto solid = [&](POINT a, POINT b) {
            ours.Clear();
            exact.Clear();
            const POINT points[] = {a, b};
            DrawSolidPolyline(view, points, 2, kPixel);
            ExactSegment(exact, a, b, left, top);
            ASSERT_TRUE(ours == exact) << "origin (" << o.left << "," << o.top << "): (" << a.x
                                       << "," << a.y << ") to (" << b.x << "," << b.y << ")";
        };
        for (LONG x0 : xs)
            for (LONG y0 : ys)
                for (LONG x1 : xs)
                    for (LONG y1 : ys) ASSERT_NO_FATAL_FAILURE(solid({x0, y0}, {x1, y1}));
        // Lines through the view from anywhere: b mirrors a about a point near the view.
        for (int n = 0; n < 20000; ++n) {
            const POINT a = {static_cast<LONG>(any(rng)), static_cast<LONG>(any(rng))};
            const std::int64_t px = left + static_cast<std::int64_t>(rng() % (kWidth + 4)) - 2;
            const std::int64_t py = top + static_cast<std::int64_t>(rng() % (kHeight + 4)) - 2;
            const auto mirror = [&](std::int64_t c, std::int64_t p) {
                return static_cast<LONG>(
                    std::clamp<std::int64_t>(2 * p - c + (rng() % 3) - 1, INT32_MIN, INT32_MAX));
            };
            ASSERT_NO_FATAL_FAILURE(solid(a, {mirror(a.x, px), mirror(a.y, py)}));
        }
        for (const bool horizontal : {true, false}) {
            const std::vector<LONG>& ends = horizontal ? xs : ys;
            const std::int64_t base = horizontal ? top : left;
            const int across = horizontal ? kHeight : kWidth;
            for (LONG a : ends)
                for (LONG b : ends)
                    for (std::int64_t c : {base - 1, base, base + across - 1, base + across}) {
                        const LONG at = static_cast<LONG>(c);
                        const POINT from = horizontal ? POINT{a, at} : POINT{at, a};
                        const POINT to = horizontal ? POINT{b, at} : POINT{at, b};
                        ours.Clear();
                        exact.Clear();
                        ASSERT_TRUE(DrawDottedLine(view, from, to, kPixel, kGap));
                        ExactDotted(exact, from, to, left, top);
                        ASSERT_TRUE(ours == exact) << "origin (" << o.left << "," << o.top
                                                   << "): " << a << " to " << b << " at " << c;
                    }
        }
        EXPECT_TRUE(ours.FrameKept());
    }
}

TEST(Raster, ABottomUpBufferGetsTheSamePictureUpsideDown) {
    // A view whose row 0 is the last row in memory (a bottom-up bitmap): every step along y
    // must follow the stride's sign, and nothing may land outside the view.
    constexpr int kW = 40, kH = 30;
    CFramedPixels upright = Canvas(kW, kH), flipped = Canvas(kW, kH), upsideDown = Canvas(kW, kH);
    const POINT trace[] = {{-5, 3},  {10, 12}, {12, 40}, {25, 25}, {39, -2},
                           {41, 29}, {0, 29},  {-3, 1},  {50, 20}};
    DrawSolidPolyline(upright.Buffer(), trace, std::size(trace), kPixel);
    DrawSolidPolyline(flipped.Flipped(), trace, std::size(trace), kPixel);
    ASSERT_TRUE(DrawDottedLine(upright.Buffer(), {20, -3}, {20, 29}, kGap, kPixel));
    ASSERT_TRUE(DrawDottedLine(flipped.Flipped(), {20, -3}, {20, 29}, kGap, kPixel));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) upsideDown.At(x, kH - 1 - y) = upright.At(x, y);
    EXPECT_TRUE(flipped == upsideDown);
}

TEST(Raster, WhatDrawsNothing) {
    CFramedPixels canvas = Canvas(10, 10), clear = Canvas(10, 10);
    // A slanted line is not the dotted line's to draw: the caller leaves it to GDI.
    EXPECT_FALSE(DrawDottedLine(canvas.Buffer(), {0, 0}, {5, 5}, kPixel, kGap));
    // Buffers without area.
    const POINT across[] = {{-1, 4}, {11, 5}};
    DrawSolidPolyline(CPixelBuffer{&canvas.At(0, 0), 0, 10, 16}, across, 2, kPixel);
    DrawSolidPolyline(CPixelBuffer{&canvas.At(0, 0), 10, 0, 16}, across, 2, kPixel);
    EXPECT_TRUE(
        DrawDottedLine(CPixelBuffer{&canvas.At(0, 0), 0, 10, 16}, {-1, 4}, {11, 4}, kPixel, kGap));
    EXPECT_TRUE(canvas == clear);
}

}  // namespace
