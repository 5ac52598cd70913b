// CSampleSummary: the minima and maxima of a channel's stored samples, block by block in levels of
// 16, kept up to date as samples are stored. A question about a range of n samples (its extremes,
// the first sample that lands on a given pixel row) is answered from about 16 log16 n entries
// instead of n samples, so that a view of millions of samples is drawn for the cost of its
// columns. The samples stay the owner's; the summary reads them where they are stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scope/core/win_types.h"

// What a range of samples holds: the smallest and largest finite sample (lo > hi when there is
// none), whether a sample that is not finite is among them, and whether a negative zero is.
struct CSummaryRange {
    double m_lo;
    double m_hi;
    bool m_nonFinite;
    bool m_negativeZero;

    bool HasFinite() const { return m_lo <= m_hi; }
};

class CSampleSummary {
public:
    // Room for the summary of capacity samples at data[0 .. capacity), readable up to data[extent)
    // (a mirrored ring reads 2 x capacity, in one piece); none summarised yet. False, with the
    // summary empty, for 0, above 2^28 or when the memory cannot be had.
    bool Allocate(const double* data, std::size_t capacity, std::size_t extent);
    // The samples at positions from .. from + count - 1 (modulo the capacity; count at most the
    // capacity) changed. Positions at or past stored have never been written and stay unread.
    void Update(std::size_t from, std::size_t count, std::size_t stored);
    // The summary of none.
    void Reset();

    std::size_t Capacity() const { return m_capacity; }
    // The position of values[0] when values .. values + count - 1 are summarised samples read
    // where this summary reads them; false for any other buffer (a copy, a host's own).
    bool Locate(const double* values, std::uint32_t count, std::size_t& start) const;

    // The sample at a position, below Capacity().
    double At(std::size_t position) const { return m_data[position]; }
    // What positions [from, to) hold; from <= to <= Capacity(), without wrapping.
    CSummaryRange Range(std::size_t from, std::size_t to) const;
    // The first position in [from, to) whose sample satisfies is, or to. may(lo, hi, flags) tells
    // exactly whether a block of samples, all finite in the range asked about, holds one (lo and
    // hi its extremes); is(v) tells it of one sample.
    template <class May, class Is>
    std::size_t FindFirst(std::size_t from, std::size_t to, May&& may, Is&& is) const;

    // Which of two kinds of sample comes first in [from, to): the bits (1, 2) is(v) gives for
    // the first sample it gives any for, or 0 for none. may(lo, hi, flags) gives exactly the
    // bits of the kinds a block holds, all its samples finite. A block that holds one kind alone
    // answers without anything below it being read.
    template <class May, class Is>
    unsigned FirstOfTwo(std::size_t from, std::size_t to, May&& may, Is&& is) const;

    // The bytes of summary that capacity samples take.
    static std::size_t BytesFor(std::size_t capacity);

private:
    static constexpr unsigned kShift = 4;  // 16 entries a block
    static constexpr std::size_t kFan = std::size_t{1} << kShift;
    // One block: what Range gives for it, together, since a question reads all three.
    struct CNode {
        double m_lo, m_hi;
        std::uint8_t m_flags;  // kNonFinite, kNegativeZero
    };
    struct CLevel {
        std::unique_ptr<CNode[]> m_nodes;
        std::size_t m_size = 0;
    };
    static constexpr std::uint8_t kNonFinite = 1, kNegativeZero = 2;

    // Node j of level k (from 1) covers positions j << (4k) up to (j + 1) << (4k), less past the
    // capacity; m_levels[k - 1] holds it.
    std::size_t NodeEnd(unsigned k, std::size_t j) const;
    void Refresh(std::size_t from, std::size_t to, std::size_t stored);
    template <class May, class Is>
    std::size_t FindIn(unsigned k, std::size_t j, May& may, Is& is) const;
    template <class May, class Is>
    unsigned FirstOfTwoIn(unsigned k, std::size_t j, May& may, Is& is) const;

    const double* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_extent = 0;
    std::vector<CLevel> m_levels;
};

template <class May, class Is>
std::size_t CSampleSummary::FindIn(unsigned k, std::size_t j, May& may, Is& is) const {
    const std::size_t first = j << kShift;
    if (k == 1) {
        const std::size_t end = (std::min)(first + kFan, m_capacity);
        for (std::size_t i = first; i < end; ++i)
            if (is(m_data[i])) return i;
        return m_capacity;
    }
    const CLevel& below = m_levels[k - 2];
    const std::size_t end = (std::min)(first + kFan, below.m_size);
    for (std::size_t c = first; c < end; ++c)
        if (may(below.m_nodes[c].m_lo, below.m_nodes[c].m_hi, below.m_nodes[c].m_flags)) {
            const std::size_t found = FindIn(k - 1, c, may, is);
            if (found != m_capacity) return found;
        }
    return m_capacity;
}

