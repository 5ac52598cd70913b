// The per-feed loops of a channel, kept apart from its rules so they can be fast: the range of
// the finite samples, and the projection of samples to pixel points. Both give exactly what
// the plain rules give (ValueToPixel for every point), only sooner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "scope/core/win_types.h"

// The first finite sample, and the smallest and largest finite sample; false when there is none.
bool FiniteRange(const double* values, std::uint32_t count, double& first, double& lo, double& hi);

// The x coordinates of the sample positions, kept from one projection to the next. While the
// view moves only by whole samples together with the first index (a running display scrolls
// that way), and scale and left edge stay, the columns repeat and are not computed again.
class CColumnCache {
public:
    // x of sample positions firstIndex .. firstIndex + count - 1, as ValueToPixel gives them;
    // null when no storage could be had. Positions count on past 2^32 instead of wrapping.
    const std::int32_t* Columns(std::uint32_t firstIndex, std::uint32_t count, double xMin,
                                double xScale, std::int32_t left);

private:
    std::unique_ptr<std::int32_t[]> m_columns;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_valid = 0;  // entries that may be reused for the key below
    double m_offset = 0.0;      // firstIndex - xMin, exact when reusable
    double m_scale = 0.0;
    std::int32_t m_left = 0;
};

// No marker reaches further from its point than this; one further outside draws nothing.
constexpr int kMarkerReach = 6;

// The point written for a sample that is not finite: the trace breaks there and no marker is
// drawn. Finite samples never give it: both coordinates would need an origin below -2^31 + 2^26,
// which no client rectangle of a window has.
constexpr POINT kNoPoint = {INT32_MIN, INT32_MIN};

inline bool IsNoPoint(const POINT& p) {
    return p.x == kNoPoint.x && p.y == kNoPoint.y;
}

// Calls run(first, n) for each maximal run of points between kNoPoint entries, in order.
template <class Run>
void ForEachPointRun(const POINT* points, std::size_t count, Run&& run) {
    std::size_t i = 0;
    while (i < count) {
        while (i < count && IsNoPoint(points[i])) ++i;
        const std::size_t first = i;
        while (i < count && !IsNoPoint(points[i])) ++i;
        if (i > first) run(points + first, i - first);
    }
}

// A decimated trace has a marker only this many columns or more from the last one drawn: the
// markers are 7 pixels wide, so they then stand side by side instead of in a smear.
constexpr int kDecimatedMarkerSpacing = 7;

// Calls draw(p) for every point of points whose marker can show, in order: not kNoPoint, within
// kMarkerReach of the client area, not the point just before it again, and in a decimated trace
// kDecimatedMarkerSpacing columns from the last one drawn. A window at another DPI passes both
// as its markers are sized.
template <class Draw>
void ForEachMarkerPoint(const POINT* points, std::uint32_t count, bool decimated,
                        const RECT& client, Draw&& draw, int reach = kMarkerReach,
                        int spacing = kDecimatedMarkerSpacing) {
    bool spaced = false;  // a decimated trace has drawn a marker, at x lastX
    std::int64_t lastX = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const POINT p = points[i];
        if (IsNoPoint(p)) continue;  // a sample that is not finite
        // A marker wholly outside the client area would draw nothing, and one at the point just
        // drawn would draw the same pixels again (nothing else was drawn in between).
        if (p.x < client.left - reach || p.x > client.right + reach || p.y < client.top - reach ||
            p.y > client.bottom + reach)
            continue;
        if (i > 0 && p.x == points[i - 1].x && p.y == points[i - 1].y) continue;
        if (decimated) {
            // Either direction of X: a view may run from right to left.
            const std::int64_t distance = std::int64_t{p.x} - lastX;
            if (spaced && (distance < 0 ? -distance : distance) < spacing) continue;
            spaced = true;
            lastX = p.x;
        }
        draw(p);
    }
}

// Projects every sample: x from the position firstIndex + i, counted on past 2^32 so that a view
// across the wrap stays in order, y from the value, each with ValueToPixel over the client
// rectangle; a sample that is not finite gets kNoPoint.
void ProjectPoints(const double* values, std::uint32_t count, std::uint32_t firstIndex, double xMin,
                   double xScale, double yMin, double yScale, const RECT& client, POINT* points,
                   CColumnCache& cache);

// True when count samples are drawn reduced to a few points per pixel column: more than four
// samples a column of the client width. An empty client shows nothing and is never reduced.
inline bool IsDecimated(std::uint32_t count, const RECT& client) {
    const std::int64_t width = std::int64_t{client.right} - client.left;
    return width > 0 && count > 4 * width;
}

// Reduces projected points in place and returns how many are kept. Each run of consecutive
// points with one x and no kNoPoint between them keeps its first point, its highest and lowest
// point (the first of equals) in the order they come, and its last point, with a point equal to
// the one kept before it dropped. Where a line ends with the run (kNoPoint or the end follows)
// on the later extreme's point after leaving it, one point between is kept too: a line leaves
// out its final pixel. Each run of kNoPoint entries becomes one. The trace through the kept
// points breaks where the full one does and sets the same pixels when drawn with a 1-pixel pen.
std::uint32_t DecimatePoints(POINT* points, std::uint32_t count);
