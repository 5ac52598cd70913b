// Zoom and history over arbitrary ranges, rectangles and corners: defined results, finite open
// ranges from finite ones, and stacks that stay in step.
#include <cmath>

#include "fuzz_input.h"
#include "scope/core/zoom.h"

namespace {

bool FiniteOpen(const ZoomRange& r) {
    return std::isfinite(r.xMin) && std::isfinite(r.xMax) && std::isfinite(r.yMin) &&
           std::isfinite(r.yMax) && r.xMin < r.xMax && r.yMin < r.yMax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    COscilloscopeChannelModel channels[kChannelCount];
    RECT clients[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i) {
        ApplyRanges(channels[i], {in.Next<double>(), in.Next<double>(), in.Next<double>(),
                                  in.Next<double>()});
        clients[i] = {0, 0, in.Next<std::int16_t>(), in.Next<std::int16_t>()};
        channels[i].UpdatePoints(clients[i]);
    }
    ZoomStack undo[kChannelCount], redo[kChannelCount];
    while (in.Remaining() > 0) {
        ZoomRange current[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(channels[i]);
        const int op = in.Next<std::uint8_t>() % 5;
        if (op == 4) {
            const POINT a = {in.Next<std::int16_t>(), in.Next<std::int16_t>()};
            const POINT b = {in.Next<std::int16_t>(), in.Next<std::int16_t>()};
            if (!RecordZoom(current, undo, redo)) continue;
            for (int i = 0; i < kChannelCount; ++i) {
                ZoomRange next;
                const bool was = FiniteOpen(current[i]);
                if (SelectionRanges(channels[i], clients[i], a, b, next) && was)
                    FUZZ_CHECK(FiniteOpen(next));
                ApplyRanges(channels[i], next);
                channels[i].UpdatePoints(clients[i]);
            }
        } else if (WalkHistory(op, current, undo, redo)) {
            for (int i = 0; i < kChannelCount; ++i) ApplyRanges(channels[i], current[i]);
        }
        for (int i = 1; i < kChannelCount; ++i) {
            FUZZ_CHECK(undo[i].size() == undo[0].size());
            FUZZ_CHECK(redo[i].size() == redo[0].size());
        }
    }
    return 0;
}
