#include "scope/core/trigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "scope/core/feed.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

COscilloscopeTrigger Trigger(int mode, int edge = teRising, double level = 0.0,
                             double hysteresis = 0.0, double position = 0.5,
                             std::uint32_t holdoff = 0) {
    COscilloscopeTrigger t;
    t.m_mode = mode;
    t.m_edge = edge;
    t.m_level = level;
    t.m_hysteresis = hysteresis;
    t.m_position = position;
    t.m_holdoff = holdoff;
    return t;
}

// Feeds an engine sample by sample batches and records every frame's crossing.
struct CEngineDriver {
    CTriggerEngine m_engine;
    std::uint64_t m_total = 0;
    std::uint64_t m_now = 0;
    int m_width = 11;
    std::vector<double> m_crossings;
    int m_freeRuns = 0;

    explicit CEngineDriver(const COscilloscopeTrigger& t) { m_engine.Set(t, 0); }
    void Feed(const std::vector<double>& samples, std::uint32_t batch = 1) {
        for (std::size_t at = 0; at < samples.size(); at += batch) {
            const std::uint32_t n =
                static_cast<std::uint32_t>(std::min<std::size_t>(batch, samples.size() - at));
            m_total += n;
            const CTriggerEngine::Result r =
                m_engine.Append(samples.data() + at, n, m_total, m_width, m_now);
            if (r == CTriggerEngine::Result::Frame)
                m_crossings.push_back(m_engine.Frame(m_width).m_crossing);
            if (r == CTriggerEngine::Result::FreeRun) ++m_freeRuns;
        }
    }
};

std::vector<double> Repeat(const std::vector<double>& period, int times) {
    std::vector<double> out;
    for (int k = 0; k < times; ++k) out.insert(out.end(), period.begin(), period.end());
    return out;
}

TEST(Trigger, InvalidFieldsAreRefused) {
    const struct {
        const char* what;
        std::function<void(COscilloscopeTrigger&)> change;
    } cases[] = {
        {"mode", [](COscilloscopeTrigger& t) { t.m_mode = 4; }},
        {"negative mode", [](COscilloscopeTrigger& t) { t.m_mode = -1; }},
        {"channel", [](COscilloscopeTrigger& t) { t.m_channel = 8; }},
        {"negative channel", [](COscilloscopeTrigger& t) { t.m_channel = -1; }},
        {"edge", [](COscilloscopeTrigger& t) { t.m_edge = 3; }},
        {"level NaN", [](COscilloscopeTrigger& t) { t.m_level = kNan; }},
        {"level Inf", [](COscilloscopeTrigger& t) { t.m_level = INFINITY; }},
        {"hysteresis NaN", [](COscilloscopeTrigger& t) { t.m_hysteresis = kNan; }},
        {"hysteresis Inf", [](COscilloscopeTrigger& t) { t.m_hysteresis = INFINITY; }},
        {"negative hysteresis", [](COscilloscopeTrigger& t) { t.m_hysteresis = -0.1; }},
        {"position below 0", [](COscilloscopeTrigger& t) { t.m_position = -0.01; }},
        {"position above 1", [](COscilloscopeTrigger& t) { t.m_position = 1.01; }},
        {"position NaN", [](COscilloscopeTrigger& t) { t.m_position = kNan; }},
    };
    EXPECT_TRUE(IsValidTrigger(Trigger(tmAuto)));
    EXPECT_TRUE(IsValidTrigger(Trigger(tmSingle, teEither, -1e300, 1e300, 1.0, 0xFFFFFFFF)));
    for (const auto& c : cases) {
        COscilloscopeTrigger t = Trigger(tmNormal);
        c.change(t);
        EXPECT_FALSE(IsValidTrigger(t)) << c.what;
    }
}

