// CSampleQueue: batches of samples on their way from one producer thread to the GUI thread.
// The producer copies a batch in and never waits: a batch that does not fit is refused whole and
// counted. The GUI thread takes the batches out in order, each whole, and alone may close the
// queue, pause it or change its capacity; for that it waits at most for a producer inside its
// copy. The storage is allocated on the first batch, so that a host that never queues pays
// nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scope/core/host.h"

// The oldest batch, as the queue holds it: count samples a channel, m_firstCount of them at
// m_first[c], the rest (where the batch wraps around the end of the storage) at m_second[c].
struct CQueuedBatch {
    std::uint32_t m_count = 0;
    std::uint32_t m_firstCount = 0;
    const double* m_first[kChannelCount] = {};
    const double* m_second[kChannelCount] = {};
};

class CSampleQueue {
public:
    // Called by the producer, inside its QueueData, when a batch arrives at a queue that has
    // not asked for a drain since the last ClearWake: at most one wake-up is on its way at a
    // time.
    using WakeFunction = void (*)(void* context);

    CSampleQueue() = default;
    CSampleQueue(const CSampleQueue&) = delete;
    CSampleQueue& operator=(const CSampleQueue&) = delete;
    ~CSampleQueue() { Close(); }

    // Producer side, from any one thread at a time. Copies count samples a channel (values[c],
    // oldest first; a null pointer, or a null values, queues samples that are not a number for
    // that channel, as AppendData stores them) and returns true; 0 samples queue nothing and
    // return true. Refused with false, and count added to Dropped(), when the batch does not fit
    // beside the samples not taken yet, when the storage cannot be had, while paused, or while
    // another thread is inside Push. Closed: false, and nothing read or written.
    bool Push(const double* const* values, std::uint32_t count);
    // Samples refused while open, since the queue was made.
    std::uint64_t Dropped() const { return m_dropped.load(std::memory_order_relaxed); }

    // GUI side, one thread. Open lets batches in, with the capacity the storage will take (in
    // samples a channel, at least 1) and the wake-up to call; the storage itself comes with the
    // first batch.
    void Open(std::uint32_t capacity, WakeFunction wake, void* context);
    // Refuses every batch from here on without counting it, waits for a producer inside Push to
    // leave, and frees the storage with what it holds. Open again to reuse.
    void Close();
    bool IsOpen() const { return m_gate.load(std::memory_order_relaxed) & kOpen; }
    // Pausing refuses batches, counted as dropped, until Resume; Pause returns once no producer
    // is inside Push, so the GUI thread can take what is queued and resize undisturbed. False
    // when already paused: only the one who paused resumes.
    bool Pause();
    void Resume();
    // While paused or closed: frees the storage with what it holds, the next batch allocates
    // the new capacity (at least 1).
    void Resize(std::uint32_t capacity);
    std::uint32_t Capacity() const { return m_capacity; }

    // Batches queued and not taken yet; more may arrive meanwhile.
    std::size_t Pending() const;
    // The oldest batch, valid until Pop; false when there is none.
    bool Front(CQueuedBatch& batch) const;
    // Gives the oldest batch's room back to the producer.
    void Pop();

    // The drain's side of the wake-up: ClearWake lets the next batch call the wake-up again;
    // ClaimWake sets the flag as a batch would and says whether it was clear, so that the one
    // who finds it clear owns the drain.
    void ClearWake() { m_wakePending.store(false, std::memory_order_seq_cst); }
    bool ClaimWake() { return !m_wakePending.exchange(true, std::memory_order_seq_cst); }

private:
    // The room of capacity samples a channel, and the count of each batch in order: a batch is
    // at least one sample, so capacity counts are always room enough.
    struct CStorage {
        std::unique_ptr<double[]> m_samples;  // kChannelCount x m_capacity
        std::unique_ptr<std::uint32_t[]> m_counts;
        std::uint32_t m_capacity = 0;
    };
    static constexpr std::uint32_t kOpen = 1;    // batches are let in
    static constexpr std::uint32_t kBusy = 2;    // a producer is inside Push
    static constexpr std::uint32_t kPaused = 4;  // refused and counted

    // Waits until no producer is inside Push; the gate already keeps new ones out.
    void WaitForProducer() const;
    // Frees the storage and forgets its batches; only while no producer can be inside.
    void Discard();

    std::atomic<std::uint32_t> m_gate{0};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<bool> m_wakePending{false};
    std::atomic<CStorage*> m_storage{nullptr};  // made by the producer, freed by the GUI thread
    // The capacity the next storage takes: written by the GUI thread only while no producer
    // is inside, read by the producer inside.
    std::uint32_t m_capacity = 1;
    WakeFunction m_wake = nullptr;
    void* m_context = nullptr;

    // Positions count on and wrap at 2^64, which no run reaches. The producer's: samples and
    // batches written; it publishes both with m_batchesWritten.
    std::uint64_t m_samplesWritten = 0;
    std::atomic<std::uint64_t> m_batchesWritten{0};
    // The GUI thread's: taken; m_samplesRead tells the producer how much room it gave back.
    std::atomic<std::uint64_t> m_samplesRead{0};
    std::uint64_t m_batchesRead = 0;
};
