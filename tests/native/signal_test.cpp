/*
 * Runs the signal generator against a fake control and compares the samples it feeds with
 * Waveform, tick by tick. While running, each OnTimer call makes one feed, which
 * CFakeScope::SetData records. The tests share one rule: sample j of a feed belongs to tick -
 * count + j, whether the window grows, shrinks or scrolls. Channels must be made visible before
 * OnRun, since one shown later has no buffer. The last test separately checks how the number of
 * points is parsed from text.
 */
#include "signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "last_points.h"
#include "scope/core/host.h"

namespace {

// What the generator uses of the control, recording every SetData.
struct CFakeScope {
    bool m_channelVisible[8] = {};
    bool m_zoomEnabled = true;
    int m_lastPoints = 100;
    std::vector<ZoomRange> m_redoStacks[8], m_undoStacks[8];
    struct Feed {
        std::uint32_t tick, count;
        const double* values[8];
        std::vector<double> first;  // channel 0's samples as they were fed
    };
    std::vector<Feed> m_feeds;

    int GetLastPoints() const { return m_lastPoints; }
    void SetData(std::uint32_t tick, const double* const* values, std::uint32_t count) {
        Feed feed{tick, count, {}, {}};
        for (int i = 0; i < 8; ++i) feed.values[i] = values[i];
        // Copied at once because the recorded pointers lead into the generator's buffers, whose
        // contents change on later ticks. A hidden channel 0 passes null and leaves the copy
        // empty.
        if (values[0]) feed.first.assign(values[0], values[0] + count);
        m_feeds.push_back(feed);
    }
};

// GoogleTest builds a new fixture for each test, so every one starts with a stopped generator and
// a window of 100 points.
struct Generator : testing::Test {
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) m_generator.OnTimer(m_scope);
    }
    CFakeScope m_scope;
    CSignalGenerator<CFakeScope> m_generator;
};

TEST_F(Generator, TheFirstTickGivesEachWaveformAtZero) {
    for (int i = 0; i < 4; ++i) m_scope.m_channelVisible[i] = true;
    m_generator.OnRun(m_scope);
    Ticks(1);
    ASSERT_EQ(m_scope.m_feeds.size(), 1u);
    // The tick number counts the samples made so far, so the first feed says 1 although its sample
    // is the waveform at 0.
    EXPECT_EQ(m_scope.m_feeds[0].tick, 1u);
    EXPECT_EQ(m_scope.m_feeds[0].count, 1u);
    const double want[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m_generator.m_samples[i][0], want[i]) << i;
    EXPECT_EQ(m_scope.m_feeds[0].values[4], nullptr);  // hidden: no buffer
}

TEST_F(Generator, TheFactorsArePiToTenDigits) {
    EXPECT_NEAR(Waveform(3, 4), -22.3075, 5e-4);  // finite: cos never reaches 0 at the ticks
    EXPECT_NEAR(Waveform(3, 100), -19.09, 5e-3);
    EXPECT_EQ(Waveform(0, 8), std::sin(8 * 0.196349540875));
    EXPECT_EQ(Waveform(5, 8), 0.0);
}

TEST_F(Generator, AppendsUntilTheWindowIsFullThenScrolls) {
    m_scope.m_channelVisible[0] = true;
    m_generator.OnRun(m_scope);
    Ticks(100);
    EXPECT_EQ(m_generator.m_fill, 100u);
    // Tick 100 fills the window without dropping anything, so sample 0 is still in front; the next
    // feed holds samples 1 to 100.
    EXPECT_EQ(m_scope.m_feeds[99].first.front(), Waveform(0, 0));
    Ticks(1);  // tick 101 drops the oldest sample
    const CFakeScope::Feed& feed = m_scope.m_feeds.back();
    EXPECT_EQ(feed.tick, 101u);
    EXPECT_EQ(feed.count, 100u);
    for (std::uint32_t j = 0; j < 100; ++j)  // sample j belongs to tick tick - count + j
        ASSERT_EQ(feed.first[j], Waveform(0, feed.tick - feed.count + j)) << j;
}

TEST_F(Generator, LoweringAndRaisingThePointsShown) {
    m_scope.m_channelVisible[0] = m_scope.m_channelVisible[2] = true;
    m_generator.OnRun(m_scope);
    Ticks(100);
    m_scope.m_lastPoints = 50;
    Ticks(1);
    EXPECT_EQ(m_generator.m_fill, 50u);
    // Valid only until the next Ticks call, whose push_back may move the elements of m_feeds.
    const CFakeScope::Feed& lowered = m_scope.m_feeds.back();
    for (std::uint32_t j = 0; j < 50; ++j)
        ASSERT_EQ(lowered.first[j], Waveform(0, lowered.tick - 50 + j)) << j;
    EXPECT_EQ(m_generator.m_samples[2][49], Waveform(2, 100));  // the same ticks in every channel

    m_scope.m_lastPoints = 100;
    Ticks(3);
    // Dropped samples do not come back: at tick 104 the oldest is 104 - 53 = 51, the same as right
    // after the lowering at tick 101.
    EXPECT_EQ(m_generator.m_fill, 53u);  // grows by one a tick
    const CFakeScope::Feed& raised = m_scope.m_feeds.back();
    for (std::uint32_t j = 0; j < 53; ++j)
        ASSERT_EQ(raised.first[j], Waveform(0, raised.tick - 53 + j)) << j;
}