TEST(Trigger, EdgesCrossAtTheInterpolatedPosition) {
    // A triangle 0 1 2 3 2 1 0 ..., period 6: rising through 1.25 at 1.25 + 6k, falling at
    // 4.75 + 6k.
    const std::vector<double> wave = Repeat({0, 1, 2, 3, 2, 1}, 6);
    const struct {
        int edge;
        std::vector<double> crossings;  // every one taken: width 1 completes each at once
    } cases[] = {
        {teRising, {1.25, 7.25, 13.25, 19.25, 25.25, 31.25}},
        {teFalling, {4.75, 10.75, 16.75, 22.75, 28.75, 34.75}},
        {teEither,
         {1.25, 4.75, 7.25, 10.75, 13.25, 16.75, 19.25, 22.75, 25.25, 28.75, 31.25, 34.75}},
    };
    for (const auto& c : cases) {
        CEngineDriver d(Trigger(tmNormal, c.edge, 1.25, 0.0, 0.0));
        d.m_width = 1;
        d.Feed(wave);
        EXPECT_EQ(d.m_crossings, c.crossings) << c.edge;
    }
}

TEST(Trigger, HysteresisKeepsNoiseFromTriggeringTwice) {
    // Around the level the signal wobbles by 0.1 before it rises for good.
    const std::vector<double> period = {-1, -0.05, 0.05, -0.05, 0.05, 1, 1, 1};
    const struct {
        double hysteresis;
        std::size_t perPeriod;
    } cases[] = {
        {0.0, 2},  // a plain crossing triggers on the wobble twice: 0.05 after -0.05
        {0.5, 1},  // only after -1 is the edge armed again
    };
    for (const auto& c : cases) {
        CEngineDriver d(Trigger(tmNormal, teRising, 0.0, c.hysteresis, 0.0));
        d.m_width = 1;
        d.Feed(Repeat(period, 10));
        EXPECT_EQ(d.m_crossings.size(), 10 * c.perPeriod) << c.hysteresis;
    }
}

TEST(Trigger, AutomaticHysteresisFollowsTheRange) {
    CEngineDriver d(Trigger(tmNormal, teRising, 0.0, 0.0, 0.0));
    d.m_width = 16;
    EXPECT_EQ(d.m_engine.Hysteresis(), 0.0);  // nothing seen yet
    d.Feed(Repeat({-100, 100}, 40));
    EXPECT_DOUBLE_EQ(d.m_engine.Hysteresis(), kAutoHysteresis * 200);
    // A flat line at the largest double has no range to overflow.
    CEngineDriver flat(Trigger(tmNormal, teRising, 0.0));
    flat.Feed(std::vector<double>(40, 1.7e308));
    EXPECT_EQ(flat.m_engine.Hysteresis(), 0.0);
    CEngineDriver huge(Trigger(tmNormal, teRising, 0.0));
    huge.Feed(Repeat({-1.7e308, 1.7e308}, 20));
    EXPECT_TRUE(std::isfinite(huge.m_engine.Hysteresis()));
}

TEST(Trigger, HoldoffSkipsCrossingsAfterATrigger) {
    // A rising crossing at 0.5 + 10k.
    std::vector<double> wave;
    for (int k = 0; k < 100; ++k) wave.push_back(k % 10 == 0 ? 1.0 : -1.0);
    const struct {
        std::uint32_t holdoff;
        std::vector<double> crossings;
    } cases[] = {
        {0,
         {-0.5 + 10, -0.5 + 20, -0.5 + 30, -0.5 + 40, -0.5 + 50, -0.5 + 60, -0.5 + 70, -0.5 + 80,
          -0.5 + 90}},
        {10, {9.5, 19.5, 29.5, 39.5, 49.5, 59.5, 69.5, 79.5, 89.5}},  // exactly 10 apart: taken
        {11, {9.5, 29.5, 49.5, 69.5, 89.5}},
        {25, {9.5, 39.5, 69.5}},
    };
    for (const auto& c : cases) {
        CEngineDriver d(Trigger(tmNormal, teRising, 0.0, 0.0, 0.0, c.holdoff));
        d.m_width = 1;
        d.Feed(wave);
        EXPECT_EQ(d.m_crossings, c.crossings) << c.holdoff;
    }
}

