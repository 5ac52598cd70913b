#include "scope/core/sample_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// The value of sample i of channel c: its index and channel, exact in a double.
double Encoded(int c, std::uint64_t i) {
    return static_cast<double>(i * kChannelCount + static_cast<std::uint64_t>(c));
}

// A batch of count samples a channel from index first, the pointers as QueueData takes them.
struct CBatch {
    std::vector<double> m_values[kChannelCount];
    const double* m_pointers[kChannelCount] = {};

    CBatch(std::uint64_t first, std::uint32_t count) {
        for (int c = 0; c < kChannelCount; ++c) {
            m_values[c].resize(count);
            for (std::uint32_t k = 0; k < count; ++k) m_values[c][k] = Encoded(c, first + k);
            m_pointers[c] = m_values[c].data();
        }
    }
};

// Sample k of channel c of the oldest batch, wherever the storage put it.
double At(const CQueuedBatch& batch, int c, std::uint32_t k) {
    return k < batch.m_firstCount ? batch.m_first[c][k] : batch.m_second[c][k - batch.m_firstCount];
}

int g_wakes = 0;
void CountWake(void*) {
    ++g_wakes;
}

// What a queue of some capacity with some batches already in it does with one more: taken
// whole or refused whole, and a refusal counted as it was asked.
TEST(SampleQueue, TakesABatchWholeOrRefusesAndCountsIt) {
    const struct {
        std::uint32_t capacity;
        std::vector<std::uint32_t> before;  // queued first, none taken out
        std::uint32_t count;
        bool accepted;
    } cases[] = {
        {8, {}, 0, true},            // nothing to queue: true, and nothing queued
        {8, {}, 8, true},            // exactly the capacity
        {8, {}, 9, false},           // more than the capacity never fits
        {8, {5}, 3, true},           // fills what is left
        {8, {5}, 4, false},          // one more than what is left
        {8, {8}, 1, false},          // full
        {8, {8}, 0, true},           // full, and nothing to queue
        {1, {}, 1, true},            // a capacity of one
        {8, {1, 1, 1, 1}, 4, true},  // many small batches, each its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", count " +
                     std::to_string(c.count) + ", after " + std::to_string(c.before.size()));
        CSampleQueue queue;
        queue.Open(c.capacity, nullptr, nullptr);
        std::uint64_t next = 0;
        for (const std::uint32_t count : c.before) {
            const CBatch batch(next, count);
            ASSERT_TRUE(queue.Push(batch.m_pointers, count));
            next += count;
        }
        const CBatch batch(next, c.count);
        EXPECT_EQ(queue.Push(batch.m_pointers, c.count), c.accepted);
        EXPECT_EQ(queue.Dropped(), c.accepted ? 0u : c.count);
        const std::size_t batches = c.before.size() + (c.accepted && c.count ? 1 : 0);
        ASSERT_EQ(queue.Pending(), batches);
        // Out in order, each with its own count and every sample in place.
        std::uint64_t index = 0;
        for (std::size_t b = 0; b < batches; ++b) {
            CQueuedBatch front;
            ASSERT_TRUE(queue.Front(front));
            ASSERT_EQ(front.m_count, b < c.before.size() ? c.before[b] : c.count);
            for (int ch = 0; ch < kChannelCount; ++ch)
                for (std::uint32_t k = 0; k < front.m_count; ++k)
                    ASSERT_EQ(At(front, ch, k), Encoded(ch, index + k));
            index += front.m_count;
            queue.Pop();
        }
        CQueuedBatch none;
        EXPECT_FALSE(queue.Front(none));
    }
}

// A batch that wraps around the end of the storage comes out in two parts, in order; the room
// given back by Pop is room again.
TEST(SampleQueue, ABatchAcrossTheEndOfTheStorageComesOutInTwoParts) {
    CSampleQueue queue;
    queue.Open(8, nullptr, nullptr);
    const CBatch a(0, 5), b(5, 6);
    ASSERT_TRUE(queue.Push(a.m_pointers, 5));
    EXPECT_FALSE(queue.Push(b.m_pointers, 6));  // 3 left
    queue.Pop();
    ASSERT_TRUE(queue.Push(b.m_pointers, 6));
    CQueuedBatch front;
    ASSERT_TRUE(queue.Front(front));
    EXPECT_EQ(front.m_count, 6u);
    EXPECT_EQ(front.m_firstCount, 3u);
    for (int c = 0; c < kChannelCount; ++c)
        for (std::uint32_t k = 0; k < 6; ++k) EXPECT_EQ(At(front, c, k), Encoded(c, 5 + k));
    EXPECT_EQ(queue.Dropped(), 6u);
}

