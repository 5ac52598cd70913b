/*
 * Carries batches of samples from a producer to one consumer thread through a ring of samples per
 * channel and a ring of batch counts. Push copies a whole batch or nothing and publishes it
 * through m_batchesWritten; the consumer reads the oldest batch in place with Front and gives its
 * room back with Pop through m_samplesRead. The counters run on past the capacity, and a slot is a
 * counter modulo the capacity. Bits in m_gate admit one producer at a time and shut producers out,
 * which Close does before it frees the storage.
 */
#include "scope/core/sample_queue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

bool CSampleQueue::Push(const double* const* values, std::uint32_t count) {
    // The busy bit is the producer's lock, taken without waiting: a second thread that finds
    // it held is refused as a full queue would refuse it.
    std::uint32_t gate = m_gate.load(std::memory_order_relaxed);
    // A failed exchange reloads gate, so both tests run again on the fresh bits. A closed queue
    // refuses without counting a drop.
    do {
        if (!(gate & kOpen)) return false;
        if (gate & (kBusy | kPaused)) {
            m_dropped.fetch_add(count, std::memory_order_relaxed);
            return false;
        }
    } while (!m_gate.compare_exchange_weak(gate, gate | kBusy, std::memory_order_acquire,
                                           std::memory_order_relaxed));

    bool accepted = true;
    if (count) {
        // The first batch that needs storage makes it. If memory runs out the pointer stays null,
        // the batch counts as dropped and the next push tries again.
        CStorage* storage = m_storage.load(std::memory_order_relaxed);
        if (!storage) {
            storage = new (std::nothrow) CStorage;
            if (storage) {
                const std::size_t capacity = m_capacity;
                storage->m_samples.reset(new (std::nothrow) double[kChannelCount * capacity]);
                storage->m_counts.reset(new (std::nothrow) std::uint32_t[capacity]);
                storage->m_capacity = m_capacity;
                if (!storage->m_samples || !storage->m_counts) {
                    delete storage;
                    storage = nullptr;
                } else {
                    m_storage.store(storage, std::memory_order_release);
                }
            }
        }
        const std::uint64_t read = m_samplesRead.load(std::memory_order_acquire);
        // Written less read is what the queue holds: with capacity 100, 290 written and 240 read,
        // 50 are free. A batch of 30 then starts at slot 90, puts 10 samples there and the other
        // 20 from slot 0.
        accepted = storage && count <= storage->m_capacity - (m_samplesWritten - read);
        if (accepted) {
            const std::size_t capacity = storage->m_capacity;
            const std::size_t start = m_samplesWritten % capacity;
            const std::size_t first = std::min<std::size_t>(count, capacity - start);
            const double nan = std::numeric_limits<double>::quiet_NaN();
            for (int c = 0; c < kChannelCount; ++c) {
                double* room = storage->m_samples.get() + c * capacity;
                const double* from = values ? values[c] : nullptr;
                if (from) {
                    std::memcpy(room + start, from, first * sizeof(double));
                    std::memcpy(room, from + first, (count - first) * sizeof(double));
                } else {
                    std::fill(room + start, room + start + first, nan);
                    std::fill(room, room + (count - first), nan);
                }
            }
            const std::uint64_t batches = m_batchesWritten.load(std::memory_order_relaxed);
            // No batch here is empty, so fewer than capacity others can be waiting and this slot
            // is free. The release store below publishes samples and count together to the acquire
            // load in Pending.
            storage->m_counts[batches % capacity] = count;
            m_samplesWritten += count;
            m_batchesWritten.store(batches + 1, std::memory_order_release);
        } else {
            m_dropped.fetch_add(count, std::memory_order_relaxed);
        }
        // Inside the busy bit, so that Close cannot return while a wake-up is on its way.
        if (accepted && !m_wakePending.exchange(true, std::memory_order_seq_cst) && m_wake)
            m_wake(m_context);
    }
    m_gate.fetch_and(~kBusy, std::memory_order_release);
    return accepted;
}

void CSampleQueue::Open(std::uint32_t capacity, WakeFunction wake, void* context) {
    Close();
    m_capacity = std::max<std::uint32_t>(capacity, 1);
    m_wake = wake;
    m_context = context;
    // Set last, so that a producer that gets in sees the capacity and callback stored above. A
    // pause in force stays in force.
    m_gate.fetch_or(kOpen, std::memory_order_release);
}

void CSampleQueue::Close() {
    m_gate.fetch_and(~kOpen, std::memory_order_acq_rel);
    WaitForProducer();
    Discard();
    ClearWake();
    m_wake = nullptr;
    m_context = nullptr;
}

bool CSampleQueue::Pause() {
    const std::uint32_t gate = m_gate.fetch_or(kPaused, std::memory_order_acq_rel);
    WaitForProducer();
    // True only for the call that set the pause, so nested callers can tell who should resume.
    return !(gate & kPaused);
}

void CSampleQueue::Resume() {
    m_gate.fetch_and(~kPaused, std::memory_order_release);
}

// Needs the producer kept out, by Pause or a closed gate, because Discard frees the storage
// without waiting. Batches still queued are lost.
void CSampleQueue::Resize(std::uint32_t capacity) {
    m_capacity = std::max<std::uint32_t>(capacity, 1);
    Discard();
}

std::size_t CSampleQueue::Pending() const {
    return static_cast<std::size_t>(m_batchesWritten.load(std::memory_order_acquire) -
                                    m_batchesRead);
}

bool CSampleQueue::Front(CQueuedBatch& batch) const {
    if (!Pending()) return false;
    const CStorage* storage = m_storage.load(std::memory_order_acquire);
    const std::size_t capacity = storage->m_capacity;
    const std::size_t start = m_samplesRead.load(std::memory_order_relaxed) % capacity;
    batch.m_count = storage->m_counts[m_batchesRead % capacity];
    batch.m_firstCount =
        static_cast<std::uint32_t>(std::min<std::size_t>(batch.m_count, capacity - start));
    for (int c = 0; c < kChannelCount; ++c) {
        const double* room = storage->m_samples.get() + c * capacity;
        // These point into the storage itself, so they hold only until Pop or Discard. The second
        // part has m_count - m_firstCount samples, none if the batch did not wrap.
        batch.m_first[c] = room + start;
        batch.m_second[c] = room;
    }
    return true;
}

void CSampleQueue::Pop() {
    if (!Pending()) return;
    const CStorage* storage = m_storage.load(std::memory_order_acquire);
    const std::uint32_t count = storage->m_counts[m_batchesRead % storage->m_capacity];
    ++m_batchesRead;
    // Stored only after the count is read, since from here on Push may overwrite the batch's
    // slots.
    m_samplesRead.store(m_samplesRead.load(std::memory_order_relaxed) + count,
                        std::memory_order_release);
}

void CSampleQueue::WaitForProducer() const {
    // A producer inside is copying at most one batch and never waits for us.
    while (m_gate.load(std::memory_order_acquire) & kBusy) std::this_thread::yield();
}

void CSampleQueue::Discard() {
    delete m_storage.exchange(nullptr, std::memory_order_acq_rel);
    m_samplesWritten = 0;
    m_batchesWritten.store(0, std::memory_order_relaxed);
    m_samplesRead.store(0, std::memory_order_relaxed);
    m_batchesRead = 0;
}
