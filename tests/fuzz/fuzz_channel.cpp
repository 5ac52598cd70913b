// AutoRange and UpdatePoints with arbitrary samples, settings, ranges and rectangles: every
// point is ValueToPixel of its sample (kNoPoint for one that is not finite), reduced per pixel
// column when there are many samples a column, and a feed with a finite sample leaves finite,
// open ranges.
#include <cmath>
#include <vector>

#include "../native/fake_host.h"
#include "fuzz_input.h"
#include "scope/core/channel_model.h"
#include "scope/core/projection.h"
#include "scope/core/scale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    CFakeHost host;
    host.m_rangeReset = in.Bool();
    host.m_marginEnabled = in.Bool();
    host.m_marginDivisor = in.Next<double>();
    COscilloscopeChannelModel ch;
    ch.m_host = &host;
    ch.m_xMin = in.Next<double>();
    ch.m_xMax = in.Next<double>();
    const bool keepDefaults = in.Bool();
    if (!keepDefaults) ch.SetYRange(in.Next<double>(), in.Next<double>());
    ch.m_firstIndex = in.Next<std::uint32_t>();
    RECT client = {in.Next<LONG>(), in.Next<LONG>(), in.Next<LONG>(), in.Next<LONG>()};
    std::vector<double> samples;
    while (in.Remaining() >= sizeof(double) && samples.size() < 300)
        samples.push_back(in.Next<double>());

    const bool priorFinite =
        std::isfinite(ch.m_dataMin) && std::isfinite(ch.m_dataMax) && ch.m_dataMin <= ch.m_dataMax;
    ch.m_values = samples.data();
    ch.m_count = static_cast<std::uint32_t>(samples.size());
    ch.m_points.reset(new POINT[samples.size() + 1]);
    ch.AutoRange();
    bool anyFinite = false;
    for (double s : samples) anyFinite = anyFinite || std::isfinite(s);
    if (anyFinite && (priorFinite || host.m_rangeReset)) {
        FUZZ_CHECK(std::isfinite(ch.m_yMin) && std::isfinite(ch.m_yMax));
        FUZZ_CHECK(ch.m_yMin < ch.m_yMax);
    }
    ch.UpdatePoints(client);
    if (!ch.HasPoints()) return 0;
    std::vector<POINT> want(ch.m_count);
    for (std::uint32_t i = 0; i < ch.m_count; ++i) {
        if (!std::isfinite(samples[i])) {  // no point: the trace breaks there
            want[i] = kNoPoint;
            continue;
        }
        const double x = static_cast<double>(ch.m_firstIndex) + i;  // on past 2^32, not wrapped
        want[i] = {ValueToPixel(x, ch.m_xMin, ch.m_xScale, true, client.left),
                   ValueToPixel(samples[i], ch.m_yMin, ch.m_yScale, false, client.bottom)};
    }
    // Many samples a pixel column: the same reduction of every sample's point.
    FUZZ_CHECK(ch.m_decimated == IsDecimated(ch.m_count, client));
    if (ch.m_decimated) want.resize(DecimatePoints(want.data(), ch.m_count));
    FUZZ_CHECK(ch.PointCount() == want.size());
    for (std::uint32_t i = 0; i < ch.PointCount(); ++i)
        FUZZ_CHECK(ch.m_points[i].x == want[i].x && ch.m_points[i].y == want[i].y);
    return 0;
}