TEST(Trigger, AFrameCompletesOnceThePositionsAfterTheCrossingHaveArrived) {
    // A step at 20.5; width 11 is 10 positions, of which position p stand before the crossing.
    std::vector<double> step(60, -1.0);
    for (std::size_t k = 21; k < step.size(); ++k) step[k] = 1.0;
    const struct {
        double position;
        std::uint64_t completeAt;  // samples appended when the frame shows
        double start;
    } cases[] = {
        {0.0, 32, 20.5},   // needs the samples up to 30.5, so 31: 32 of them
        {0.5, 27, 15.5},   // up to 25.5
        {1.0, 22, 10.5},   // the crossing's own right sample
        {0.25, 29, 18.0},  // up to 28, an exact position
    };
    for (const auto& c : cases) {
        CEngineDriver d(Trigger(tmNormal, teRising, 0.0, 0.0, c.position));
        for (std::size_t k = 0; k < step.size() && d.m_crossings.empty(); ++k) d.Feed({step[k]});
        ASSERT_EQ(d.m_crossings.size(), 1u) << c.position;
        EXPECT_EQ(d.m_total, c.completeAt) << c.position;
        EXPECT_DOUBLE_EQ(d.m_engine.Frame(d.m_width).m_start, c.start) << c.position;
    }
}