// Null pointers queue what AppendData stores for them: samples that are not a number.
TEST(SampleQueue, NullChannelsAndANullArrayQueueNotANumber) {
    CSampleQueue queue;
    queue.Open(16, nullptr, nullptr);
    CBatch some(0, 3);
    some.m_pointers[2] = nullptr;
    ASSERT_TRUE(queue.Push(some.m_pointers, 3));
    ASSERT_TRUE(queue.Push(nullptr, 2));
    CQueuedBatch front;
    ASSERT_TRUE(queue.Front(front));
    for (int c = 0; c < kChannelCount; ++c)
        for (std::uint32_t k = 0; k < 3; ++k)
            if (c == 2)
                EXPECT_TRUE(std::isnan(At(front, c, k)));
            else
                EXPECT_EQ(At(front, c, k), Encoded(c, k));
    queue.Pop();
    ASSERT_TRUE(queue.Front(front));
    ASSERT_EQ(front.m_count, 2u);
    for (int c = 0; c < kChannelCount; ++c)
        for (std::uint32_t k = 0; k < 2; ++k) EXPECT_TRUE(std::isnan(At(front, c, k)));
}

// Closed (or never opened), a batch touches nothing, not even the count of dropped samples;
// paused, it is refused and counted; a resize forgets what was queued and takes the new
// capacity with the next batch.
TEST(SampleQueue, ClosedRefusesSilentlyPausedCountsAndResizeStartsAfresh) {
    CSampleQueue queue;
    const CBatch batch(0, 4);
    EXPECT_FALSE(queue.Push(batch.m_pointers, 4));
    queue.Open(8, nullptr, nullptr);
    ASSERT_TRUE(queue.Push(batch.m_pointers, 4));
    queue.Pause();
    EXPECT_FALSE(queue.Push(batch.m_pointers, 4));
    EXPECT_EQ(queue.Dropped(), 4u);
    queue.Resize(2);
    EXPECT_EQ(queue.Pending(), 0u);
    queue.Resume();
    EXPECT_FALSE(queue.Push(batch.m_pointers, 4));  // above the new capacity
    EXPECT_TRUE(queue.Push(batch.m_pointers, 2));
    EXPECT_EQ(queue.Dropped(), 8u);
    queue.Close();
    EXPECT_FALSE(queue.Push(batch.m_pointers, 1));
    EXPECT_EQ(queue.Dropped(), 8u);
    EXPECT_EQ(queue.Pending(), 0u);
    queue.Open(8, nullptr, nullptr);  // open again, empty
    EXPECT_TRUE(queue.Push(batch.m_pointers, 1));
    EXPECT_EQ(queue.Pending(), 1u);
}

// One wake-up until the drain clears the flag, however many batches arrive; none for a batch
// refused or empty. Whoever claims a clear flag owns the next drain.
TEST(SampleQueue, WakesOnceUntilCleared) {
    CSampleQueue queue;
    g_wakes = 0;
    queue.Open(4, CountWake, nullptr);
    const CBatch batch(0, 2);
    EXPECT_TRUE(queue.Push(batch.m_pointers, 0));
    EXPECT_EQ(g_wakes, 0);
    EXPECT_TRUE(queue.Push(batch.m_pointers, 2));
    EXPECT_TRUE(queue.Push(batch.m_pointers, 2));
    EXPECT_FALSE(queue.Push(batch.m_pointers, 2));
    EXPECT_EQ(g_wakes, 1);
    queue.ClearWake();
    EXPECT_FALSE(queue.Push(batch.m_pointers, 2));  // refused: no wake-up for it
    EXPECT_EQ(g_wakes, 1);
    EXPECT_TRUE(queue.ClaimWake());
    EXPECT_FALSE(queue.ClaimWake());
    queue.Pop();
    EXPECT_TRUE(queue.Push(batch.m_pointers, 2));
    EXPECT_EQ(g_wakes, 1);  // claimed: the drain is already under way
}

// The size of batch n of the stress: 1 to 2000 samples, 1000 on average, mixed.
std::uint32_t StressBatch(std::uint64_t n) {
    return 1 + static_cast<std::uint32_t>((n * 2654435761u >> 7) % 2000);
}

#if defined(__SANITIZE_THREAD__)
// A channel: 2 x 10^7 samples in all, since ThreadSanitizer is some 50 times slower.
constexpr std::uint64_t kStressSamples = 2'500'000;
#else
constexpr std::uint64_t kStressSamples = 12'500'000;  // a channel: 10^8 samples in all
#endif

