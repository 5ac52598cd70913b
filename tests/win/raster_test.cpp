// Our lines against GDI's Polyline, pixel for pixel: random lines, each with its own pen colour,
// drawn in the same order by GDI into a 32 bpp DIB section and by us into memory of the same
// size; the two bitmaps must be equal. A failure names the seed and the first line that differs.
#include "scope/core/raster.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../native/framed_pixels.h"
#include "dib.h"
#include "scope/core/scale.h"

namespace {

constexpr int kPens = 256;  // lines a bitmap, one pen (and background) colour each
constexpr std::uint32_t kClear = 0x000080;
// The channel's projected offsets never pass this; x = left +- kClamp, y = bottom - 1 -+ kClamp.
constexpr LONG kClamp = static_cast<LONG>(kPixelLimit);
// GDI draws the exact line while every coordinate stays within this (found under Wine).
constexpr LONG kExact = 1 << 28;

COLORREF LineColor(int k) {
    return RGB(k, 255 - k, (k * 37) & 255);
}
COLORREF GapColor(int k) {
    return RGB(255 - k, k, (k * 37 + 128) & 255);
}

// Lines of one kind: how GDI draws line k of a bitmap, and how we do.
struct CStyle {
    virtual ~CStyle() = default;
    virtual void DrawGdi(HDC dc, int k, const POINT* points, int count) const = 0;
    virtual void DrawOurs(const CPixelBuffer& buffer, int k, const POINT* points,
                          int count) const = 0;
};

class CPens {
public:
    explicit CPens(int style) {
        for (int k = 0; k < kPens; ++k) m_pens[k] = ::CreatePen(style, 1, LineColor(k));
    }
    ~CPens() {
        for (HPEN pen : m_pens) ::DeleteObject(pen);
    }
    CPens(const CPens&) = delete;
    CPens& operator=(const CPens&) = delete;
    HPEN operator[](int k) const { return m_pens[k]; }

private:
    HPEN m_pens[kPens];
};

struct CSolid : CStyle {
    CPens m_pens{PS_SOLID};
    void DrawGdi(HDC dc, int k, const POINT* points, int count) const override {
        ::SelectObject(dc, m_pens[k]);
        ::Polyline(dc, points, count);
    }
    void DrawOurs(const CPixelBuffer& buffer, int k, const POINT* points,
                  int count) const override {
        DrawSolidPolyline(buffer, points, static_cast<std::size_t>(count),
                          ColorToPixel(LineColor(k)));
    }
};

struct CDotted : CStyle {
    CPens m_pens{PS_DOT};
    void DrawGdi(HDC dc, int k, const POINT* points, int count) const override {
        ::SelectObject(dc, m_pens[k]);
        ::SetBkColor(dc, GapColor(k));
        ::Polyline(dc, points, count);
    }
    void DrawOurs(const CPixelBuffer& buffer, int k, const POINT* points,
                  int count) const override {
        ASSERT_EQ(count, 2);
        ASSERT_TRUE(DrawDottedLine(buffer, points[0], points[1], ColorToPixel(LineColor(k)),
                                   ColorToPixel(GapColor(k))));
    }
};

// GDI's bitmap, and ours of the same size inside a frame of guard pixels that must stay as
// they are.
class CCanvas {
public:
    CCanvas(int width, int height)
        : m_dib(width, height), m_ours(width, height, 2, kGuard, kClear) {
        m_previousPen = ::GetCurrentObject(m_dib.dc(), OBJ_PEN);
    }
    ~CCanvas() { ::SelectObject(m_dib.dc(), m_previousPen); }
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    HDC dc() const { return m_dib.dc(); }
    int width() const { return m_dib.width(); }
    int height() const { return m_dib.height(); }
    CPixelBuffer Ours() { return m_ours.Buffer(); }