TEST(Trigger, ModesHoldStopOrRunFree) {
    const std::vector<double> flat(200, 0.0), edge = {-1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    {
        SCOPED_TRACE("normal: holds, and waits again after a quiet while");
        CEngineDriver d(Trigger(tmNormal));
        d.Feed(flat, 10);
        EXPECT_EQ(d.m_engine.State(), tsArmed);
        d.Feed(edge);
        EXPECT_EQ(d.m_crossings.size(), 1u);
        EXPECT_EQ(d.m_engine.State(), tsTriggered);
        d.m_now = kAutoTimeoutMs - 1;  // samples enough, time not
        d.Feed(flat, 10);
        EXPECT_EQ(d.m_engine.State(), tsTriggered);
        d.m_now = kAutoTimeoutMs;
        d.Feed({0.0});
        EXPECT_EQ(d.m_engine.State(), tsArmed);
        EXPECT_TRUE(d.m_engine.HasFrame());  // the picture holds
        EXPECT_EQ(d.m_freeRuns, 0);
    }
    {
        SCOPED_TRACE("auto: runs free after a while and a view of samples, triggers again");
        CEngineDriver d(Trigger(tmAuto));
        d.m_width = 100;
        d.m_now = 1000;  // time enough, samples not
        d.Feed(std::vector<double>(99, 0.0));
        EXPECT_EQ(d.m_engine.State(), tsArmed);
        d.Feed({0.0});
        EXPECT_EQ(d.m_engine.State(), tsAuto);
        EXPECT_EQ(d.m_freeRuns, 1);
        d.Feed(flat, 10);
        EXPECT_EQ(d.m_freeRuns, 21);
        d.Feed(edge);
        d.Feed(std::vector<double>(60, 1.0));
        EXPECT_EQ(d.m_crossings.size(), 1u);
        EXPECT_EQ(d.m_engine.State(), tsTriggered);
    }
    {
        SCOPED_TRACE("single: one frame, then stopped until armed");
        CEngineDriver d(Trigger(tmSingle));
        d.Feed(Repeat(edge, 4));
        EXPECT_EQ(d.m_crossings.size(), 1u);
        EXPECT_EQ(d.m_engine.State(), tsStopped);
        d.m_engine.Arm(0);
        EXPECT_EQ(d.m_engine.State(), tsArmed);
        d.Feed(Repeat(edge, 2));
        EXPECT_EQ(d.m_crossings.size(), 2u);
        EXPECT_DOUBLE_EQ(d.m_crossings[1], 4 * 13 + 1.5);  // the first edge after arming
    }
    {
        SCOPED_TRACE("off");
        CEngineDriver d(Trigger(tmOff));
        d.Feed(Repeat(edge, 4));
        EXPECT_EQ(d.m_engine.State(), tsOff);
        EXPECT_TRUE(d.m_crossings.empty());
    }
}

TEST(Trigger, GapsAndSamplesThatAreNotANumberNeverCross) {
    CEngineDriver d(Trigger(tmNormal, teEither, 0.0, 0.0, 0.0));
    d.m_width = 1;
    // Across NaN and the infinities no crossing; after a gap the edge arms again.
    d.Feed({-1, kNan, 1, INFINITY, -1, -INFINITY, 1, 1, -1});
    EXPECT_EQ(d.m_crossings, std::vector<double>{7.5});
    CEngineDriver none(Trigger(tmNormal));
    none.m_engine.Append(nullptr, 1000, 1000, 11, 0);  // a source without samples waits
    EXPECT_EQ(none.m_engine.State(), tsArmed);
}

TEST(Trigger, ManyCrossingsBeforeAFrameCompletesStillGiveFrames) {
    // A crossing every 4 samples and a frame of 10000 after it: far more are waiting than kept.
    CEngineDriver d(Trigger(tmNormal, teRising, 0.0, 0.0, 0.0));
    d.m_width = 10001;
    d.Feed(Repeat({-1, -1, 1, 1}, 20000), 1000);
    EXPECT_GE(d.m_crossings.size(), 10u);
    for (std::size_t k = 1; k < d.m_crossings.size(); ++k)
        EXPECT_GT(d.m_crossings[k], d.m_crossings[k - 1]);
    // Each one shown was complete when it showed, and a crossing of the signal.
    for (double c : d.m_crossings) EXPECT_EQ(std::fmod(c - 1.5, 4.0), 0.0);
}

TEST(Trigger, ANonIntegerPeriodCrossesTheLevelAtTheSameViewPositionInEveryFrame) {
    // A sine of period 37.3 samples: the crossing's sample moves by fractions from frame to
    // frame, the frame's start with it.
    const double period = 37.3;
    std::vector<double> wave;
    for (int k = 0; k < 3000; ++k) wave.push_back(std::sin(2 * kPi * k / period + 0.3));
    CEngineDriver d(Trigger(tmNormal, teRising, 0.5, 0.1, 0.4));
    d.m_width = 101;
    std::vector<double> starts;
    for (std::size_t at = 0; at < wave.size(); at += 7) {
        const std::size_t before = d.m_crossings.size();
        d.Feed(
            std::vector<double>(wave.begin() + at, wave.begin() + std::min(wave.size(), at + 7)));
        if (d.m_crossings.size() > before) starts.push_back(d.m_engine.Frame(d.m_width).m_start);
    }
    ASSERT_GT(starts.size(), 10u);
    int fractional = 0;
    for (std::size_t k = 0; k < d.m_crossings.size(); ++k) {
        const double c = d.m_crossings[k];
        EXPECT_DOUBLE_EQ(c - starts[k], 0.4 * 100);
        // On the sine, the interpolated crossing lies within a chord's error of the level.
        EXPECT_NEAR(std::sin(2 * kPi * c / period + 0.3), 0.5, 0.01);
        if (c != std::floor(c)) ++fractional;
    }
    EXPECT_GT(fractional, 10);
}

// The feed around the engine: frames out of the rings, also where they wrap.
struct CTriggeredFeed {
    COscilloscopeFeed m_feed;
    std::uint64_t m_appended = 0;
    int m_lastPoints = 21;
    std::uint64_t m_now = 0;

    // Channel 0 is a square of period 10 with a rising crossing at 4.5 + 10k; channel 1 counts
    // positions, so a view's samples tell where they come from.
    // Flat, channel 0 stays low: no crossing.
    bool m_flat = false;
    FeedChange Append(std::uint32_t count) {
        std::vector<double> square(count), index(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint64_t at = m_appended + k;
            square[k] = at % 10 < 5 || m_flat ? -1.0 : 1.0;
            index[k] = static_cast<double>(at);
        }
        m_appended += count;
        const double* values[kChannelCount] = {square.data(), index.data()};
        return m_feed.AppendData(values, count, m_lastPoints, m_now);
    }
};

TEST(TriggeredFeed, FramesComeFromTheRingsAlsoWhereTheyWrap) {
    CTriggeredFeed f;
    ASSERT_EQ(f.m_feed.SetCapacity(50), FeedChange::Stored);
    ASSERT_EQ(f.m_feed.SetTrigger(Trigger(tmNormal, teRising, 0.0, 0.0, 0.25), 0),
              FeedChange::Stored);
    int frames = 0;
    for (int batch = 0; batch < 200; ++batch) {
        if (f.Append(7) != FeedChange::Show) continue;
        ++frames;
        const CFeedView view = f.m_feed.View(f.m_lastPoints, 0, 0.0);
        ASSERT_TRUE(view.m_framed);
        // The crossing is the newest complete one, a quarter of the 20 positions in.
        EXPECT_EQ(std::fmod(view.m_crossingCount - 4.5, 10.0), 0.0);
        EXPECT_DOUBLE_EQ(view.m_crossing - view.m_start, 5.0);
        EXPECT_LE(view.m_crossingCount + 15, static_cast<double>(f.m_appended - 1));
        // The samples are those of the positions the range touches, read straight from the
        // ring: 22 of them, since it starts between two. The first frame starts before them.
        const std::uint32_t first = view.m_tick - view.m_count;
        if (view.m_crossingCount < 10) continue;
        EXPECT_EQ(view.m_count, 22u);
        EXPECT_DOUBLE_EQ(view.m_start, static_cast<double>(first) + 0.5);
        for (std::uint32_t k = 0; k < view.m_count; ++k)
            ASSERT_EQ(view.m_values[1][k], static_cast<double>(first + k)) << batch;
    }
    EXPECT_GT(frames, 100);
}

// A picture that the trigger holds while the rings move on keeps reading its own samples: the
// frame and, before the first one, the newest view shown before the trigger was set.
TEST(TriggeredFeed, AHeldPictureKeepsItsSamplesWhileTheRingsMoveOn) {
    for (const bool framed : {true, false}) {
        SCOPED_TRACE(framed ? "a frame" : "the view before the first frame");
        CTriggeredFeed f;
        ASSERT_EQ(f.m_feed.SetCapacity(50), FeedChange::Stored);
        f.m_flat = !framed;
        ASSERT_EQ(f.Append(30), FeedChange::Show);
        CFeedView shown = f.m_feed.View(f.m_lastPoints, 0, 0.0);
        ASSERT_EQ(f.m_feed.SetTrigger(Trigger(tmNormal), 0), FeedChange::Stored);
        if (framed) {
            while (f.Append(3) != FeedChange::Show) continue;
            shown = f.m_feed.View(f.m_lastPoints, 0, 0.0);
            ASSERT_TRUE(shown.m_framed);
            f.m_flat = true;
        }
        int copies = 0;
        for (int batch = 0; batch < 60; ++batch) {
            if (f.Append(7) == FeedChange::Show) {
                const CFeedView next = f.m_feed.View(f.m_lastPoints, 0, 0.0);
                // A crossing before the signal went flat may still complete a frame; otherwise
                // the same picture, from elsewhere.
                if (!next.m_framed || next.m_frame == shown.m_frame) {
                    EXPECT_EQ(next.m_tick, shown.m_tick);
                    EXPECT_EQ(next.m_count, shown.m_count);
                    EXPECT_EQ(next.m_start, shown.m_start);
                    EXPECT_EQ(next.m_shift, 0.0);
                    ++copies;
                }
                shown = next;
            }
            const std::uint32_t first = shown.m_tick - shown.m_count;
            for (std::uint32_t k = 0; k < shown.m_count; ++k)
                ASSERT_EQ(shown.m_values[1][k], static_cast<double>(first + k)) << batch;
        }
        EXPECT_EQ(copies, 1);  // once, when the rings would first overwrite it
    }
}

TEST(TriggeredFeed, ModesChooseWhatShows) {
    CTriggeredFeed f;
    // Borrowed samples are not triggered.
    const double borrowed[3] = {1, 2, 3};
    const double* values[kChannelCount] = {borrowed};
    f.m_feed.SetData(3, values, 3);
    EXPECT_EQ(f.m_feed.SetTrigger(Trigger(tmNormal), 0), FeedChange::None);
    EXPECT_EQ(f.m_feed.TriggerState(), tsOff);
    EXPECT_EQ(f.m_feed.SetTrigger(Trigger(tmNormal, 3), 0), FeedChange::None);  // bad edge
    f.Append(100);
    EXPECT_EQ(f.m_feed.SetTrigger(Trigger(tmNormal, 3), 0), FeedChange::None);
    EXPECT_EQ(f.m_feed.Trigger().m_mode, tmOff);  // nothing changed

    // Normal: the picture holds until a frame is complete.
    EXPECT_EQ(f.m_feed.SetTrigger(Trigger(tmNormal, teRising, 0.5), 0), FeedChange::Stored);
    EXPECT_EQ(f.Append(2), FeedChange::Stored);
    EXPECT_EQ(f.Append(30), FeedChange::Show);
    EXPECT_EQ(f.m_feed.TriggerState(), tsTriggered);

    // Frozen, the trigger goes on looking; unfreezing shows its newest frame.
    const double* shown[kChannelCount] = {};
    const std::uint32_t counts[kChannelCount] = {};
    f.m_feed.Freeze(shown, counts);
    EXPECT_EQ(f.Append(30), FeedChange::Stored);
    EXPECT_EQ(f.m_feed.Unfreeze(), FeedChange::Show);
    const CFeedView view = f.m_feed.View(f.m_lastPoints, 0, 0.0);
    EXPECT_TRUE(view.m_framed);
    EXPECT_GT(view.m_crossingCount, 40.0);

    // Auto on a channel without samples runs free once the while has passed.
    COscilloscopeTrigger silent = Trigger(tmAuto);
    silent.m_channel = 5;
    EXPECT_EQ(f.m_feed.SetTrigger(silent, 0), FeedChange::Stored);
    f.m_now = 50;
    EXPECT_EQ(f.Append(30), FeedChange::Stored);
    f.m_now = 150;
    EXPECT_EQ(f.Append(1), FeedChange::Show);
    EXPECT_EQ(f.m_feed.TriggerState(), tsAuto);
    EXPECT_FALSE(f.m_feed.View(f.m_lastPoints, 0, 0.0).m_framed);

    // Off again shows the newest samples at once, untriggered.
    EXPECT_EQ(f.m_feed.SetTrigger(Trigger(tmOff), 0), FeedChange::Show);
    EXPECT_EQ(f.m_feed.TriggerState(), tsOff);
    const CFeedView newest = f.m_feed.View(f.m_lastPoints, 0, 0.0);
    EXPECT_FALSE(newest.m_framed);
    EXPECT_EQ(newest.m_tick, static_cast<std::uint32_t>(f.m_appended));
}

TEST(TriggeredFeed, AZoomedViewMovesWithTheFrame) {
    CTriggeredFeed f;
    f.Append(5);
    f.m_feed.View(f.m_lastPoints, 0, 0.0);
    f.m_feed.SetTrigger(Trigger(tmNormal, teRising, 0.0, 0.0, 0.5), 0);
    double start = 0.0;
    bool first = true;
    for (int batch = 0; batch < 20; ++batch) {
        if (f.Append(10) != FeedChange::Show) continue;
        const CFeedView view = f.m_feed.View(f.m_lastPoints, kZoomX, start);
        if (!first) {
            EXPECT_DOUBLE_EQ(start + view.m_shift, view.m_start);
        }
        start = view.m_start;
        first = false;
    }
    EXPECT_FALSE(first);
}

}  // namespace
