/*
 * Keeps the newest samples of a stream in a ring written twice, at slot i and at i + capacity, so
 * that Newest can hand out its samples as one unbroken array. Append overwrites the oldest samples
 * and has the summary recompute the blocks it touched. Allocate and Assign build a new array and
 * summary before replacing the old ones, so a failure leaves the ring as it was.
 */
#include "scope/core/sample_ring.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

std::unique_ptr<double[]> NewMirrored(std::size_t capacity) {
    if (capacity == 0 || capacity > CSampleRing::kMaxCapacity) return nullptr;
    return std::unique_ptr<double[]>(new (std::nothrow) double[2 * capacity]);
}

}  // namespace

bool CSampleRing::Allocate(std::size_t capacity) {
    std::unique_ptr<double[]> data = NewMirrored(capacity);
    CSampleSummary summary;
    if (!data || !summary.Allocate(data.get(), capacity, 2 * capacity)) return false;
    m_data = std::move(data);
    m_summary = std::move(summary);
    m_capacity = capacity;
    m_head = m_size = 0;
    return true;
}

bool CSampleRing::Assign(const CSampleRing& from, std::size_t capacity) {
    std::unique_ptr<double[]> data = NewMirrored(capacity);
    CSampleSummary summary;
    if (!data || !summary.Allocate(data.get(), capacity, 2 * capacity)) return false;
    const std::size_t kept = std::min(from.m_size, capacity);
    if (kept) {
        // Copied before the old array is let go, so from may be this ring itself.
        const double* newest = from.Newest(kept);
        std::memcpy(data.get(), newest, kept * sizeof(double));
        std::memcpy(data.get() + capacity, newest, kept * sizeof(double));
    }
    summary.Update(0, kept, kept);
    m_data = std::move(data);
    m_summary = std::move(summary);
    m_capacity = capacity;
    m_size = kept;
    m_head = kept % capacity;
    return true;
}

void CSampleRing::Append(const double* values, std::uint32_t count) {
    if (!m_capacity || !count) return;
    // Of more samples than fit, only the newest capacity can stay.
    const std::size_t written = std::min<std::size_t>(count, m_capacity);
    const std::size_t skipped = count - written;
    // Moves on as if the skipped samples had been written: with capacity 4, head 1 and count 10, 6
    // are skipped, the head goes to 3 and is back at 3 after 4 writes, which is (1 + 10) % 4.
    m_head = (m_head + skipped % m_capacity) % m_capacity;
    const std::size_t from = m_head;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < written; ++k) {
        const double v = values ? values[skipped + k] : nan;
        m_data[m_head] = v;
        m_data[m_head + m_capacity] = v;
        if (++m_head == m_capacity) m_head = 0;
    }
    m_size = std::min(m_size + written, m_capacity);
    // Until the ring is full, its samples fill slots 0 to m_head - 1. The summary must not read
    // beyond them, where nothing was written yet.
    m_summary.Update(from, written, m_size == m_capacity ? m_capacity : m_head);
}

const double* CSampleRing::Newest(std::size_t n) const {
    if (n == 0 || n > m_size) return nullptr;
    // The newest sample is at m_head - 1, mirrored at m_head - 1 + capacity: the n before and
    // including that mirror never reach past either copy.
    return m_data.get() + m_head + m_capacity - n;
}
