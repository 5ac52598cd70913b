#include "scope/core/raster.h"

#include <algorithm>

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

// Below this extent the error terms of a segment inside the buffer fit in 32 bits.
constexpr i64 kSmallExtent = i64{1} << 30;

// One axis of a segment: where it starts, which way it goes and how far, and the buffer's
// extent and pointer step along it.
struct CAxis {
    i64 m_start;
    int m_sign;  // +1 or -1
    u64 m_length;
    i64 m_limit;
    std::ptrdiff_t m_step;  // one pixel in the direction of travel
};

// n > 0 pixels from p, one a major step, with Bresenham's error e in [-down, 0) taking a minor
// step whenever it reaches 0. Steps only onto pixels it writes.
template <class Error>
void Walk(std::uint32_t* p, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, Error e, Error up,
          Error down, Error n, std::uint32_t pixel) {
    *p = pixel;
    while (--n > 0) {
        p += majorStep;
        e += up;
        if (e >= 0) {
            p += minorStep;
            e -= down;
        }
        *p = pixel;
    }
}

void WalkAny(std::uint32_t* p, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, i64 e, u64 up,
             u64 down, i64 n, std::uint32_t pixel) {
    if (down < static_cast<u64>(kSmallExtent))
        Walk<std::int32_t>(p, majorStep, minorStep, static_cast<std::int32_t>(e),
                           static_cast<std::int32_t>(up), static_cast<std::int32_t>(down),
                           static_cast<std::int32_t>(n), pixel);
    else
        Walk<i64>(p, majorStep, minorStep, e, static_cast<i64>(up), static_cast<i64>(down), n,
                  pixel);
}

// The major steps i in [lo, hi] that land inside the buffer; false when there are none.
bool VisibleSteps(const CAxis& axis, i64& lo, i64& hi) {
    if (axis.m_sign > 0) {
        lo = -axis.m_start;
        hi = axis.m_limit - 1 - axis.m_start;
    } else {
        lo = axis.m_start - (axis.m_limit - 1);
        hi = axis.m_start;
    }
    lo = std::max<i64>(lo, 0);
    hi = std::min<i64>(hi, static_cast<i64>(axis.m_length) - 1);
    return lo <= hi;
}

// The minor offset m of major step i, m = floor((2 i minor + bias) / (2 major)), and the error
// (2 i minor + bias) - 2 major (m + 1) that Walk carries from there. i * minor stays below 2^64
// for any two int32 ends.
void StepAt(u64 i, u64 major, u64 minor, u64 bias, u64& m, i64& e) {
    u64 q = 0, r = 0;
    if (i) {
        const u64 num = i * minor;
        q = num / major;
        r = num % major;
    }
    const u64 carry = 2 * r + bias >= 2 * major ? 1 : 0;
    m = q + carry;
    e = static_cast<i64>(2 * r + bias) - static_cast<i64>(2 * major * (carry + 1));
}

u64 CeilDiv(u64 n, u64 d) {
    return n / d + (n % d != 0 ? 1 : 0);
}

// The pixels of one segment, major steps 0 .. major.m_length - 1, that lie in the buffer. The
// walk starts at the first of them with the error the whole line would have there.
void DrawClipped(const CPixelBuffer& buffer, bool xMajor, const CAxis& major, const CAxis& minor,
                 std::uint32_t pixel) {
    i64 lo, hi;
    if (!VisibleSteps(major, lo, hi)) return;
    // The minor offsets that stay in the buffer. In the view's coordinates a start lies within
    // 2^31 + 2^30 of it, so mLow < 2^32.
    const i64 mLow = minor.m_sign > 0 ? -minor.m_start : minor.m_start - (minor.m_limit - 1);
    const i64 mHigh = mLow + minor.m_limit - 1;
    if (mHigh < 0) return;
    // Halfway cases take the smaller coordinate: they stay on the row when the minor axis goes
    // up, and step when it goes down.
    const u64 bias = minor.m_sign > 0 ? major.m_length - 1 : major.m_length;
    const u64 up = 2 * minor.m_length, down = 2 * major.m_length;

    u64 m;
    i64 e;
    StepAt(static_cast<u64>(lo), major.m_length, minor.m_length, bias, m, e);
    if (mLow > 0 && m < static_cast<u64>(mLow)) {
        if (minor.m_length == 0) return;
        // The first step whose offset reaches mLow: 2 i minor + bias >= 2 major mLow. Taken in
        // two parts, each of whose products fits in 64 bits: up to 2^31 of mLow, and the rest.
        const u64 head = std::min<u64>(static_cast<u64>(mLow), u64{1} << 31);
        const u64 part0 = 2 * major.m_length * head - bias;
        const u64 part1 = 2 * major.m_length * (static_cast<u64>(mLow) - head);
        const u64 first = part0 / up + part1 / up + CeilDiv(part0 % up + part1 % up, up);
        if (first > static_cast<u64>(hi)) return;
        lo = static_cast<i64>(first);
        StepAt(first, major.m_length, minor.m_length, bias, m, e);
    }
    if (m > static_cast<u64>(mHigh)) return;

    i64 n = hi - lo + 1;
    if (minor.m_length != 0) {
        // Steps k whose offset stays within mHigh: 2 k minor < 2 major room - e. room < 2^31.
        const u64 room = static_cast<u64>(mHigh) - m;
        const u64 inside = CeilDiv(down * room + static_cast<u64>(-e), up);
        if (inside < static_cast<u64>(n)) n = static_cast<i64>(inside);
    }

    const i64 a = major.m_start + major.m_sign * lo;
    const i64 b = minor.m_start + minor.m_sign * static_cast<i64>(m);
    const int x = static_cast<int>(xMajor ? a : b), y = static_cast<int>(xMajor ? b : a);
    WalkAny(buffer.Row(y) + x, major.m_step, minor.m_step, e, up, down, n, pixel);
}