// One producer, one consumer, at full speed: every sample arrives once, in order, in the
// batches it was queued in. With retry the producer queues a refused batch again, so that none
// is lost; without, the consumer drains only after the queue refused something, and every
// sample missing is one the queue counted as dropped.
TEST(SampleQueue, TwoThreadsLoseNothingUncountedAndTearNoBatch) {
    const struct {
        std::uint32_t capacity;
        bool retry;
    } cases[] = {
        {1u << 16, true},  // nothing lost
        {4096, false},     // a slow consumer: drops, counted exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retry ? "retrying" : "dropping");
        CSampleQueue queue;
        queue.Open(c.capacity, nullptr, nullptr);
        std::atomic<bool> done{false};
        std::uint64_t producerRefused = 0;
        std::thread producer([&] {
            std::vector<double> values[kChannelCount];
            const double* pointers[kChannelCount];
            std::uint64_t first = 0;
            for (std::uint64_t n = 0; first < kStressSamples; ++n) {
                const std::uint32_t count = StressBatch(n);
                for (int ch = 0; ch < kChannelCount; ++ch) {
                    values[ch].resize(count);
                    for (std::uint32_t k = 0; k < count; ++k)
                        values[ch][k] = Encoded(ch, first + k);
                    pointers[ch] = values[ch].data();
                }
                while (!queue.Push(pointers, count)) {
                    producerRefused += count;
                    if (!c.retry) break;
                    std::this_thread::yield();
                }
                first += count;
            }
            done = true;
        });

        std::uint64_t n = 0, start = 0;  // the next batch expected, and its first index
        std::uint64_t missing = 0, received = 0;
        bool ordered = true;
        std::uint64_t dropsSeen = 0;
        for (;;) {
            const bool finished = done.load();
            if (!c.retry && !finished) {
                // Slowed: wait for a refusal before draining.
                if (queue.Dropped() == dropsSeen) {
                    std::this_thread::yield();
                    continue;
                }
                dropsSeen = queue.Dropped();
            }
            CQueuedBatch batch;
            while (ordered && queue.Front(batch)) {
                const auto index = static_cast<std::uint64_t>(At(batch, 0, 0)) / kChannelCount;
                // Batches refused in between: skipped whole, never in part.
                while (start < index) {
                    missing += StressBatch(n);
                    start += StressBatch(n++);
                }
                ordered = start == index && batch.m_count == StressBatch(n);
                for (int ch = 0; ordered && ch < kChannelCount; ++ch)
                    for (std::uint32_t k = 0; k < batch.m_count; ++k)
                        if (At(batch, ch, k) != Encoded(ch, index + k)) ordered = false;
                received += batch.m_count;
                start += batch.m_count;
                ++n;
                queue.Pop();
            }
            ASSERT_TRUE(ordered) << "batch " << n << " torn, out of order or repeated";
            if (finished && !queue.Pending()) break;
        }
        while (start < kStressSamples) {
            missing += StressBatch(n);
            start += StressBatch(n++);
        }
        producer.join();
        EXPECT_EQ(received + missing, start);
        EXPECT_GE(received + missing, kStressSamples);
        EXPECT_EQ(queue.Dropped(), producerRefused);
        if (c.retry)
            EXPECT_EQ(received, start);
        else {
            EXPECT_EQ(missing, producerRefused);
            EXPECT_GT(missing, 0u);
        }
    }
}

// Closing while the producer queues as fast as it can: once Close returns, every batch is
// refused, nothing is counted, and nothing of the freed storage is touched.
TEST(SampleQueue, ClosingWithAProducerInsideWaitsForItAndThenRefusesEverything) {
    for (int round = 0; round < 20; ++round) {
        CSampleQueue queue;
        queue.Open(1024, nullptr, nullptr);
        std::atomic<bool> closed{false}, stop{false};
        std::atomic<int> acceptedAfterClose{0};
        std::atomic<std::uint64_t> pushes{0};
        std::thread producer([&] {
            const CBatch batch(0, 100);
            while (!stop) {
                const bool wasClosed = closed.load();
                if (queue.Push(batch.m_pointers, 100) && wasClosed) ++acceptedAfterClose;
                ++pushes;
            }
        });
        // Let some arrive and some be drained first.
        while (pushes < 50) {
            if (queue.Pending()) queue.Pop();
            std::this_thread::yield();
        }
        queue.Close();
        closed = true;
        const std::uint64_t dropped = queue.Dropped();
        const std::uint64_t now = pushes;
        while (pushes < now + 50) std::this_thread::yield();
        stop = true;
        producer.join();
        EXPECT_EQ(acceptedAfterClose, 0);
        EXPECT_EQ(queue.Dropped(), dropped);
        EXPECT_EQ(queue.Pending(), 0u);
    }
}

}  // namespace
