#include "scope/core/projection.h"

#include <algorithm>
#include <cmath>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "scope/core/scale.h"

static_assert(sizeof(POINT) == 2 * sizeof(std::int32_t), "x and y as two 32-bit integers");

bool FiniteRange(const double* values, std::uint32_t count, double& first, double& lo, double& hi) {
    if (count == 0) return false;
    // The quick pass assumes every sample is finite and checks it afterwards: an infinity ends
    // up as lo or hi, and a NaN is caught by an unordered comparison. Then min and max need no
    // NaN care.
    std::uint32_t i = 0;
    lo = hi = values[0];
    bool nan = std::isnan(lo);
#ifdef __SSE2__
    __m128d lo01 = _mm_set1_pd(lo), lo23 = lo01, hi01 = lo01, hi23 = lo01;
    __m128d unordered = _mm_setzero_pd();
    for (; i + 4 <= count; i += 4) {
        const __m128d a = _mm_loadu_pd(values + i), b = _mm_loadu_pd(values + i + 2);
        lo01 = _mm_min_pd(lo01, a);
        lo23 = _mm_min_pd(lo23, b);
        hi01 = _mm_max_pd(hi01, a);
        hi23 = _mm_max_pd(hi23, b);
        unordered = _mm_or_pd(unordered, _mm_cmpunord_pd(a, b));
    }
    double lanes[4];
    _mm_storeu_pd(lanes, _mm_min_pd(lo01, lo23));
    _mm_storeu_pd(lanes + 2, _mm_max_pd(hi01, hi23));
    lo = lanes[0] < lanes[1] ? lanes[0] : lanes[1];
    hi = lanes[2] > lanes[3] ? lanes[2] : lanes[3];
    nan = nan || _mm_movemask_pd(unordered) != 0;
#endif
    for (; i < count; ++i) {
        lo = values[i] < lo ? values[i] : lo;
        hi = values[i] > hi ? values[i] : hi;
        nan = nan || std::isnan(values[i]);
    }
    if (!nan && std::isfinite(lo) && std::isfinite(hi)) {
        first = values[0];
        return true;
    }

    // Some sample is not finite: leave those samples out. A NaN fails
    // the strict comparisons by itself; infinities need the explicit test.
    i = 0;
    while (i < count && !std::isfinite(values[i])) ++i;
    if (i == count) return false;
    first = lo = hi = values[i];
    for (++i; i < count; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) continue;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return true;
}

namespace {

// Clamped offsets added to an origin inside this bound cannot overflow int.
bool SmallOrigin(std::int32_t origin) {
    return origin > -(1 << 30) && origin < (1 << 30);
}

#ifdef __SSE2__
// TruncToPixel of two values: max_pd(d, -limit) is exactly d > -limit ? d : -limit, NaN included.
__m128i TruncToPixel2(__m128d d) {
    d = _mm_min_pd(_mm_max_pd(d, _mm_set1_pd(-kPixelLimit)), _mm_set1_pd(kPixelLimit));
    return _mm_cvttpd_epi32(d);
}
#endif

// The y of points first .. end - 1 by ValueToPixel, and kNoPoint for samples that are not finite.
void ProjectValues(const double* values, std::uint32_t first, std::uint32_t end, double yMin,
                   double yScale, std::int32_t bottom, POINT* points) {
    for (std::uint32_t i = first; i < end; ++i) {
        if (std::isfinite(values[i]))
            points[i].y = ValueToPixel(values[i], yMin, yScale, false, bottom);
        else
            points[i] = kNoPoint;
    }
}

void MarkNoPoints(const double* values, std::uint32_t count, POINT* points) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) points[i] = kNoPoint;
}

}  // namespace