// A segment with both ends inside a buffer smaller than kSmallExtent: every pixel is inside and
// the error fits in 32 bits. The common case, kept short.
void DrawInside(const CPixelBuffer& buffer, POINT from, POINT to, std::uint32_t pixel) {
    const std::int32_t dx = to.x - from.x, dy = to.y - from.y;
    const std::int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1,
                         stepY = dy < 0 ? -buffer.m_stride : buffer.m_stride;
    std::uint32_t* p = buffer.Row(from.y) + from.x;
    if (ax == 0 || ay == 0) {  // a run along a row or a column: no error to carry
        const std::ptrdiff_t step = ax == 0 ? stepY : stepX;
        for (std::int32_t n = ax + ay; n > 0; --n, p += step) *p = pixel;
        return;
    }
    // Halfway cases take the smaller coordinate, as in DrawClipped.
    if (ax >= ay) {
        Walk<std::int32_t>(p, stepX, stepY, (dy < 0 ? ax : ax - 1) - 2 * ax, 2 * ay, 2 * ax, ax,
                           pixel);
    } else {
        Walk<std::int32_t>(p, stepY, stepX, (dx < 0 ? ay : ay - 1) - 2 * ay, 2 * ax, 2 * ay, ay,
                           pixel);
    }
}

// A point in the view's own coordinates: the picture's less the view's origin, which can lie
// beyond the int32 range.
struct CPoint64 {
    i64 x, y;
};

void DrawSegment(const CPixelBuffer& buffer, CPoint64 from, CPoint64 to, std::uint32_t pixel) {
    const i64 dx = to.x - from.x, dy = to.y - from.y;
    const u64 ax = static_cast<u64>(dx < 0 ? -dx : dx), ay = static_cast<u64>(dy < 0 ? -dy : dy);
    if (ax == 0 && ay == 0) return;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const CAxis axisX = {from.x, sx, ax, buffer.m_width, sx};
    const CAxis axisY = {from.y, sy, ay, buffer.m_height, sy * buffer.m_stride};
    if (ax >= ay)
        DrawClipped(buffer, true, axisX, axisY, pixel);
    else
        DrawClipped(buffer, false, axisY, axisX, pixel);
}

}  // namespace

void DrawSolidPolyline(const CPixelBuffer& buffer, const POINT* points, std::size_t count,
                       std::uint32_t pixel) {
    if (count < 2 || buffer.m_width <= 0 || buffer.m_height <= 0) return;
    const bool small = buffer.m_width < kSmallExtent && buffer.m_height < kSmallExtent;
    // Inside tells in 32 bits, wrapping: with the origin within 2^30 and the extent below 2^30,
    // no point outside wraps into the buffer. Only a segment with an end outside goes the long
    // way, in 64 bits.
    const std::uint32_t left = static_cast<std::uint32_t>(buffer.m_left);
    const std::uint32_t top = static_cast<std::uint32_t>(buffer.m_top);
    const auto inside = [&](POINT p) {
        return static_cast<std::uint32_t>(p.x) - left <
                   static_cast<std::uint32_t>(buffer.m_width) &&
               static_cast<std::uint32_t>(p.y) - top < static_cast<std::uint32_t>(buffer.m_height);
    };
    const auto shifted = [&](POINT p) {
        return POINT{static_cast<LONG>(static_cast<std::uint32_t>(p.x) - left),
                     static_cast<LONG>(static_cast<std::uint32_t>(p.y) - top)};
    };
    const auto wide = [&](POINT p) {
        return CPoint64{p.x - i64{buffer.m_left}, p.y - i64{buffer.m_top}};
    };
    bool fromInside = small && inside(points[0]);
    for (std::size_t i = 1; i < count; ++i) {
        const bool toInside = small && inside(points[i]);
        if (fromInside && toInside)
            DrawInside(buffer, shifted(points[i - 1]), shifted(points[i]), pixel);
        else
            DrawSegment(buffer, wide(points[i - 1]), wide(points[i]), pixel);
        fromInside = toInside;
    }
}

bool DrawDottedLine(const CPixelBuffer& buffer, POINT from, POINT to, std::uint32_t dot,
                    std::uint32_t gap, int dotLength, int period) {
    const bool horizontal = from.y == to.y;
    if (!horizontal && from.x != to.x) return false;
    if (buffer.m_width <= 0 || buffer.m_height <= 0) return true;
    // In the view's own coordinates.
    const i64 left = buffer.m_left, top = buffer.m_top;
    const i64 start = horizontal ? from.x - left : from.y - top;
    const i64 end = horizontal ? to.x - left : to.y - top;
    const i64 across = horizontal ? from.y - top : from.x - left;
    if (across < 0 || across >= (horizontal ? buffer.m_height : buffer.m_width)) return true;
    const int sign = end < start ? -1 : 1;
    const CAxis axis = {start, sign, static_cast<u64>((end - start) * sign),
                        horizontal ? buffer.m_width : buffer.m_height,
                        horizontal ? sign : sign * buffer.m_stride};
    i64 lo, hi;
    if (!VisibleSteps(axis, lo, hi)) return true;

    const i64 first = start + sign * lo;
    std::uint32_t* p = horizontal ? buffer.Row(static_cast<int>(across)) + first
                                  : buffer.Row(static_cast<int>(first)) + across;
    int phase = static_cast<int>(lo % period);  // the pattern runs from the start point
    for (i64 n = hi - lo + 1;;) {
        *p = phase < dotLength ? dot : gap;
        if (--n == 0) break;
        p += axis.m_step;
        if (++phase == period) phase = 0;
    }
    return true;
}
