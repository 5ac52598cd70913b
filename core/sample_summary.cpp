#include "scope/core/sample_summary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

#include "scope/core/projection.h"
#include "scope/core/scale.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

template <class T>
std::unique_ptr<T[]> NewArray(std::size_t n) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

void Merge(CSummaryRange& into, double lo, double hi, std::uint8_t flags) {
    into.m_lo = lo < into.m_lo ? lo : into.m_lo;
    into.m_hi = hi > into.m_hi ? hi : into.m_hi;
    into.m_nonFinite = into.m_nonFinite || (flags & 1);
    into.m_negativeZero = into.m_negativeZero || (flags & 2);
}

std::uint8_t SampleFlags(double v) {
    if (!std::isfinite(v)) return 1;
    return v == 0.0 && std::signbit(v) ? 2 : 0;
}

}  // namespace

std::size_t CSampleSummary::BytesFor(std::size_t capacity) {
    std::size_t bytes = 0;
    for (std::size_t n = capacity; n > 1;) {
        n = (n + kFan - 1) / kFan;
        bytes += n * sizeof(CNode);
    }
    return bytes;
}

bool CSampleSummary::Allocate(const double* data, std::size_t capacity, std::size_t extent) {
    Reset();
    // Up to 2^28 samples: seven levels, whose walks keep at most 8 x 15 entries aside.
    if (!data || capacity == 0 || extent < capacity || capacity > (std::size_t{1} << 28))
        return false;
    std::vector<CLevel> levels;
    try {
        for (std::size_t n = capacity; n > 1;) {
            n = (n + kFan - 1) / kFan;
            CLevel level;
            level.m_nodes = NewArray<CNode>(n);
            if (!level.m_nodes) return false;
            // Blocks of samples never written hold none.
            std::fill_n(level.m_nodes.get(), n, CNode{kInf, -kInf, 0});
            level.m_size = n;
            levels.push_back(std::move(level));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_levels = std::move(levels);
    m_data = data;
    m_capacity = capacity;
    m_extent = extent;
    return true;
}

void CSampleSummary::Reset() {
    m_levels.clear();
    m_data = nullptr;
    m_capacity = m_extent = 0;
}

std::size_t CSampleSummary::NodeEnd(unsigned k, std::size_t j) const {
    return std::min((j + 1) << (kShift * k), m_capacity);
}

void CSampleSummary::Update(std::size_t from, std::size_t count, std::size_t stored) {
    if (!m_capacity || !count) return;
    count = std::min(count, m_capacity);
    from %= m_capacity;
    stored = std::min(stored, m_capacity);
    const std::size_t first = std::min(count, m_capacity - from);
    Refresh(from, from + first, stored);
    if (first < count) Refresh(0, count - first, stored);
}

void CSampleSummary::Refresh(std::size_t from, std::size_t to, std::size_t stored) {
    if (m_levels.empty() || from >= to) return;
    std::size_t lo = from >> kShift, hi = (to - 1) >> kShift;  // nodes of level 1
    CLevel& leaves = m_levels[0];
    for (std::size_t j = lo; j <= hi; ++j) {
        const std::size_t end = std::min(NodeEnd(1, j), stored);
        double mn = kInf, mx = -kInf;
        std::uint8_t flags = 0;
        for (std::size_t i = j << kShift; i < end; ++i) {
            const double v = m_data[i];
            const std::uint8_t f = SampleFlags(v);
            flags |= f;
            if (f & 1) continue;
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
        leaves.m_nodes[j] = {mn, mx, flags};
    }
    for (std::size_t k = 1; k < m_levels.size(); ++k) {
        const CLevel& below = m_levels[k - 1];
        CLevel& level = m_levels[k];
        lo >>= kShift;
        hi >>= kShift;
        for (std::size_t j = lo; j <= hi; ++j) {
            CSummaryRange r = {kInf, -kInf, false, false};
            const std::size_t end = std::min((j + 1) << kShift, below.m_size);
            for (std::size_t c = j << kShift; c < end; ++c)
                Merge(r, below.m_nodes[c].m_lo, below.m_nodes[c].m_hi, below.m_nodes[c].m_flags);
            level.m_nodes[j] = {
                r.m_lo, r.m_hi,
                static_cast<std::uint8_t>((r.m_nonFinite ? 1 : 0) | (r.m_negativeZero ? 2 : 0))};
        }
    }
}

bool CSampleSummary::Locate(const double* values, std::uint32_t count, std::size_t& start) const {
    if (!m_capacity || !values || count > m_capacity) return false;
    const std::less<const double*> before;
    if (before(values, m_data) || !before(values, m_data + m_extent)) return false;
    const std::size_t offset = static_cast<std::size_t>(values - m_data);
    if (count > m_extent - offset) return false;
    start = offset % m_capacity;
    return true;
}

CSummaryRange CSampleSummary::Range(std::size_t from, std::size_t to) const {
    // Level by level from both ends inwards: the entries up to the next block boundary on
    // either side, then the blocks between on the level above. A partial last block counts as
    // whole at the capacity's end.
    CSummaryRange r = {kInf, -kInf, false, false};
    std::size_t i = from, e = to, size = m_capacity;
    const std::size_t mask = kFan - 1;
    const auto sample = [&](std::size_t at) {
        const double v = m_data[at];
        const std::uint8_t f = SampleFlags(v);
        Merge(r, f & 1 ? kInf : v, f & 1 ? -kInf : v, f);
    };
    while (i < e && (i & mask)) sample(i++);
    while (e > i && (e & mask) && e != size) sample(--e);
    for (const CLevel& level : m_levels) {
        if (i >= e) return r;
        i >>= kShift;
        e = e == size ? level.m_size : e >> kShift;
        size = level.m_size;
        const auto node = [&](std::size_t at) {
            Merge(r, level.m_nodes[at].m_lo, level.m_nodes[at].m_hi, level.m_nodes[at].m_flags);
        };
        if (&level == &m_levels.back()) {
            while (i < e) node(i++);
            return r;
        }
        while (i < e && (i & mask)) node(i++);
        while (e > i && (e & mask) && e != size) node(--e);
    }
    while (i < e) sample(i++);  // no levels: a capacity of one
    return r;
}

namespace {

// The summary's answers for positions of a view, which starts at start and may wrap at the
// capacity: every question is asked of the one or two pieces it covers.
class CSummaryView {
public:
    CSummaryView(const CSampleSummary& summary, std::size_t start)
        : m_summary(summary), m_start(start) {}

    CSummaryRange Range(std::size_t a, std::size_t b) const {
        CSummaryRange r = {kInf, -kInf, false, false};
        ForEachPiece(a, b, [&](std::size_t from, std::size_t to, std::size_t) {
            const CSummaryRange p = m_summary.Range(from, to);
            Merge(r, p.m_lo, p.m_hi,
                  static_cast<std::uint8_t>((p.m_nonFinite ? 1 : 0) | (p.m_negativeZero ? 2 : 0)));
            return false;
        });
        return r;
    }

    // The sample at index i of the view, read where the summary reads it: the other copy of a
    // mirrored ring would be more memory to bring in.
    double Value(std::size_t i) const {
        std::size_t at = m_start + i;
        if (at >= m_summary.Capacity()) at -= m_summary.Capacity();
        return m_summary.At(at);
    }

    // Which kind comes first in [a, b), as CSampleSummary::FirstOfTwo tells.
    template <class May, class Is>
    unsigned FirstOfTwo(std::size_t a, std::size_t b, May&& may, Is&& is) const {
        unsigned kinds = 0;
        ForEachPiece(a, b, [&](std::size_t from, std::size_t to, std::size_t) {
            kinds = m_summary.FirstOfTwo(from, to, may, is);
            return kinds != 0;
        });
        return kinds;
    }

    // The first index of the view in [a, b) whose sample satisfies is, or b.
    template <class May, class Is>
    std::size_t FindFirst(std::size_t a, std::size_t b, May&& may, Is&& is) const {
        std::size_t found = b;
        ForEachPiece(a, b, [&](std::size_t from, std::size_t to, std::size_t index) {
            const std::size_t at = m_summary.FindFirst(from, to, may, is);
            if (at == to) return false;
            found = index + (at - from);
            return true;
        });
        return found;
    }

private:
    // piece(from, to, index of from in the view) for each piece of [a, b), until it returns true.
    template <class Piece>
    void ForEachPiece(std::size_t a, std::size_t b, Piece&& piece) const {
        if (a >= b) return;
        const std::size_t capacity = m_summary.Capacity();
        std::size_t from = m_start + a;
        if (from >= capacity) from -= capacity;
        const std::size_t n = b - a, first = std::min(n, capacity - from);
        if (piece(from, from + first, a)) return;
        if (first < n) piece(std::size_t{0}, n - first, a + first);
    }

    const CSampleSummary& m_summary;
    std::size_t m_start;
};

bool SmallOrigin(std::int32_t origin) {
    return origin > -(1 << 30) && origin < (1 << 30);
}

bool Same(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

// The decimated points of a view, written as DecimatePoints writes them.
class CSummaryDecimation {
public:
    CSummaryDecimation(const CSummaryView& view, std::uint32_t count, std::uint32_t firstIndex,
                       double xMin, double xScale, double yMin, double yScale, const RECT& client,
                       std::vector<POINT>& out)
        : m_view(view),
          m_count(count),
          m_firstIndex(firstIndex),
          m_xMin(xMin),
          m_xScale(xScale),
          m_yMin(yMin),
          m_yScale(yScale),
          m_client(client),
          m_out(out),
          m_sign(xScale > 0 ? 1 : -1) {}

    // ValueToPixel, for offsets known to be finite and origins far from the ends of int.
    int X(std::size_t i) const {
        const double offset = static_cast<double>(m_firstIndex) + static_cast<double>(i) -
                              m_xMin;  // as ProjectPoints
        return m_client.left + TruncToPixel(offset * m_xScale);
    }
    int Y(double v) const { return m_client.bottom - 1 - TruncToPixel((v - m_yMin) * m_yScale); }
    double Value(std::size_t i) const { return m_view.Value(i); }
    POINT PointOf(std::size_t i) const {
        return std::isfinite(Value(i)) ? POINT{X(i), Y(Value(i))} : kNoPoint;
    }
    // x in the direction of the view, growing with the index.
    std::int64_t Key(std::size_t i) const { return m_sign * std::int64_t{X(i)}; }

    // The first index in [a, b) past the column of index a - 1: from where the scale puts it,
    // moved by a few steps to where the pixels say, else found as FirstAbove finds it.
    std::size_t ColumnEnd(std::size_t a, std::size_t b) const {
        const std::int64_t key = Key(a - 1);
        if (a >= b || Key(a) > key) return a;
        const double column = static_cast<double>(m_sign * key + m_sign - m_client.left);
        const double guess = m_xMin + column / m_xScale - static_cast<double>(m_firstIndex);
        if (!(guess > static_cast<double>(a)) || !(guess < static_cast<double>(b)))
            return FirstAbove(a, b, key);
        std::size_t i = static_cast<std::size_t>(guess);
        for (int step = 0; step < 4; ++step) {
            if (Key(i) <= key) {
                ++i;  // still in the column
                if (i == b) return b;
            } else if (i > a && Key(i - 1) > key) {
                --i;  // already past it
            } else {
                return i;
            }
        }
        return FirstAbove(a, b, key);
    }

    // The first index in [a, b) whose key exceeds key (keys grow), or b: a gallop from a, then
    // halving, so that a column of one sample costs one step and one of n about 2 log n.
    std::size_t FirstAbove(std::size_t a, std::size_t b, std::int64_t key) const {
        std::size_t lo = a, step = 1;  // every index below lo is at or under key
        std::size_t hi = b;
        while (lo < b) {
            const std::size_t probe = std::min(lo + step - 1, b - 1);
            if (Key(probe) > key) {
                hi = probe;
                break;
            }
            lo = probe + 1;
            step *= 2;
        }
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (Key(mid) > key)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    void Emit(const POINT& p) {
        if (IsNoPoint(p) && !m_out.empty() && IsNoPoint(m_out.back())) return;
        m_out.push_back(p);
    }

    // One run: positions [a, b), all finite, in column x; r what they hold.
    void Run(std::size_t a, std::size_t b, int x, const CSummaryRange& r) {
        const int topY = Y(r.m_hi), bottomY = Y(r.m_lo), lastY = Y(Value(b - 1));
        const auto find = [&](std::size_t from, std::size_t to, auto&& is, auto&& may) {
            return m_view.FindFirst(from, to, may, is);
        };
        // The projection is monotone: a block holds a sample on the top row iff its maximum lands
        // there, and one on the bottom row iff its minimum does.
        const auto onTop = [&](double, double hi, std::uint8_t) { return Y(hi) == topY; };
        const auto onBottom = [&](double lo, double, std::uint8_t) { return Y(lo) == bottomY; };
        int firstY = topY, laterY = bottomY, betweenY = lastY;
        if (b == m_count || !std::isfinite(Value(b))) {
            // The line ends with the run: where the later extreme is, and whether a sample
            // after it left its row, matter.
            const std::size_t top = find(
                a, b, [&](double v) { return Y(v) == topY; }, onTop);
            const std::size_t bottom = find(
                a, b, [&](double v) { return Y(v) == bottomY; }, onBottom);
            const std::size_t last = b - 1, later = std::max(top, bottom);
            firstY = top < bottom ? topY : bottomY;
            laterY = top < bottom ? bottomY : topY;
            if (later < last && laterY == lastY) {
                // The first sample after the later extreme that left its row: below the top
                // row, or above the bottom one.
                const std::size_t left =
                    laterY == topY
                        ? find(
                              later + 1, last, [&](double v) { return Y(v) != topY; },
                              [&](double lo, double, std::uint8_t) { return Y(lo) != topY; })
                        : find(
                              later + 1, last, [&](double v) { return Y(v) != bottomY; },
                              [&](double, double hi, std::uint8_t) { return Y(hi) != bottomY; });
                if (left < last) betweenY = Y(Value(left));
            }
        } else if (topY != bottomY) {
            // Only which extreme comes first: mostly told by blocks high up.
            const unsigned first = m_view.FirstOfTwo(
                a, b,
                [&](double lo, double hi, std::uint8_t) {
                    return (Y(hi) == topY ? 1u : 0u) | (Y(lo) == bottomY ? 2u : 0u);
                },
                [&](double v) {
                    const int y = Y(v);
                    return (y == topY ? 1u : 0u) | (y == bottomY ? 2u : 0u);
                });
            if (first == 2) {
                firstY = bottomY;
                laterY = topY;
            }
        }
        const POINT run[5] = {
            {x, Y(Value(a))}, {x, firstY}, {x, laterY}, {x, betweenY}, {x, lastY}};
        m_out.push_back(run[0]);
        for (int k = 1; k < 5; ++k)
            if (!Same(run[k], m_out.back())) m_out.push_back(run[k]);
    }

    // Every point of the positions [s, e), as DecimatePoints gives them.
    void Columns(std::size_t s, std::size_t e) {
        const auto finite = [](double v) { return std::isfinite(v); };
        const auto hasFinite = [](double lo, double hi, std::uint8_t) { return lo <= hi; };
        const auto notFinite = [](double v) { return !std::isfinite(v); };
        const auto hasNotFinite = [](double, double, std::uint8_t flags) { return flags & 1; };
        std::size_t i = s;
        while (i < e) {
            if (!std::isfinite(Value(i))) {
                Emit(kNoPoint);
                i = m_view.FindFirst(i, e, hasFinite, finite);
                continue;
            }
            const int x = X(i);
            const std::size_t end = ColumnEnd(i + 1, e);
            // Mostly the column is one run.
            const CSummaryRange column = m_view.Range(i, end);
            if (!column.m_nonFinite) {
                Run(i, end, x, column);
                i = end;
                continue;
            }
            std::size_t a = i;
            while (a < end) {
                const std::size_t b = m_view.FindFirst(a, end, hasNotFinite, notFinite);
                Run(a, b, x, m_view.Range(a, b));
                if (b == end) break;
                Emit(kNoPoint);
                a = m_view.FindFirst(b, end, hasFinite, finite);
            }
            i = end;
        }
    }

private:
    const CSummaryView& m_view;
    std::uint32_t m_count;
    std::uint32_t m_firstIndex;
    double m_xMin, m_xScale, m_yMin, m_yScale;
    RECT m_client;
    std::vector<POINT>& m_out;
    int m_sign;
};

}  // namespace

bool SummarisedPoints(const CSampleSummary& summary, std::size_t start, std::uint32_t count,
                      std::uint32_t firstIndex, double xMin, double xScale, double yMin,
                      double yScale, const RECT& client, int reach, std::vector<POINT>& out) {
    if (count == 0 || !std::isfinite(xMin) || !std::isfinite(xScale) || xScale == 0.0 ||
        !std::isfinite(yMin) || !std::isfinite(yScale) || !(yScale >= 0.0) ||
        !SmallOrigin(client.left) || !SmallOrigin(client.bottom) || !SmallOrigin(client.right))
        return false;
    const CSummaryView view(summary, start);
    // Offsets from yMin that overflow would be projected in halves, where monotony is not sure.
    const CSummaryRange all = view.Range(0, count);
    if (all.HasFinite() && (!std::isfinite(all.m_hi - yMin) || !std::isfinite(all.m_lo - yMin)))
        return false;

    CSummaryDecimation decimation(view, count, firstIndex, xMin, xScale, yMin, yScale, client, out);
    // The positions whose columns lie within reach, [s, e): x grows with the index for a view
    // from left to right, and falls for one from right to left.
    const std::int64_t lowKey =
        xScale > 0 ? std::int64_t{client.left} - reach : -(std::int64_t{client.right} + reach);
    const std::int64_t highKey =
        xScale > 0 ? std::int64_t{client.right} + reach : -(std::int64_t{client.left} - reach);
    const std::size_t s = decimation.FirstAbove(0, count, lowKey - 1);
    const std::size_t e = decimation.FirstAbove(s, count, highKey);
    try {
        out.clear();
        // The point before, the columns, the point after: with none within reach, the two points
        // on either side, whose line may still cross the client area.
        if (s > 0) decimation.Emit(decimation.PointOf(s - 1));
        decimation.Columns(s, e);
        if (e < count) decimation.Emit(decimation.PointOf(e));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SummarisedRange(const CSampleSummary& summary, std::size_t start, const double* values,
                     std::uint32_t count, double& first, double& lo, double& hi) {
    if (count == 0) return false;
    const CSummaryView view(summary, start);
    const CSummaryRange r = view.Range(0, count);
    if (!r.HasFinite()) return false;
    // Which zero FiniteRange gives for a smallest or largest of zero depends on the order it
    // meets them in: only it can say, where both are among the samples.
    if (r.m_negativeZero && (r.m_lo == 0.0 || r.m_hi == 0.0))
        return FiniteRange(values, count, first, lo, hi);
    const std::size_t at =
        r.m_nonFinite ? view.FindFirst(
                            0, count, [](double l, double h, std::uint8_t) { return l <= h; },
                            [](double v) { return std::isfinite(v); })
                      : 0;
    first = values[at];
    lo = r.m_lo;
    hi = r.m_hi;
    return true;
}