template <class May, class Is>
std::size_t CSampleSummary::FindFirst(std::size_t from, std::size_t to, May&& may, Is&& is) const {
    // As Range walks: the left side's entries are asked at once, in order; the right side's are
    // kept and asked last, the leftmost first.
    struct CEntry {
        unsigned k;
        std::size_t j;
    } right[kFan * 8];
    std::size_t kept = 0;
    std::size_t i = from, e = to, size = m_capacity;
    const std::size_t mask = kFan - 1;
    for (; i < e && (i & mask); ++i)
        if (is(m_data[i])) return i;
    while (e > i && (e & mask) && e != size) right[kept++] = {0, --e};
    for (unsigned k = 1; k <= m_levels.size() && i < e; ++k) {
        const CLevel& level = m_levels[k - 1];
        i >>= kShift;
        e = e == size ? level.m_size : e >> kShift;
        size = level.m_size;
        const bool top = k == m_levels.size();
        for (; i < e && (top || (i & mask)); ++i)
            if (may(level.m_nodes[i].m_lo, level.m_nodes[i].m_hi, level.m_nodes[i].m_flags)) {
                const std::size_t found = FindIn(k, i, may, is);
                if (found != m_capacity) return found;
            }
        while (e > i && (e & mask) && e != size) right[kept++] = {k, --e};
    }
    for (; i < e; ++i)  // no levels: a capacity of one
        if (is(m_data[i])) return i;
    while (kept > 0) {
        const CEntry entry = right[--kept];
        if (entry.k == 0) {
            if (is(m_data[entry.j])) return entry.j;
            continue;
        }
        const CLevel& level = m_levels[entry.k - 1];
        if (may(level.m_nodes[entry.j].m_lo, level.m_nodes[entry.j].m_hi,
                level.m_nodes[entry.j].m_flags)) {
            const std::size_t found = FindIn(entry.k, entry.j, may, is);
            if (found != m_capacity) return found;
        }
    }
    return to;
}

template <class May, class Is>
unsigned CSampleSummary::FirstOfTwoIn(unsigned k, std::size_t j, May& may, Is& is) const {
    const std::size_t first = j << kShift;
    if (k == 1) {
        const std::size_t end = (std::min)(first + kFan, m_capacity);
        for (std::size_t i = first; i < end; ++i)
            if (const unsigned kinds = is(m_data[i])) return kinds;
        return 0;
    }
    const CLevel& below = m_levels[k - 2];
    const std::size_t end = (std::min)(first + kFan, below.m_size);
    for (std::size_t c = first; c < end; ++c) {
        const CNode& node = below.m_nodes[c];
        const unsigned kinds = may(node.m_lo, node.m_hi, node.m_flags);
        if (kinds == 3) return FirstOfTwoIn(k - 1, c, may, is);
        if (kinds) return kinds;
    }
    return 0;
}

template <class May, class Is>
unsigned CSampleSummary::FirstOfTwo(std::size_t from, std::size_t to, May&& may, Is&& is) const {
    // As FindFirst walks.
    struct CEntry {
        unsigned k;
        std::size_t j;
    } right[kFan * 8];
    std::size_t kept = 0;
    std::size_t i = from, e = to, size = m_capacity;
    const std::size_t mask = kFan - 1;
    const auto ask = [&](unsigned k, std::size_t j) -> unsigned {
        if (k == 0) return is(m_data[j]);
        const CNode& node = m_levels[k - 1].m_nodes[j];
        const unsigned kinds = may(node.m_lo, node.m_hi, node.m_flags);
        return kinds == 3 ? FirstOfTwoIn(k, j, may, is) : kinds;
    };
    for (; i < e && (i & mask); ++i)
        if (const unsigned kinds = is(m_data[i])) return kinds;
    while (e > i && (e & mask) && e != size) right[kept++] = {0, --e};
    for (unsigned k = 1; k <= m_levels.size() && i < e; ++k) {
        const CLevel& level = m_levels[k - 1];
        i >>= kShift;
        e = e == size ? level.m_size : e >> kShift;
        size = level.m_size;
        const bool top = k == m_levels.size();
        for (; i < e && (top || (i & mask)); ++i)
            if (const unsigned kinds = ask(k, i)) return kinds;
        while (e > i && (e & mask) && e != size) right[kept++] = {k, --e};
    }
    for (; i < e; ++i)  // no levels: a capacity of one
        if (const unsigned kinds = is(m_data[i])) return kinds;
    while (kept > 0) {
        const CEntry entry = right[--kept];
        if (const unsigned kinds = ask(entry.k, entry.j)) return kinds;
    }
    return 0;
}

// The points ProjectPoints and DecimatePoints give for a decimated view, for what of them can
// show: every point of the columns within reach of the client area (left - reach .. right +
// reach), and of the samples beyond on either side only the one point (or kNoPoint) next to them,
// since a line between two points both outside on one side draws nothing there. The samples
// are count summarised ones from position start on; the projection is ProjectPoints'. False,
// with out left as it was, where the projection is not monotone in the samples (a scale that is
// not finite or turned over, a Y range whose offsets overflow, an origin far out) or out cannot
// grow: the caller then projects every sample.
bool SummarisedPoints(const CSampleSummary& summary, std::size_t start, std::uint32_t count,
                      std::uint32_t firstIndex, double xMin, double xScale, double yMin,
                      double yScale, const RECT& client, int reach, std::vector<POINT>& out);

// FiniteRange of count summarised samples starting at position start, from the summary.
bool SummarisedRange(const CSampleSummary& summary, std::size_t start, const double* values,
                     std::uint32_t count, double& first, double& lo, double& hi);