    void Clear() {
        ::GdiFlush();
        std::fill_n(Gdi(0, 0), static_cast<std::size_t>(width()) * height(), kClear);
        m_ours.Clear();
    }
    // The first pixel, guard frame included, where ours is not GDI's (or the guard); false when
    // there is none.
    bool FindDifference(int& x, int& y, std::uint32_t& gdi, std::uint32_t& ours) {
        ::GdiFlush();
        for (y = -m_ours.frame(); y < height() + m_ours.frame(); ++y)
            for (x = -m_ours.frame(); x < width() + m_ours.frame(); ++x) {
                gdi = m_ours.Inside(x, y) ? *Gdi(x, y) : kGuard;
                ours = m_ours.At(x, y);
                if (gdi != ours) return true;
            }
        return false;
    }
    bool Differs() {
        ::GdiFlush();
        for (int y = 0; y < height(); ++y)
            if (!std::equal(Gdi(0, y), Gdi(0, y + 1), &m_ours.At(0, y))) return true;
        return !m_ours.FrameKept();
    }

private:
    static constexpr std::uint32_t kGuard = 0x123456;

    std::uint32_t* Gdi(int x, int y) const { return m_dib.surface().Row(y) + x; }

    CDib m_dib;
    CFramedPixels m_ours;
    HGDIOBJ m_previousPen;
};

// Up to kPens lines (polylines) for one bitmap.
struct CBatch {
    std::vector<POINT> m_points;
    std::vector<std::size_t> m_starts;  // where each line's points begin

    void Begin() { m_starts.push_back(m_points.size()); }
    void Add(LONG x, LONG y) { m_points.push_back({x, y}); }
    // A line of two points.
    void AddSegment(POINT a, POINT b) {
        Begin();
        Add(a.x, a.y);
        Add(b.x, b.y);
    }
    int Lines() const { return static_cast<int>(m_starts.size()); }
    const POINT* Line(int k) const { return m_points.data() + m_starts[k]; }
    int Count(int k) const {
        const std::size_t end = k + 1 < Lines() ? m_starts[k + 1] : m_points.size();
        return static_cast<int>(end - m_starts[k]);
    }
    void Reset() {
        m_points.clear();
        m_starts.clear();
    }
};

std::string Describe(const POINT* points, int count) {
    std::ostringstream text;
    text << count << " point(s)";
    for (int i = 0; i < count && i < 12; ++i)
        text << " (" << points[i].x << "," << points[i].y << ")";
    if (count > 12) text << " ...";
    return text.str();
}

// Draws the batch both ways and compares; on a difference, draws it again line by line to find
// the first line after which the bitmaps differ. False when they differ.
bool Compare(CCanvas& canvas, const CStyle& style, const CBatch& batch, const std::string& what) {
    canvas.Clear();
    const CPixelBuffer ours = canvas.Ours();
    for (int k = 0; k < batch.Lines(); ++k) {
        style.DrawGdi(canvas.dc(), k, batch.Line(k), batch.Count(k));
        style.DrawOurs(ours, k, batch.Line(k), batch.Count(k));
    }
    if (!canvas.Differs()) return true;
    canvas.Clear();
    for (int k = 0; k < batch.Lines(); ++k) {
        style.DrawGdi(canvas.dc(), k, batch.Line(k), batch.Count(k));
        style.DrawOurs(ours, k, batch.Line(k), batch.Count(k));
        int x, y;
        std::uint32_t gdi, our;
        if (!canvas.FindDifference(x, y, gdi, our)) continue;
        ADD_FAILURE() << what << ", " << canvas.width() << " x " << canvas.height()
                      << " bitmap, line " << k << ": " << Describe(batch.Line(k), batch.Count(k))
                      << "\n  pixel (" << x << "," << y << "): GDI (or guard) 0x" << std::hex << gdi
                      << ", ours 0x" << our;
        return false;
    }
    ADD_FAILURE() << what << ": the whole batch differs, yet no single line does";
    return false;
}

// Ends and lines of the kinds that matter around a width x height bitmap.
class CLineMaker {
public:
    CLineMaker(std::uint32_t seed, int width, int height)
        : m_rng(seed), m_width(width), m_height(height) {}

