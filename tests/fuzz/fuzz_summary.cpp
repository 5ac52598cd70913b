// Owned samples appended in arbitrary batches and drawn from their summary, with arbitrary
// ranges and rectangles: the trace's pixels over the client area and the markers are those of
// every sample projected and reduced.
#include <cmath>
#include <cstring>
#include <vector>

#include "../native/trace_picture.h"
#include "fuzz_input.h"
#include "scope/core/channel_model.h"
#include "scope/core/sample_ring.h"

namespace {

// A sample: mostly from a few values, for ties and runs, else any double.
double Sample(CFuzzInput& in) {
    // NaN and infinity are in the table because they stay NaN and infinity under the small offset
    // added below, so samples with no point turn up often.
    static const double kValues[] = {0.0, 1.0, -1.0, 0.5, 2.0, NAN, INFINITY, -0.0};
    const std::uint8_t pick = in.Next<std::uint8_t>();
    // 240 of the 256 picks take this branch: the low three bits choose the value, the rest add 0
    // to 0.29. A pick of 11 gives kValues[3] + 0.01 = 0.51.
    if (pick < 0xF0) return kValues[pick % 8] + (pick >> 3) * 0.01;
    return in.Next<double>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::size_t capacity = 1 + in.Next<std::uint16_t>() % 1500;
    CSampleRing ring;
    if (!ring.Allocate(capacity)) return 0;
    // The rectangle stays at 64 by 48 or less, so a long feed crowds many samples into one column.
    const int width = 1 + in.Next<std::uint8_t>() % 64, height = 1 + in.Next<std::uint8_t>() % 48;
    const LONG left = in.Next<std::int8_t>(), top = in.Next<std::int8_t>();
    const RECT area = {left, top, left + width, top + height};
    double ranges[4];
    // Nothing orders these limits: a range may be empty, reversed or not finite, and both models
    // must still agree on it.
    for (double& r : ranges)
        r = in.Next<std::uint8_t>() & 1 ? in.Next<double>() : in.Next<std::int16_t>();
    const std::uint32_t firstIndex = in.Next<std::uint32_t>();
    std::vector<double> batch;
    while (in.Remaining() > 0) {
        // A batch holds 0 to 2047 samples, so it can be empty or larger than the ring's capacity
        // of at most 1500.
        const std::uint32_t n = in.Next<std::uint8_t>() * 8u + in.Next<std::uint8_t>() % 8;
        batch.resize(n);
        for (double& v : batch) v = Sample(in);
        ring.Append(batch.data(), n);
    }
    if (ring.Size() == 0) return 0;

    COscilloscopeChannelModel summarised, full;
    for (COscilloscopeChannelModel* ch : {&summarised, &full}) {
        ch->m_values = ring.Newest(ring.Size());
        ch->m_count = static_cast<std::uint32_t>(ring.Size());
        ch->m_firstIndex = firstIndex;
        ch->m_xMin = ranges[0];
        ch->m_xMax = ranges[1];
        ch->m_yMin = ranges[2];
        ch->m_yMax = ranges[3];
    }
    // Only this model gets the summary and only the other gets a points array; both borrow the
    // same samples from the ring, which is not appended to from here on.
    summarised.m_summary = &ring.Summary();
    full.m_points.reset(new POINT[full.m_count]);
    summarised.UpdatePoints(area);
    full.UpdatePoints(area);
    FUZZ_CHECK(summarised.m_decimated == full.m_decimated);
    FUZZ_CHECK(summarised.PointCount() <= full.PointCount());
    const CTracePicture a = DrawTracePicture(summarised, area), b = DrawTracePicture(full, area);
    FUZZ_CHECK(a.m_pixels == b.m_pixels);
    FUZZ_CHECK(a.m_markers.size() == b.m_markers.size());
    for (std::size_t i = 0; i < a.m_markers.size(); ++i)
        FUZZ_CHECK(a.m_markers[i].x == b.m_markers[i].x && a.m_markers[i].y == b.m_markers[i].y);
    return 0;
}