const std::int32_t* CColumnCache::Columns(std::uint32_t firstIndex, std::uint32_t count,
                                          double xMin, double xScale, std::int32_t left) {
    // With an integral xMin both firstIndex - xMin and every sample index minus xMin are exact,
    // so equal offsets mean equal columns.
    const double offset = static_cast<double>(firstIndex) - xMin;
    const bool reusable = xMin == std::floor(xMin) && std::fabs(xMin) < 4503599627370496.0;
    if (reusable && count <= m_valid && offset == m_offset && xScale == m_scale && left == m_left)
        return m_columns.get();

    m_valid = 0;
    // A byte count beyond the address space would make new[] throw instead of failing.
    if (std::uint64_t{count} * sizeof(std::int32_t) > static_cast<std::uint64_t>(PTRDIFF_MAX))
        return nullptr;
    if (count > m_capacity) {
        m_columns.reset(new (std::nothrow) std::int32_t[count]);
        m_capacity = m_columns ? count : 0;
        if (!m_columns) return nullptr;
    }
    std::int32_t* columns = m_columns.get();
    std::uint32_t i = 0;
#ifdef __SSE2__
    const __m128d min = _mm_set1_pd(xMin), scale = _mm_set1_pd(xScale), four = _mm_set1_pd(4.0);
    const __m128i origin = _mm_set1_epi32(left);
    // The sample position as a double: exact, since it stays below 2^33.
    __m128d x01 = _mm_add_pd(_mm_set_pd(1, 0), _mm_set1_pd(firstIndex));
    __m128d x23 = _mm_add_pd(_mm_set_pd(3, 2), _mm_set1_pd(firstIndex));
    for (; i + 4 <= count; i += 4) {
        const __m128i t =
            _mm_unpacklo_epi64(TruncToPixel2(_mm_mul_pd(_mm_sub_pd(x01, min), scale)),
                               TruncToPixel2(_mm_mul_pd(_mm_sub_pd(x23, min), scale)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i), _mm_add_epi32(origin, t));
        x01 = _mm_add_pd(x01, four);
        x23 = _mm_add_pd(x23, four);
    }
#endif
    for (; i < count; ++i)
        columns[i] = ValueToPixel(static_cast<double>(firstIndex) + i, xMin, xScale, true, left);

    if (reusable) {
        m_valid = count;
        m_offset = offset;
        m_scale = xScale;
        m_left = left;
    }
    return columns;
}

void ProjectPoints(const double* values, std::uint32_t count, std::uint32_t firstIndex, double xMin,
                   double xScale, double yMin, double yScale, const RECT& client, POINT* points,
                   CColumnCache& cache) {
    std::uint32_t i = 0;
    const std::int32_t* columns = nullptr;
    if (SmallOrigin(client.left) && SmallOrigin(client.bottom))
        columns = cache.Columns(firstIndex, count, xMin, xScale, client.left);
    if (columns) {
#ifdef __SSE2__
        const __m128d min = _mm_set1_pd(yMin), scale = _mm_set1_pd(yScale);
        const __m128i origin = _mm_set1_epi32(client.bottom - 1);
        // The sum of the offsets is not finite when one is not (a sample that is not finite, or
        // an offset that overflowed), and rarely else: then the plain way only costs time.
        __m128d unusual = _mm_setzero_pd();
        for (; i + 4 <= count; i += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i));
            const __m128d d01 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(values + i), min), scale);
            const __m128d d23 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(values + i + 2), min), scale);
            unusual = _mm_add_pd(unusual, _mm_add_pd(d01, d23));
            const __m128i t = _mm_unpacklo_epi64(TruncToPixel2(d01), TruncToPixel2(d23));
            const __m128i y = _mm_sub_epi32(origin, t);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(points + i), _mm_unpacklo_epi32(x, y));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(points + i + 2), _mm_unpackhi_epi32(x, y));
        }
        // Rare: those points again, the plain way.
        unusual = _mm_sub_pd(unusual, unusual);  // NaN where not finite
        if (_mm_movemask_pd(_mm_cmpunord_pd(unusual, unusual)) != 0)
            ProjectValues(values, 0, i, yMin, yScale, client.bottom, points);
#endif
        for (; i < count; ++i) {
            points[i].x = columns[i];
            points[i].y = ValueToPixel(values[i], yMin, yScale, false, client.bottom);
            if (!std::isfinite(values[i])) points[i] = kNoPoint;
        }
        return;
    }
    for (; i < count; ++i) {
        const double x = static_cast<double>(firstIndex) + i;  // on past 2^32, as the view goes
        points[i].x = ValueToPixel(x, xMin, xScale, true, client.left);
        points[i].y = ValueToPixel(values[i], yMin, yScale, false, client.bottom);
    }
    MarkNoPoints(values, count, points);
}