    LONG Uniform(std::int64_t lo, std::int64_t hi) {
        return static_cast<LONG>(std::uniform_int_distribution<std::int64_t>(lo, hi)(m_rng));
    }
    double Real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(m_rng);
    }
    LONG Sign() { return Uniform(0, 1) ? 1 : -1; }

    // A coordinate along an axis of this extent.
    LONG Coordinate(int extent) {
        switch (Uniform(0, 9)) {
            case 0:
            case 1:
            case 2:
                return Uniform(0, extent - 1);  // inside
            case 3:
            case 4:
                return Uniform(-extent - 3, 2 * extent + 2);  // near
            case 5: {                                         // just outside an edge
                const LONG edges[] = {-2, -1, extent, extent + 1};
                return edges[Uniform(0, 3)];
            }
            case 6: {  // a clamped extreme of the channel's projection, or next to one
                const LONG ends[] = {-kClamp, kClamp, extent - 1 - kClamp, extent - 1 + kClamp};
                const LONG end = ends[Uniform(0, 3)];
                return Uniform(0, 1) ? end : end + Uniform(-1, 1);
            }
            case 7:
                return Uniform(-kClamp, kClamp);
            case 8:
                return Uniform(-kExact, kExact);
            default:
                return Uniform(-100000, 100000);
        }
    }
    POINT End() { return {Coordinate(m_width), Coordinate(m_height)}; }
    POINT Near() { return {Uniform(-3, m_width + 2), Uniform(-3, m_height + 2)}; }

    // One segment: both ends.
    void Segment(POINT& a, POINT& b) {
        switch (Uniform(0, 8)) {
            case 0:  // independent ends of any kind
                a = End();
                b = End();
                return;
            case 1:  // inside
                a = {Uniform(0, m_width - 1), Uniform(0, m_height - 1)};
                b = {Uniform(0, m_width - 1), Uniform(0, m_height - 1)};
                return;
            case 2:  // short: zero-length, one pixel, the halfway cases of small slopes
                a = Near();
                b = {a.x + Uniform(-4, 4), a.y + Uniform(-4, 4)};
                return;
            case 3: {  // along an axis or an exact diagonal, short or very long
                a = Near();
                const LONG length =
                    Uniform(0, 1) ? Uniform(0, 2 * (m_width + m_height)) : Uniform(0, kClamp);
                b = {a.x + Uniform(-1, 1) * length, a.y + Uniform(-1, 1) * length};
                return;
            }
            case 4: {  // one off a diagonal or an axis, in any octant
                a = Near();
                const LONG major = Uniform(1, Uniform(0, 1) ? 200 : kClamp);
                const LONG minor = Uniform(0, 1) ? Uniform(0, 1) : major - Uniform(1, 2);
                if (Uniform(0, 1))
                    b = {a.x + Sign() * major, a.y + Sign() * minor};
                else
                    b = {a.x + Sign() * minor, a.y + Sign() * major};
                return;
            }
            case 5: {  // through the bitmap, both ends far away on either side
                const double reaches[] = {40.0, 1e4, static_cast<double>(kClamp), kExact * 0.9};
                const double reach = reaches[Uniform(0, 3)];
                const double x = Real(-2, m_width + 2), y = Real(-2, m_height + 2);
                const double angle =
                    Uniform(0, 3) ? Real(0, 6.283185307179586) : Uniform(0, 7) * 0.7853981633974483;
                const double r0 = Real(0, reach), r1 = Real(0, reach);
                const double c = std::cos(angle), s = std::sin(angle);
                a = {static_cast<LONG>(std::lround(x + r0 * c)),
                     static_cast<LONG>(std::lround(y + r0 * s))};
                b = {static_cast<LONG>(std::lround(x - r1 * c)),
                     static_cast<LONG>(std::lround(y - r1 * s))};
                return;
            }
            case 6: {  // wholly outside one side
                const LONG reach = Uniform(0, 1) ? 50 : kClamp;
                const int side = Uniform(0, 3);
                const auto beyond = [&](int extent, bool low) {
                    return low ? Uniform(-reach, -1) : Uniform(extent, extent + reach);
                };
                if (side < 2) {
                    a = {beyond(m_width, side == 0), Coordinate(m_height)};
                    b = {beyond(m_width, side == 0), Coordinate(m_height)};
                } else {
                    a = {Coordinate(m_width), beyond(m_height, side == 2)};
                    b = {Coordinate(m_width), beyond(m_height, side == 2)};
                }
                return;
            }
            case 7:  // from inside to a clamped extreme, or back
                a = {Uniform(0, m_width - 1), Uniform(0, m_height - 1)};
                b = {Uniform(0, 2) ? Coordinate(m_width) : Sign() * kClamp,
                     Uniform(0, 2) ? Coordinate(m_height) : m_height - 1 + Sign() * kClamp};
                if (Uniform(0, 1)) std::swap(a, b);
                return;
            default:  // near the bitmap, to anywhere near it
                a = Near();
                b = Near();
                return;
        }
    }

