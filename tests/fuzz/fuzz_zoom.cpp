// Zoom and history over arbitrary ranges, rectangles and corners: defined results, finite open
// ranges from finite ones, the current ranges kept where nothing is converted or walked, and
// stacks that stay in step and hand on what they take.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "../native/zoom_range.h"
#include "fuzz_input.h"
#include "scope/core/zoom.h"

namespace {

// The same to the bit: the ranges may be NaN.
bool Identical(const ZoomRange& a, const ZoomRange& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    COscilloscopeChannelModel channels[kChannelCount];
    RECT clients[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i) {
        ApplyRanges(channels[i],
                    {in.Next<double>(), in.Next<double>(), in.Next<double>(), in.Next<double>()});
        clients[i] = {0, 0, in.Next<std::int16_t>(), in.Next<std::int16_t>()};
        channels[i].UpdatePoints(clients[i]);
    }
    ZoomStack undo[kChannelCount], redo[kChannelCount];
    while (in.Remaining() > 0) {
        ZoomRange current[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(channels[i]);
        const std::size_t undone = undo[0].size(), redone = redo[0].size();
        const int op = in.Next<std::uint8_t>() % 5;
        if (op == 4) {
            const POINT a = {in.Next<std::int16_t>(), in.Next<std::int16_t>()};
            const POINT b = {in.Next<std::int16_t>(), in.Next<std::int16_t>()};
            if (!RecordZoom(current, undo, redo)) continue;
            for (int i = 0; i < kChannelCount; ++i) {
                FUZZ_CHECK(undo[i].size() == undone + 1 && Identical(undo[i].back(), current[i]));
                FUZZ_CHECK(redo[i].empty());
                ZoomRange next;
                if (SelectionRanges(channels[i], clients[i], a, b, next)) {
                    if (IsFiniteAndOpen(current[i])) FUZZ_CHECK(IsFiniteAndOpen(next));
                } else {
                    FUZZ_CHECK(Identical(next, current[i]));
                }
                ApplyRanges(channels[i], next);
                channels[i].UpdatePoints(clients[i]);
            }
        } else {
            ZoomRange before[kChannelCount];
            std::memcpy(before, current, sizeof before);
            if (WalkHistory(op, current, undo, redo)) {
                // Out and Top move entries from undo to redo, In one back; the ranges left go on
                // top of the stack that takes the entries.
                FUZZ_CHECK(op <= 2);
                const std::size_t moved = op == 2 ? undone : 1;
                if (op == 1) {
                    FUZZ_CHECK(undo[0].size() == undone + 1 && redo[0].size() == redone - 1);
                } else {
                    FUZZ_CHECK(undo[0].size() == undone - moved);
                    FUZZ_CHECK(redo[0].size() == redone + moved);
                }
                for (int i = 0; i < kChannelCount; ++i) {
                    const ZoomStack& to = op == 1 ? undo[i] : redo[i];
                    FUZZ_CHECK(Identical(to[op == 1 ? undone : redone], before[i]));
                    ApplyRanges(channels[i], current[i]);
                }
            } else {
                FUZZ_CHECK(undo[0].size() == undone && redo[0].size() == redone);
                for (int i = 0; i < kChannelCount; ++i)
                    FUZZ_CHECK(Identical(current[i], before[i]));
            }
        }
        for (int i = 1; i < kChannelCount; ++i) {
            FUZZ_CHECK(undo[i].size() == undo[0].size());
            FUZZ_CHECK(redo[i].size() == redo[0].size());
        }
    }
    return 0;
}