namespace {

bool Same(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

std::uint32_t DecimatePoints(POINT* points, std::uint32_t count) {
    std::uint32_t kept = 0, i = 0;
    while (i < count) {
        if (IsNoPoint(points[i])) {
            if (kept == 0 || !IsNoPoint(points[kept - 1])) points[kept++] = kNoPoint;
            ++i;
            continue;
        }
        const std::uint32_t first = i;
        const std::int32_t x = points[i].x;
        // Only a column at the smallest x can meet kNoPoint with an equal x.
        const bool lowest = x == kNoPoint.x;
        std::uint32_t top = i, bottom = i;
        std::int32_t topY = points[i].y, bottomY = topY;
        ++i;
#ifdef __SSE2__
        // Four points at a time while they all lie in the column: only the extreme values, whose
        // first samples are looked up afterwards.
        if (!lowest) {
            const std::uint32_t start = i;
            const __m128i column = _mm_set1_epi32(x);
            __m128i lo = _mm_set1_epi32(topY), hi = lo;
            for (; i + 4 <= count; i += 4) {
                // x0 x1 y0 y1 and x2 x3 y2 y3, from x0 y0 x1 y1 and x2 y2 x3 y3
                const __m128i a =
                    _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(points + i)),
                                      _MM_SHUFFLE(3, 1, 2, 0));
                const __m128i b = _mm_shuffle_epi32(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + i + 2)),
                    _MM_SHUFFLE(3, 1, 2, 0));
                const __m128i xs = _mm_unpacklo_epi64(a, b), ys = _mm_unpackhi_epi64(a, b);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(xs, column)) != 0xFFFF) break;
                const __m128i below = _mm_cmpgt_epi32(lo, ys), above = _mm_cmpgt_epi32(ys, hi);
                lo = _mm_or_si128(_mm_and_si128(below, ys), _mm_andnot_si128(below, lo));
                hi = _mm_or_si128(_mm_and_si128(above, ys), _mm_andnot_si128(above, hi));
            }
            if (i > start) {
                std::int32_t los[4], his[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(los), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(his), hi);
                const std::int32_t newTop =
                    std::min(std::min(los[0], los[1]), std::min(los[2], los[3]));
                const std::int32_t newBottom =
                    std::max(std::max(his[0], his[1]), std::max(his[2], his[3]));
                // The first sample of each new extreme: the column's first one did not have it.
                if (newTop < topY) {
                    topY = newTop;
                    for (top = start; points[top].y != topY; ++top) {
                    }
                }
                if (newBottom > bottomY) {
                    bottomY = newBottom;
                    for (bottom = start; points[bottom].y != bottomY; ++bottom) {
                    }
                }
            }
        }
#endif
        for (; i < count && points[i].x == x && !(lowest && IsNoPoint(points[i])); ++i) {
            // Selects instead of branches: within a column the trace may turn at any sample.
            const std::int32_t y = points[i].y;
            top = y < topY ? i : top;
            topY = y < topY ? y : topY;
            bottom = y > bottomY ? i : bottom;
            bottomY = y > bottomY ? y : bottomY;
        }
        const std::uint32_t last = i - 1, later = std::max(top, bottom);
        // A line leaves out its final pixel, so where one ends here on the later extreme's point
        // and had left that point before, every sample shows the pixel: one sample that left
        // it is kept too, so that the kept points show it as well.
        std::uint32_t between = last;
        if ((i == count || IsNoPoint(points[i])) && later < last &&
            Same(points[later], points[last]))
            for (std::uint32_t k = later + 1; k < last; ++k)
                if (!Same(points[k], points[last])) {
                    between = k;
                    break;
                }
        // Copied before writing: kept never passes first, but the writes may reach the run.
        const POINT run[5] = {points[first], points[std::min(top, bottom)], points[later],
                              points[between], points[last]};
        points[kept++] = run[0];
        for (int k = 1; k < 5; ++k)
            if (!Same(run[k], points[kept - 1])) points[kept++] = run[k];
    }
    return kept;
}
