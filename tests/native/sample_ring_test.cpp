#include "scope/core/sample_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

// What Newest(Size()) shows, NaN as -1 for comparison.
std::vector<double> Contents(const CSampleRing& ring) {
    const double* p = ring.Newest(ring.Size());
    std::vector<double> v(p, p + ring.Size());
    for (double& x : v)
        if (std::isnan(x)) x = -1;
    return v;
}

std::vector<double> Range(int from, int to) {  // from .. to-1
    std::vector<double> v(static_cast<std::size_t>(to - from));
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Appending a numbered series in batches: whatever the batching, the ring holds the newest
// capacity of them in order, readable as one array at every size up to the capacity.
TEST(SampleRing, KeepsTheNewestInOrderWhateverTheBatches) {
    const struct {
        std::size_t capacity;
        std::vector<std::uint32_t> batches;
        int total;
    } cases[] = {
        {5, {3}, 3},                    // not yet full
        {5, {5}, 5},                    // exactly full
        {5, {3, 4}, 7},                 // wraps once
        {5, {1, 1, 1, 1, 1, 1, 1}, 7},  // one at a time over the seam
        {5, {12}, 12},                  // one batch larger than the capacity
        {5, {4, 11, 2}, 17},            // larger batch after a partial fill
        {1, {3, 1}, 4},                 // capacity of one
        {4, {0, 2, 0}, 2},              // empty batches change nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", total " +
                     std::to_string(c.total));
        CSampleRing ring;
        ASSERT_TRUE(ring.Allocate(c.capacity));
        int next = 0;
        for (const std::uint32_t count : c.batches) {
            const std::vector<double> batch = Range(next, next + static_cast<int>(count));
            ring.Append(batch.data(), count);
            next += static_cast<int>(count);
        }
        const int kept = std::min(c.total, static_cast<int>(c.capacity));
        ASSERT_EQ(ring.Size(), static_cast<std::size_t>(kept));
        EXPECT_EQ(Contents(ring), Range(c.total - kept, c.total));
        for (int n = 1; n <= kept; ++n)
            EXPECT_EQ(ring.Newest(static_cast<std::size_t>(n))[n - 1], c.total - 1) << n;
    }
}

TEST(SampleRing, MissingValuesAreNotANumberAndNothingIsReadPastTheStore) {
    CSampleRing ring;
    ASSERT_TRUE(ring.Allocate(4));
    const double two[] = {1, 2};
    ring.Append(two, 2);
    ring.Append(nullptr, 1);
    ring.Append(two, 2);
    EXPECT_EQ(Contents(ring), (std::vector<double>{2, -1, 1, 2}));
    EXPECT_EQ(ring.Newest(0), nullptr);
    EXPECT_EQ(ring.Newest(5), nullptr);  // more than stored
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    EXPECT_EQ(ring.Capacity(), 4u);

    CSampleRing none;  // never allocated: appends are ignored
    none.Append(two, 2);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.Newest(1), nullptr);
}

// A change of capacity keeps the newest that fit, and the ring goes on wrapping correctly.
TEST(SampleRing, ResizingKeepsTheNewest) {
    const struct {
        std::size_t from, to;
        int filled;
    } cases[] = {{5, 3, 7}, {5, 8, 7}, {5, 5, 9}, {6, 2, 3}, {3, 10, 2}, {4, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        CSampleRing ring;
        ASSERT_TRUE(ring.Allocate(c.from));
        const std::vector<double> first = Range(0, c.filled);
        ring.Append(first.data(), static_cast<std::uint32_t>(c.filled));
        ASSERT_TRUE(ring.Resize(c.to));
        EXPECT_EQ(ring.Capacity(), c.to);
        const int kept = std::min({c.filled, static_cast<int>(c.from), static_cast<int>(c.to)});
        EXPECT_EQ(Contents(ring), Range(c.filled - kept, c.filled));
        const std::vector<double> more = Range(c.filled, c.filled + 11);
        ring.Append(more.data(), 11);
        const int after = std::min(static_cast<int>(c.to), kept + 11);
        EXPECT_EQ(Contents(ring), Range(c.filled + 11 - after, c.filled + 11));
    }
}

TEST(SampleRing, ARefusedCapacityKeepsTheRingAsItWas) {
    CSampleRing ring;
    ASSERT_TRUE(ring.Allocate(3));
    const double v[] = {1, 2, 3, 4};
    ring.Append(v, 4);
    for (const std::size_t bad :
         {std::size_t{0}, CSampleRing::kMaxCapacity + 1, static_cast<std::size_t>(-1)}) {
        EXPECT_FALSE(ring.Resize(bad)) << bad;
        EXPECT_FALSE(ring.Allocate(bad)) << bad;
        EXPECT_EQ(ring.Capacity(), 3u);
        EXPECT_EQ(Contents(ring), (std::vector<double>{2, 3, 4}));
    }
}

}  // namespace
