// Owned samples drawn from their summary: the same range and the same picture as every sample
// projected and reduced, whatever the data, the view and the width.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fake_host.h"
#include "scope/core/channel_model.h"
#include "scope/core/feed.h"
#include "scope/core/projection.h"
#include "scope/core/sample_ring.h"
#include "scope/core/sample_summary.h"
#include "trace_picture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct CView {
    const char* name;
    double from, to;     // the X view, as fractions of the samples shown (to < from: inverted)
    double yLow, yHigh;  // the Y view, as fractions of the data range
};

// The ring of one channel with its samples appended in random batches, so that the view starts
// and ends anywhere in a block and wraps around the ring's end.
struct CRingFixture {
    CSampleRing ring;
    std::vector<double> appended;
};

double Sample(std::mt19937& random, int kind, std::uint32_t i) {
    const std::uint32_t r = random();
    switch (kind) {
        case 0:  // smooth, with noise
            return std::sin(i * 0.0007) + 0.05 * static_cast<double>(r % 1000) / 1000.0;
        case 1:  // few levels: ties everywhere
            return static_cast<double>(r % 4);
        case 2:  // not finite inside blocks, and runs of them
            return r % 53 == 0          ? kNaN
                   : r % 97 == 0        ? kInf
                   : (i / 600) % 7 == 3 ? kNaN
                                        : std::sin(i * 0.01);
        default:  // spikes and a flat line
            return r % 211 == 0 ? (r % 2 ? 5.0 : -5.0) : 0.5;
    }
}

void Fill(CRingFixture& f, std::mt19937& random, std::size_t capacity, std::uint32_t total,
          int kind) {
    ASSERT_TRUE(f.ring.Allocate(capacity));
    std::uint32_t i = 0;
    while (i < total) {
        const std::uint32_t n = std::min<std::uint32_t>(1 + random() % 3000, total - i);
        std::vector<double> batch(n);
        for (std::uint32_t k = 0; k < n; ++k) batch[k] = Sample(random, kind, i + k);
        f.ring.Append(batch.data(), n);
        f.appended.insert(f.appended.end(), batch.begin(), batch.end());
        i += n;
    }
}

// A channel on the newest count samples of the ring, with the view given; summarised or not.
void Show(COscilloscopeChannelModel& channel, CFakeHost& host, const CSampleRing& ring,
          std::uint32_t count, std::uint32_t firstIndex, const CView& view, bool summarised) {
    channel.m_host = &host;
    channel.m_values = ring.Newest(count);
    channel.m_count = count;
    channel.m_firstIndex = firstIndex;
    channel.m_summary = summarised ? &ring.Summary() : nullptr;
    if (!summarised) channel.m_points.reset(new POINT[count]);
    double first, lo, hi;
    if (!FiniteRange(channel.m_values, count, first, lo, hi)) lo = hi = 0;
    const double span = hi - lo + 1;
    channel.m_xMin = firstIndex + view.from * (count - 1);
    channel.m_xMax = firstIndex + view.to * (count - 1);
    channel.m_yMin = lo + view.yLow * span;
    channel.m_yMax = lo + view.yHigh * span;
}

