/*
 * Checks when a pacer lets the next picture be drawn, using made-up counter values so that no real
 * clock is involved. A test sets the frequency, asks Due about a moment and reports a picture with
 * Drawn; later answers are measured from that report until Reset forgets it.
 */
#include "scope/core/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A counter of 1 MHz: an interval is 10,000 counts.
constexpr std::int64_t kHz = 1000000, kInterval = kHz * kFrameIntervalMs / 1000;

TEST(FramePacer, APictureKeepsOneIntervalFromTheLast) {
    struct Case {
        const char* why;
        std::int64_t last, now;
        bool due;
    } const cases[] = {
        {"at once after the last", 5000, 5000, false},
        {"one count short", 5000, 5000 + kInterval - 1, false},
        {"one interval on", 5000, 5000 + kInterval, true},
        {"long after", 5000, 5000 + 1000 * kInterval, true},
        {"a counter that went back", 5000, 4999, true},
        {"near the counter's end", INT64_MAX - kInterval, INT64_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CFramePacer pacer;
        pacer.SetFrequency(kHz);
        EXPECT_TRUE(pacer.Due(c.last));  // the first picture never waits
        pacer.Drawn(c.last);
        EXPECT_EQ(pacer.Due(c.now), c.due);
        pacer.Reset();
        EXPECT_TRUE(pacer.Due(c.now));
    }
}

TEST(FramePacer, AFeedAtAnyRateGetsAPictureAnInterval) {
    // Batches every 37 counts for a second: one picture an interval, each as soon as it may.
    CFramePacer pacer;
    pacer.SetFrequency(kHz);
    int pictures = 0;
    // One interval before zero, so that the first picture, at 0, meets both bounds below.
    std::int64_t last = -kInterval;
    for (std::int64_t now = 0; now < kHz; now += 37) {
        if (!pacer.Due(now)) continue;
        EXPECT_GE(now - last, kInterval);
        EXPECT_LT(now - last, kInterval + 37);
        pacer.Drawn(now);
        last = now;
        ++pictures;
    }
    // The first multiple of 37 to reach 10,000 is 10,027, so pictures fall at 0, 10,027 and so on
    // up to 99 x 10,027 = 992,673.
    EXPECT_EQ(pictures, 100);
}

TEST(FramePacer, WithoutAFrequencyEveryMomentIsDue) {
    for (const std::int64_t hz : {std::int64_t{0}, std::int64_t{-1}}) {
        CFramePacer pacer;
        pacer.SetFrequency(hz);
        // No time passes before the question, which a valid frequency would answer with false.
        pacer.Drawn(10);
        EXPECT_TRUE(pacer.Due(10)) << hz;
    }
}

}  // namespace