TEST_F(Generator, NoChannelShownStillAdvances) {
    m_generator.OnRun(m_scope);
    Ticks(3);
    EXPECT_EQ(m_generator.m_tick, 3u);
    EXPECT_EQ(m_generator.m_fill, 3u);
    for (const double* values : m_scope.m_feeds.back().values) EXPECT_EQ(values, nullptr);
}

TEST_F(Generator, StoppedTicksFeedNothing) {
    Ticks(5);
    EXPECT_TRUE(m_scope.m_feeds.empty());
    m_generator.OnRun(m_scope);
    EXPECT_FALSE(m_scope.m_zoomEnabled);
    Ticks(2);
    m_generator.OnStop(m_scope);
    EXPECT_TRUE(m_scope.m_zoomEnabled);
    Ticks(5);
    EXPECT_EQ(m_scope.m_feeds.size(), 2u);
}

TEST_F(Generator, RunRestartsClearsTheHistoryAndKeepsOldBuffersUntilTheFirstFeed) {
    m_scope.m_channelVisible[0] = true;
    m_generator.OnRun(m_scope);
    Ticks(10);
    const double* old = m_generator.m_samples[0];
    for (auto& stack : m_scope.m_undoStacks) stack.push_back({0, 1, 0, 1});
    m_scope.m_redoStacks[3].push_back({0, 1, 0, 1});
    // Compared after the restart to show that the stacks are emptied but keep their storage.
    const size_t capacity = m_scope.m_undoStacks[0].capacity();
    m_generator.OnStop(m_scope);
    m_generator.OnRun(m_scope);
    EXPECT_EQ(m_generator.m_tick, 0u);
    EXPECT_EQ(m_generator.m_fill, 0u);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(m_scope.m_undoStacks[i].empty() && m_scope.m_redoStacks[i].empty());
    EXPECT_EQ(m_scope.m_undoStacks[0].capacity(), capacity);
    EXPECT_FALSE(m_scope.m_zoomEnabled);
    // The control still points at the old buffer: it must stay readable until the next feed.
    EXPECT_EQ(m_scope.m_feeds.back().values[0], old);
    EXPECT_EQ(old[9], Waveform(0, 9));
    // This feed moves the control to the new buffer; old must not be read after it.
    Ticks(1);
    EXPECT_EQ(m_scope.m_feeds.back().values[0], m_generator.m_samples[0]);
}

TEST_F(Generator, NeverWritesOutsideABuffer) {
    m_scope.m_channelVisible[1] = true;
    m_generator.OnRun(m_scope);
    // Taken as an unsigned 32-bit count, -1 would be 4294967295, so the generator's own capacity
    // has to limit the fill.
    for (int points : {5000, -1, 0, 1, 1000}) {  // whatever the control's setting holds
        m_scope.m_lastPoints = points;
        Ticks(1200);
        EXPECT_LE(m_generator.m_fill, kSampleCapacity);
    }
    m_scope.m_channelVisible[2] = true;  // shown after Run: it has no buffer and is not written
    Ticks(3);
    EXPECT_EQ(m_generator.m_samples[2], nullptr);
}

// strtoul negates "-5" in unsigned arithmetic, giving a huge number that clamps to 1000.
// 4294967296 is 2 to the 32nd: cut to 32 bits before the clamp it would become 0 and give 10.
// "00120" shows that the base is ten, since octal would give 80.
TEST(LastPoints, StrtoulRulesClampedToTenThroughAThousand) {
    struct Case {
        const char* text;
        std::uint32_t want;
    } const cases[] = {
        {"", 10},
        {"5", 10},
        {"10", 10},
        {"250", 250},
        {"1000", 1000},
        {"1001", 1000},
        {"250abc", 250},
        {"   42", 42},
        {"\t+77", 77},
        {"+", 10},
        {"-5", 1000},
        {"-0", 10},
        {"abc", 10},
        {"99999999999999999999", 1000},
        {"4294967296", 1000},
        {"00120", 120},
        {nullptr, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLastPoints(c.text), c.want) << (c.text ? c.text : "null");
}

}  // namespace