TEST(Summary, PictureIsThatOfEverySample) {
    const CView views[] = {
        {"whole", 0.0, 1.0, 0.0, 1.0},
        {"inverted", 1.0, 0.0, 0.0, 1.0},
        {"zoomed in X", 0.4137, 0.4621, 0.0, 1.0},
        {"deep zoom: samples wider than pixels", 0.5, 0.5001, 0.0, 1.0},
        {"zoomed inverted", 0.8, 0.31, 0.0, 1.0},
        {"beyond the samples", -0.3, 0.2, 0.0, 1.0},
        {"clamped in Y", 0.0, 1.0, 0.45, 0.55},
        {"away from the samples", 1.5, 2.5, 0.0, 1.0},
    };
    const RECT clients[] = {{0, 0, 413, 47}, {0, 0, 37, 120}, {-20, 5, 180, 60}};
    std::mt19937 random(11);
    CFakeHost host;
    for (int kind = 0; kind < 4; ++kind) {
        CRingFixture f;
        const std::size_t capacity = 70001 + kind * 3331;  // no power of two: a partial last block
        Fill(f, random, capacity, static_cast<std::uint32_t>(capacity + 12345 * (kind + 1)), kind);
        for (const std::uint32_t count : {70000u, 52017u, 3000u}) {
            // A first index near the wrap of the ticks for some.
            const std::uint32_t firstIndex = kind % 2 ? 0xFFFFF000u : 1234u;
            for (const CView& view : views) {
                for (const RECT& client : clients) {
                    SCOPED_TRACE(std::string(view.name) + ", kind " + std::to_string(kind) +
                                 ", count " + std::to_string(count) + ", width " +
                                 std::to_string(client.right - client.left));
                    COscilloscopeChannelModel summarised, full;
                    Show(summarised, host, f.ring, count, firstIndex, view, true);
                    Show(full, host, f.ring, count, firstIndex, view, false);
                    summarised.UpdatePoints(client);
                    full.UpdatePoints(client);
                    ASSERT_EQ(summarised.m_decimated, full.m_decimated);
                    ASSERT_TRUE(summarised.m_decimated);
                    const CTracePicture a = DrawTracePicture(summarised, client),
                                        b = DrawTracePicture(full, client);
                    ASSERT_EQ(a.m_markers.size(), b.m_markers.size());
                    for (std::size_t k = 0; k < a.m_markers.size(); ++k)
                        ASSERT_TRUE(a.m_markers[k].x == b.m_markers[k].x &&
                                    a.m_markers[k].y == b.m_markers[k].y)
                            << k;
                    ASSERT_TRUE(a.m_pixels == b.m_pixels);
                    // A few points a column, not one a sample.
                    EXPECT_LE(summarised.PointCount(), full.PointCount());
                    if (kind != 2) {
                        EXPECT_LE(summarised.PointCount(),
                                  5u * (client.right - client.left + 2 * kMarkerReach + 1) + 2);
                    }
                }
            }
        }
    }
}

