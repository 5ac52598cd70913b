// Samples queued from another thread: the drain against AppendData of the same batches, a
// worker at 1 MS/s, destroying the control under a running producer, and SetCapacity meanwhile.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dib.h"
#include "scope_fixtures.h"

namespace {

// The value of sample i of channel c: its index and channel, exact in a double.
double Encoded(int c, std::uint64_t i) {
    return static_cast<double>(i * kChannelCount + static_cast<std::uint64_t>(c));
}

// Samples whose range grows and shrinks, so that the Y ranges a drain leaves depend on every
// view in between, not only the last.
double Swell(int c, std::uint32_t x) {
    return std::sin(x * 0.11 + c) * (1.0 + 3.0 * std::fabs(std::sin(x * 0.013))) + c;
}

// What the parent of a control under test is told of drains: the tick each drain appended up
// to, checked for continuity, and what the checker says of the channels after each.
struct CDrainLog {
    COscilloscope* m_scope = nullptr;
    std::uint64_t m_drains = 0;
    std::uint64_t m_appended = 0;  // samples a channel, all drains together
    std::uint32_t m_next = 0;      // where the next drain must start
    bool m_continuous = true;
    bool (*m_check)(const COscilloscope&) = nullptr;
    bool m_checked = true;
};
CDrainLog* g_log = nullptr;

LRESULT CALLBACK DrainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && g_log &&
        reinterpret_cast<const NMHDR*>(lParam)->code == OSCN_QUEUEDRAINED) {
        const NMOSCQUEUE* note = reinterpret_cast<const NMOSCQUEUE*>(lParam);
        g_log->m_continuous &= note->first == g_log->m_next && note->count > 0 &&
                               note->hdr.hwndFrom == g_log->m_scope->m_hWnd;
        g_log->m_next = note->first + note->count;
        g_log->m_appended += note->count;
        ++g_log->m_drains;
        if (g_log->m_check && !g_log->m_check(*g_log->m_scope)) g_log->m_checked = false;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Every shown channel's samples are the consecutive indices that end at the newest.
bool ShowsConsecutiveIndices(const COscilloscope& scope) {
    for (int c = 0; c < kChannelCount; ++c) {
        const COscilloscopeChannel& channel = scope.m_channels[c];
        if (!channel.m_values) return false;
        for (std::uint32_t k = 0; k < channel.m_count; ++k)
            if (channel.m_values[k] != Encoded(c, std::uint64_t{channel.m_firstIndex} + k))
                return false;
    }
    return true;
}

// Every shown channel's samples rise: batches may be missing, but none is out of order.
bool ShowsRisingIndices(const COscilloscope& scope) {
    for (int c = 0; c < kChannelCount; ++c) {
        const COscilloscopeChannel& channel = scope.m_channels[c];
        for (std::uint32_t k = 1; channel.m_values && k < channel.m_count; ++k)
            if (!(channel.m_values[k] > channel.m_values[k - 1])) return false;
    }
    return true;
}

// A batch of count samples a channel from index first, encoded.
struct CBatch {
    std::vector<double> m_values[kChannelCount];
    const double* m_pointers[kChannelCount] = {};
    void Fill(std::uint64_t first, std::uint32_t count) {
        for (int c = 0; c < kChannelCount; ++c) {
            m_values[c].resize(count);
            for (std::uint32_t k = 0; k < count; ++k) m_values[c][k] = Encoded(c, first + k);
            m_pointers[c] = m_values[c].data();
        }
    }
};

struct Queue : CControlTest {
    void SetUp() override {
        CControlTest::SetUp();
        RegisterTestClass(L"DrainLog", DrainProc);
        m_host = ::CreateWindowExW(0, L"DrainLog", L"", WS_CHILD | WS_VISIBLE, 0, 0, 420, 320,
                                   m_parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_host);
        m_log.m_scope = &m_scope;
        g_log = &m_log;
    }
    void TearDown() override {
        g_log = nullptr;
        CControlTest::TearDown();
    }
    // A control in the logging host, or in parent, with four channels and the top axis shown.
    void Make(COscilloscope& scope, HWND parent = nullptr) {
        ASSERT_TRUE(scope.Create(parent ? parent : m_host, RECT{0, 0, 400, 300}, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        for (int i = 0; i < 4; ++i) scope.m_channelVisible[i] = true;
        scope.m_topAxisVisible = true;
        scope.RecalcLayout();
    }
    static std::unique_ptr<CDib> Picture(COscilloscope& scope) {
        auto dib = std::make_unique<CDib>(400, 300);
        dib->Fill(0x5A);
        scope.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
        return dib;
    }

    HWND m_host = nullptr;
    COscilloscope m_scope;
    CDrainLog m_log;
};

// Batches queued on a worker and drained in one go give the rings, the ranges, the zoom history
// and the picture that AppendData of each batch gives: with ranges that grow and shrink, a
// channel without samples, a live zoom that moves on with every batch, and batches across the
// end of the queue's storage and the rings' seam.
TEST_F(Queue, ADrainShowsExactlyWhatAppendDataOfTheSameBatchesShows) {
    COscilloscope appended;
    Make(appended, m_parent);
    Make(m_scope);
    for (COscilloscope* scope : {&appended, &m_scope}) {
        scope->SetLastPoints(100);
        ASSERT_TRUE(scope->SetCapacity(400));
    }
    const std::vector<std::vector<std::uint32_t>> phases = {
        {30, 1, 69, 37, 150, 13}, {50, 7, 120, 2, 99}, {1, 1, 250, 3}};
    std::uint32_t next = 0;
    for (std::size_t p = 0; p < phases.size(); ++p) {
        SCOPED_TRACE("phase " + std::to_string(p));
        std::vector<std::vector<double>> batches[kChannelCount];
        for (const std::uint32_t count : phases[p]) {
            for (int c = 0; c < kChannelCount; ++c) {
                std::vector<double> samples;
                for (std::uint32_t k = 0; k < count; ++k) samples.push_back(Swell(c, next + k));
                batches[c].push_back(samples);
            }
            next += count;
        }
        const auto pointers = [&](std::size_t b, const double*(&values)[kChannelCount]) {
            for (int c = 0; c < kChannelCount; ++c)
                values[c] = c == 2 ? nullptr : batches[c][b].data();  // channel 2 has none
        };
        std::thread worker([&] {
            for (std::size_t b = 0; b < phases[p].size(); ++b) {
                const double* values[kChannelCount];
                pointers(b, values);
                EXPECT_TRUE(m_scope.QueueData(values, phases[p][b]));
            }
        });
        worker.join();
        for (std::size_t b = 0; b < phases[p].size(); ++b) {
            const double* values[kChannelCount];
            pointers(b, values);
            ASSERT_TRUE(appended.AppendData(values, phases[p][b]));
        }
        const std::uint64_t drains = m_log.m_drains;
        ASSERT_TRUE(PumpUntil([&] { return m_log.m_next == next; }, 60000));
        EXPECT_EQ(m_log.m_drains, drains + 1);  // all in one drain: the ranging is exercised
        for (int c = 0; c < kChannelCount; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            EXPECT_EQ(m_scope.m_channels[c].m_firstIndex, appended.m_channels[c].m_firstIndex);
            EXPECT_EQ(m_scope.m_channels[c].m_xMin, appended.m_channels[c].m_xMin);
            EXPECT_EQ(m_scope.m_channels[c].m_dataMin, appended.m_channels[c].m_dataMin);
            EXPECT_EQ(m_scope.m_channels[c].m_yMin, appended.m_channels[c].m_yMin);
            EXPECT_EQ(m_scope.m_channels[c].m_yMax, appended.m_channels[c].m_yMax);
            EXPECT_EQ(m_scope.m_undoStacks[c].size(), appended.m_undoStacks[c].size());
        }
        EXPECT_EQ(Picture(m_scope)->Difference(*Picture(appended)), "");
        // A zoom that the next phase's batches move on, one batch at a time.
        if (p == 0)
            for (COscilloscope* scope : {&appended, &m_scope}) {
                RECT client = {};
                scope->m_channels[0].GetClientRect(&client);
                const POINT a = {100, 2}, b = {200, client.bottom / 2};
                scope->ZoomToRect(&a, &b);
            }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        ASSERT_FALSE(appended.m_undoStacks[c].empty());
        EXPECT_EQ(m_scope.m_undoStacks[c].back().xMin, appended.m_undoStacks[c].back().xMin);
    }
    EXPECT_EQ(m_scope.GetDroppedSamples(), 0u);
    EXPECT_TRUE(m_log.m_continuous);
}

// A worker feeds eight channels at 1 MS/s in batches of 1000 for ten seconds, paced by the
// performance counter, while this thread runs its messages: every drain starts where the last
// ended, the channels always show consecutive indices up to the newest, and nothing is dropped.
TEST_F(Queue, AWorkerAtOneMegasampleASecondLosesNothing) {
    Make(m_scope);
    m_scope.SetLastPoints(10000);
    ASSERT_TRUE(m_scope.SetCapacity(1u << 20));  // a second of samples: room for any stall
    m_log.m_check = ShowsConsecutiveIndices;
    constexpr std::uint32_t kBatchSize = 1000;
    constexpr std::uint64_t kTotal = 10'000'000;  // ten seconds at 1 MS/s
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> refused{0};
    std::thread worker([&] {
        LARGE_INTEGER frequency, start, now;
        ::QueryPerformanceFrequency(&frequency);
        ::QueryPerformanceCounter(&start);
        CBatch batch;
        for (std::uint64_t first = 0; first < kTotal; first += kBatchSize) {
            // Batch n is due n milliseconds after the start.
            const double due = static_cast<double>(first) / 1e6;
            for (;;) {
                ::QueryPerformanceCounter(&now);
                if (static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart >= due)
                    break;
                ::Sleep(1);
            }
            batch.Fill(first, kBatchSize);
            if (!m_scope.QueueData(batch.m_pointers, kBatchSize)) refused += kBatchSize;
        }
        done = true;
    });
    const bool arrived =
        PumpUntil([&] { return done && m_log.m_appended + refused >= kTotal; }, 600000);
    worker.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(m_scope.GetDroppedSamples(), 0u);
    EXPECT_EQ(m_log.m_appended, kTotal);
    EXPECT_TRUE(m_log.m_continuous);
    EXPECT_TRUE(m_log.m_checked);
    EXPECT_GT(m_log.m_drains, 1u);
    EXPECT_EQ(m_scope.m_channels[5].m_firstIndex + m_scope.m_channels[5].m_count, kTotal);
}

// The control's window destroyed under a producer that keeps queueing: from then on every
// QueueData is false and counts nothing, and nothing crashes; for a control that created its
// window and for one attached to a static.
TEST_F(Queue, DestroyingTheWindowUnderARunningProducerRefusesEveryLaterBatch) {
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "attached to a static" : "created");
        COscilloscope scope;
        if (attached)
            ASSERT_TRUE(scope.SubclassWindow(NewStatic()));
        else
            ASSERT_TRUE(
                scope.Create(m_parent, RECT{0, 0, 400, 300}, nullptr, WS_CHILD | WS_VISIBLE));
        scope.m_channelVisible[0] = true;
        scope.RecalcLayout();
        std::atomic<bool> destroyed{false}, stop{false};
        std::atomic<int> acceptedAfter{0};
        std::atomic<std::uint64_t> pushes{0};
        std::thread worker([&] {
            CBatch batch;
            batch.Fill(0, 100);
            while (!stop) {
                const bool gone = destroyed;
                if (scope.QueueData(batch.m_pointers, 100) && gone) ++acceptedAfter;
                ++pushes;
            }
        });
        ASSERT_TRUE(PumpUntil([&] { return pushes > 2000; }, 60000));
        const HWND window = scope.m_hWnd;
        ASSERT_TRUE(::DestroyWindow(window));
        destroyed = true;
        const std::uint64_t dropped = scope.GetDroppedSamples();
        const std::uint64_t now = pushes;
        ASSERT_TRUE(PumpUntil([&] { return pushes > now + 2000; }, 60000));
        stop = true;
        worker.join();
        EXPECT_EQ(acceptedAfter, 0);
        EXPECT_EQ(scope.GetDroppedSamples(), dropped);
        EXPECT_FALSE(scope.QueueData(nullptr, 1));
        Pump();  // a wake-up posted before the end has no window left to reach
    }
}

// SetCapacity again and again while a producer queues: what was queued is appended first, the
// batches refused meanwhile are counted, and every sample queued is either appended or
// counted, never lost or reordered.
TEST_F(Queue, SetCapacityUnderARunningProducerLosesNothingUncounted) {
    Make(m_scope);
    m_scope.SetLastPoints(3000);
    m_log.m_check = ShowsRisingIndices;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> queued{0}, refused{0};
    std::thread worker([&] {
        CBatch batch;
        std::uint64_t first = 0;
        while (!stop) {
            batch.Fill(first, 250);
            if (m_scope.QueueData(batch.m_pointers, 250))
                queued += 250;
            else
                refused += 250;
            first += 250;
            if (first % 5000 == 0) ::Sleep(1);
        }
    });
    const std::uint32_t capacities[] = {20000, 1000, 50000, 4000, 250, 100000, 3000};
    for (int round = 0; round < 5; ++round)
        for (const std::uint32_t capacity : capacities) {
            ASSERT_TRUE(m_scope.SetCapacity(capacity));
            EXPECT_EQ(m_scope.GetCapacity(), capacity);
            const std::uint64_t before = queued;
            ASSERT_TRUE(PumpUntil([&] { return queued > before + 2000; }, 60000));
        }
    stop = true;
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return m_log.m_appended == queued; }, 60000));
    EXPECT_EQ(m_scope.GetDroppedSamples(), refused);
    EXPECT_TRUE(m_log.m_continuous);
    EXPECT_TRUE(m_log.m_checked);
}

}  // namespace