    // A polyline: a trace that moves a column or so a point, with jumps, repeated points and
    // excursions to the far ends.
    void Polyline(CBatch& batch) {
        batch.Begin();
        const int count = Uniform(0, 5) ? Uniform(2, 40) : Uniform(0, 1);
        POINT p = Near();
        for (int i = 0; i < count; ++i) {
            switch (Uniform(0, 9)) {
                case 0:
                    p = End();
                    break;
                case 1:
                    break;  // the same point again
                case 2: {
                    POINT a, b;
                    Segment(a, b);
                    p = b;
                    break;
                }
                default:
                    p = {p.x + Uniform(0, 2), p.y + Uniform(-6, 6)};
                    break;
            }
            batch.Add(p.x, p.y);
        }
    }

    // An axis-parallel two-point line, either way; mostly across the bitmap as a grid line is.
    void AxisLine(CBatch& batch) {
        const bool horizontal = Uniform(0, 1);
        const int along = horizontal ? m_width : m_height, across = horizontal ? m_height : m_width;
        LONG a, b;
        switch (Uniform(0, 5)) {
            case 0:  // a grid line: from one edge to the other
                a = 0;
                b = along;
                break;
            case 1: {  // to or from the ends of the coordinate range, but not INT32_MAX
                       // itself: for an end there GDI draws nothing
                const LONG extremes[] = {INT32_MIN, INT32_MAX - 1, -kClamp, kClamp,
                                         along - 1 + kClamp};
                a = extremes[Uniform(0, 4)];
                b = Uniform(0, 1) ? Coordinate(along) : extremes[Uniform(0, 4)];
                break;
            }
            case 2:  // short, zero-length included
                a = Uniform(-8, along + 7);
                b = a + Uniform(-8, 8);
                break;
            default:
                a = Coordinate(along);
                b = Coordinate(along);
                break;
        }
        if (Uniform(0, 1)) std::swap(a, b);
        LONG c = Uniform(0, 4) ? Uniform(0, across - 1) : Coordinate(across);
        if (horizontal)
            batch.AddSegment({a, c}, {b, c});
        else
            batch.AddSegment({c, a}, {c, b});
    }

private:
    std::mt19937 m_rng;
    int m_width, m_height;
};

// The bitmap sizes every random test cycles through: a channel strip, a small one, and the
// thinnest ones, where every line is clipped on some side.
struct CSize {
    int width, height;
};
constexpr CSize kSizes[] = {{600, 100}, {64, 40}, {1, 9}, {9, 1}, {2, 2}};

// Batches of lines from make(maker, batch), each compared; stops at the first difference.
template <class Make>
void CompareRandom(const CStyle& style, std::uint32_t seed, int batches, Make&& make) {
    CBatch batch;
    for (const CSize size : kSizes) {
        CCanvas canvas(size.width, size.height);
        CLineMaker maker(seed, size.width, size.height);
        for (int n = 0; n < batches; ++n) {
            batch.Reset();
            for (int k = 0; k < kPens; ++k) make(maker, batch);
            std::ostringstream what;
            what << "seed " << seed << ", batch " << n;
            if (!Compare(canvas, style, batch, what.str())) return;
        }
    }
}

