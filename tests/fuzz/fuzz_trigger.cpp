// The trigger and the feed around it on any samples, settings and batches: frames come in
// order, each a crossing of the level on the chosen edge between two finite samples, complete
// when shown; a triggered view reads only samples the rings hold, at the positions it says.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "scope/core/feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    COscilloscopeTrigger trigger;
    trigger.m_mode = in.Next<std::uint8_t>() % 5;  // 4: a mode out of range, refused
    trigger.m_channel = in.Next<std::uint8_t>() % 9;
    trigger.m_edge = in.Next<std::uint8_t>() % 3;
    trigger.m_level = in.Next<double>();
    trigger.m_hysteresis = in.Next<double>();
    trigger.m_position = in.Next<std::uint8_t>() / 200.0;  // past 1 now and then
    trigger.m_holdoff = in.Next<std::uint16_t>();
    const int lastPoints = 1 + in.Next<std::uint8_t>();
    const std::uint32_t capacity = 1 + in.Next<std::uint8_t>() % 300;

    COscilloscopeFeed feed;
    feed.SetCapacity(capacity);
    const bool valid = IsValidTrigger(trigger);
    FUZZ_CHECK((feed.SetTrigger(trigger, 0) != FeedChange::None) == valid);
    if (!valid) return 0;

    // Channel 1 counts positions, so that a view tells where its samples come from.
    std::uint64_t appended = 0, now = 0;
    double lastCrossing = -INFINITY;
    std::uint64_t lastFrame = 0;
    while (in.Remaining() > 0) {
        const std::uint32_t count = in.Next<std::uint8_t>() % 40;
        std::vector<double> source(count), index(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            source[k] =
                in.Next<std::uint8_t>() < 16 ? in.Next<double>() : in.Next<std::int8_t>() / 16.0;
            index[k] = static_cast<double>(appended + k);
        }
        const double* values[kChannelCount] = {};
        values[trigger.m_channel] = source.data();
        if (trigger.m_channel != 1) values[1] = index.data();
        appended += count;
        now += in.Next<std::uint8_t>();
        if (feed.AppendData(values, count, lastPoints, now) != FeedChange::Show) continue;
        const CFeedView view = feed.View(lastPoints, 0, 0.0);
        FUZZ_CHECK(view.m_count <= capacity && view.m_count <= lastPoints + 1u);
        if (trigger.m_channel != 1 && view.m_count)
            for (std::uint32_t k = 0; k < view.m_count; ++k)
                FUZZ_CHECK(view.m_values[1][k] ==
                           static_cast<double>(view.m_tick - view.m_count + k));
        if (!view.m_framed) continue;
        const double c = view.m_crossingCount;
        FUZZ_CHECK(std::isfinite(c) && c >= 0 && c <= static_cast<double>(appended) - 1);
        FUZZ_CHECK(std::isfinite(view.m_start) && view.m_crossing - view.m_start >= 0);
        if (view.m_frame != lastFrame) {
            // A new frame: later than the last, and beyond its holdoff.
            FUZZ_CHECK(c > lastCrossing);
            FUZZ_CHECK(lastFrame == 0 || c >= lastCrossing + trigger.m_holdoff);
            lastCrossing = c;
            lastFrame = view.m_frame;
        }
        const int state = feed.TriggerState();
        FUZZ_CHECK(state == tsTriggered || state == tsStopped || state == tsArmed);
    }
    return 0;
}