// AutoRange's numbers from the summary are FiniteRange's over the view: first finite sample,
// smallest and largest, zeros of either sign included.
TEST(Summary, RangeIsFiniteRangeOfTheView) {
    const struct {
        const char* name;
        std::vector<double> pattern;  // repeated over the ring
    } cases[] = {
        {"plain", {3, -1, 4, 1, -5, 9, 2, 6}},
        {"not finite first and between", {kNaN, kInf, 2, -kInf, 7, kNaN, -3}},
        {"nothing finite", {kNaN, kInf, -kInf}},
        {"zeros of both signs at the bottom", {0.0, -0.0, 1, 2, -0.0, 0.0, 3}},
        {"negative zero at the top", {-0.0, -1, -2, kNaN, 0.0, -3}},
        {"positive zeros only", {0.0, 1, 2, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleRing ring;
        ASSERT_TRUE(ring.Allocate(5000));
        std::vector<double> samples(7777);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = c.pattern[(i * 7 + i / 5) % c.pattern.size()];
        ring.Append(samples.data(), static_cast<std::uint32_t>(samples.size()));
        for (const std::uint32_t count : {1u, 2u, 17u, 256u, 4097u, 5000u}) {
            const double* values = ring.Newest(count);
            std::size_t start = 0;
            ASSERT_TRUE(ring.Summary().Locate(values, count, start));
            double f1 = 1, l1 = 1, h1 = 1, f2 = 2, l2 = 2, h2 = 2;
            const bool a = SummarisedRange(ring.Summary(), start, values, count, f1, l1, h1);
            const bool b = FiniteRange(values, count, f2, l2, h2);
            ASSERT_EQ(a, b) << count;
            if (!a) continue;
            EXPECT_EQ(f1, f2);
            EXPECT_EQ(std::signbit(f1), std::signbit(f2));
            EXPECT_EQ(l1, l2);
            EXPECT_EQ(std::signbit(l1), std::signbit(l2)) << count;
            EXPECT_EQ(h1, h2);
            EXPECT_EQ(std::signbit(h1), std::signbit(h2)) << count;
        }
    }
}

// The summary follows the ring through appends of every size, capacity changes and wraps: its
// answers for every window are those of the samples themselves.
TEST(Summary, FollowsTheRing) {
    std::mt19937 random(3);
    CSampleRing ring;
    ASSERT_TRUE(ring.Allocate(1000));
    for (int round = 0; round < 200; ++round) {
        if (round == 80) {
            ASSERT_TRUE(ring.Resize(333));  // fewer kept
        }
        if (round == 140) {
            ASSERT_TRUE(ring.Resize(4099));  // more room than samples
        }
        const std::uint32_t n = random() % 3 == 0 ? random() % 2500 : random() % 40;
        std::vector<double> batch(n);
        for (double& v : batch) v = random() % 17 == 0 ? kNaN : static_cast<double>(random() % 100);
        ring.Append(random() % 29 == 0 ? nullptr : batch.data(), n);
        if (ring.Size() == 0) continue;
        const std::uint32_t count = 1 + random() % ring.Size();
        const std::uint32_t a = random() % count, b = a + random() % (count - a + 1);
        const double* values = ring.Newest(count);
        std::size_t start = 0;
        ASSERT_TRUE(ring.Summary().Locate(values, count, start));
        double lo = kInf, hi = -kInf;
        bool nonFinite = false;
        for (std::uint32_t i = a; i < b; ++i) {
            if (!std::isfinite(values[i])) {
                nonFinite = true;
                continue;
            }
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
        }
        // A window that does not wrap, asked of the summary directly.
        const std::size_t from = start + a;
        if (from + (b - a) <= ring.Capacity()) {
            const CSummaryRange r = ring.Summary().Range(from, from + (b - a));
            ASSERT_EQ(r.m_nonFinite, nonFinite) << round;
            if (lo <= hi) {
                ASSERT_EQ(r.m_lo, lo) << round;
                ASSERT_EQ(r.m_hi, hi) << round;
            } else {
                ASSERT_FALSE(r.HasFinite()) << round;
            }
        }
    }
}

// A copy of the samples, or a host's own buffer, is not the summary's: the channel then projects
// every sample, as before.
TEST(Summary, OnlyItsOwnSamplesAreLocated) {
    CSampleRing ring;
    ASSERT_TRUE(ring.Allocate(100));
    std::vector<double> samples(100, 1.0);
    ring.Append(samples.data(), 100);
    std::size_t start = 0;
    EXPECT_TRUE(ring.Summary().Locate(ring.Newest(100), 100, start));
    EXPECT_FALSE(ring.Summary().Locate(samples.data(), 100, start));
    EXPECT_FALSE(ring.Summary().Locate(nullptr, 0, start));
    EXPECT_FALSE(ring.Summary().Locate(ring.Newest(100), 101, start));  // more than it holds
}

// Borrowed samples reuse the room of their points while it fits; a room a host put in is left to
// the host's count, and replaced when the model needs room of its own.
TEST(Summary, RoomIsReusedWhileItFits) {
    COscilloscopeChannelModel channel;
    ASSERT_TRUE(channel.ReserveRoom(1000));
    const POINT* room = channel.m_points.get();
    EXPECT_TRUE(channel.ReserveRoom(10));
    EXPECT_EQ(channel.m_points.get(), room);
    EXPECT_TRUE(channel.ReserveRoom(1000));
    EXPECT_EQ(channel.m_points.get(), room);
    ASSERT_TRUE(channel.ReserveRoom(1001));
    EXPECT_NE(channel.m_points.get(), nullptr);

    // A host's own room, which may even come at the address of the model's: the model's size is
    // no longer its size (a sanitizer sees writes beyond it).
    channel.m_points.reset();
    channel.m_points.reset(new POINT[3]);
    ASSERT_TRUE(channel.ReserveRoom(5));
    for (int i = 0; i < 5; ++i) channel.m_points[i] = POINT{i, i};
}

// The rings' limit depends on the address space; above it SetCapacity is refused.
TEST(Summary, CapacityLimitFollowsThePointerSize) {
    EXPECT_EQ(CSampleRing::kMaxCapacity, std::size_t{1} << (sizeof(void*) >= 8 ? 24 : 22));
    CSampleRing ring;
    EXPECT_FALSE(ring.Allocate(CSampleRing::kMaxCapacity + 1));
    EXPECT_EQ(ring.Capacity(), 0u);
    COscilloscopeFeed feed;
    EXPECT_EQ(feed.SetCapacity(static_cast<std::uint32_t>(CSampleRing::kMaxCapacity + 1)),
              FeedChange::None);
    // The summary costs little beside the mirrored samples.
    EXPECT_LT(CSampleSummary::BytesFor(1 << 20), (std::size_t{1} << 20) * 16 / 6);
}

}  // namespace