// For every start from `from` up to `to` (excluded) in both coordinates, the batch of lines that
// lines(start, batch) adds, compared; stops at the first that differs.
template <class TLines>
void CompareFromEveryStart(const CStyle& style, int width, int height, POINT from, POINT to,
                           TLines&& lines, const char* what) {
    CCanvas canvas(width, height);
    CBatch batch;
    for (LONG x = from.x; x < to.x; ++x)
        for (LONG y = from.y; y < to.y; ++y) {
            batch.Reset();
            lines(POINT{x, y}, batch);
            ASSERT_TRUE(Compare(canvas, style, batch, what));
        }
}

TEST(RasterAgainstGdi, SolidSegmentsMatchPolylineForEveryEndAroundASmallBitmap) {
    // Every segment with ends within three pixels of a 5 x 4 bitmap: all octants, slopes and
    // halfway cases at small scale, clipped on every side.
    CompareFromEveryStart(
        CSolid(), 5, 4, {-3, -3}, {8, 7},
        [](POINT start, CBatch& batch) {
            for (LONG x1 = -3; x1 < 8; ++x1)
                for (LONG y1 = -3; y1 < 7; ++y1) batch.AddSegment(start, {x1, y1});
        },
        "every segment from this start");
}

TEST(RasterAgainstGdi, SolidSegmentsMatchPolylineOnAMillionRandomOnes) {
    CSolid solid;
    // 5 sizes x 820 batches x 256 segments = 1,049,600 segments.
    CompareRandom(solid, 20240601u, 820, [](CLineMaker& maker, CBatch& batch) {
        POINT a, b;
        maker.Segment(a, b);
        batch.AddSegment(a, b);
    });
}

TEST(RasterAgainstGdi, SolidPolylinesMatchPolyline) {
    CSolid solid;
    // 5 sizes x 50 batches x 256 polylines of up to 40 points, some of 0 and 1: about a million
    // segments.
    CompareRandom(solid, 77u, 50, [](CLineMaker& maker, CBatch& batch) { maker.Polyline(batch); });
}

TEST(RasterAgainstGdi, SolidTraceMatchesPolyline) {
    // A sine of 1000 points across a strip, and the same zoomed in until it runs out to the
    // clamped extremes.
    CSolid solid;
    CCanvas canvas(600, 100);
    CBatch batch;
    for (const double zoom : {1.0, 7.5, 1e3, 1e9}) {
        batch.Begin();
        for (int i = 0; i < 1000; ++i) {
            const double x = (i - 500) * 0.6 * zoom + 300, y = 50 - 45 * zoom * std::sin(i * 0.05);
            batch.Add(static_cast<LONG>(std::max(-kPixelLimit, std::min(kPixelLimit, x))),
                      static_cast<LONG>(std::max(-kPixelLimit, std::min(kPixelLimit, y))));
        }
    }
    EXPECT_TRUE(Compare(canvas, solid, batch, "sine"));
}

TEST(RasterAgainstGdi, DottedLinesMatchPolylineForEveryEndAroundASmallBitmap) {
    // From (a, c) along row c and from (c, a) along column c, for the rows and columns at and
    // around a 7 x 5 bitmap, to every end b from -14 to 20.
    CompareFromEveryStart(
        CDotted(), 7, 5, {-1, -14}, {8, 21},
        [](POINT start, CBatch& batch) {
            const LONG c = start.x, a = start.y;
            for (LONG b = -14; b < 21; ++b) {
                batch.AddSegment({a, c}, {b, c});
                batch.AddSegment({c, a}, {c, b});
            }
        },
        "every dotted line from this start");
}

TEST(RasterAgainstGdi, DottedLinesMatchPolylineOnAMillionRandomOnes) {
    CDotted dotted;
    // 5 sizes x 820 batches x 256 lines = 1,049,600 lines.
    CompareRandom(dotted, 424242u, 820,
                  [](CLineMaker& maker, CBatch& batch) { maker.AxisLine(batch); });
}

}  // namespace
