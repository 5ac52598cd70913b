// CSampleRing: the newest samples of one channel, owned. Every sample is stored twice, at i and
// at i + capacity, so that any number of the newest, up to the capacity, lie one after another
// and a channel can read them as one array, without copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "scope/core/sample_summary.h"

class CSampleRing {
public:
    // The largest capacity a ring takes. On 64-bit, 2^24: eight mirrored rings of it take 2 GiB.
    // A 32-bit process has 2 GiB in all, and each channel also needs room for a queue of as many
    // samples, a frozen copy and their points: 2^22 there, eight rings of 512 MiB. More would
    // only fail later and less predictably.
    static constexpr std::size_t kMaxCapacity = std::size_t{1} << (sizeof(void*) >= 8 ? 24 : 22);

    // Room for capacity samples, none stored; false, with the ring as it was, for 0, a capacity
    // above kMaxCapacity, or when the memory cannot be had.
    bool Allocate(std::size_t capacity);
    // As Allocate, then the newest samples of from that fit; from may be this ring.
    bool Assign(const CSampleRing& from, std::size_t capacity);
    // As Allocate, keeping the newest samples that fit.
    bool Resize(std::size_t capacity) { return Assign(*this, capacity); }
    // Appends count samples, oldest first; null values appends count samples that are not a
    // number (drawn as no point). Only the newest capacity of them stay. Nothing for a ring
    // without room.
    void Append(const double* values, std::uint32_t count);
    // Forgets every sample, keeping the room.
    void Clear() { m_size = 0; }

    std::size_t Capacity() const { return m_capacity; }
    std::size_t Size() const { return m_size; }  // samples stored, at most the capacity
    // The newest n samples (n at most Size()), oldest first, contiguous; valid until the next
    // change of the ring. Null for n = 0.
    const double* Newest(std::size_t n) const;
    // The minima and maxima of the stored samples, kept up to date with them; it locates what
    // Newest gives.
    const CSampleSummary& Summary() const { return m_summary; }

private:
    std::unique_ptr<double[]> m_data;  // 2 * m_capacity
    std::size_t m_capacity = 0;
    std::size_t m_head = 0;  // where the next sample goes, below m_capacity
    std::size_t m_size = 0;
    CSampleSummary m_summary;
};
