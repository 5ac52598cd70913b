// The control's per-tick work on its channels (AutoRange and UpdatePoints for 8 channels of
// 1000 samples), beside a memcpy of the same sample bytes in the same run. Prints the ratio of
// the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "scope/core/channel_model.h"

namespace {

constexpr int kChannels = 8;
constexpr std::uint32_t kSamples = 1000;

struct CBenchHost : IOscilloscopeHost {
    bool IsGridVisible() const override { return true; }
    bool IsRangeReset() const override { return false; }
    bool IsMarginEnabled() const override { return true; }
    double GetMarginDivisor() const override { return 2.0; }
    bool IsZoomEnabled() const override { return false; }
    void ZoomHistory(int) override {}
    void ZoomToRect(const POINT*, const POINT*) override {}
    int GetZoomMode() const override { return zmRectangle; }
    int GetPointStyle() const override { return psUTriangle; }
};

// The sample program's four waveforms, twice over.
std::vector<std::vector<double>> Waveforms(std::uint32_t samples = kSamples) {
    std::vector<std::vector<double>> buffers(kChannels, std::vector<double>(samples));
    for (int c = 0; c < kChannels; ++c) {
        for (std::uint32_t t = 0; t < samples; ++t) {
            const double s = std::sin(t * 0.196349540875), k = std::cos(t * 0.39269908175);
            const double values[] = {s, k, std::exp(s), std::log(std::fabs(k))};
            buffers[c][t] = values[c % 4];
        }
    }
    return buffers;
}

// The X view over kSamples positions from first, where the channel's samples start.
void ViewFrom(COscilloscopeChannelModel& ch, std::uint32_t first) {
    ch.m_firstIndex = first;
    ch.m_xMin = first;
    ch.m_xMax = ch.m_xMin + kSamples - 1;
}

// Runs perTick(first) once an iteration, first the oldest position of a view that scrolls by one
// sample a tick, and counts the sample bytes of all channels as processed.
template <class TTick>
void ScrollTicks(benchmark::State& state, TTick&& perTick) {
    std::uint32_t tick = 5000 + kSamples;
    for (auto _ : state) {
        perTick(tick - kSamples);
        ++tick;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kChannels * kSamples * sizeof(double));
}

void ChannelsPerTick(benchmark::State& state) {
    CBenchHost host;
    const auto buffers = Waveforms();
    std::vector<COscilloscopeChannelModel> channels(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        COscilloscopeChannelModel& ch = channels[c];
        ch.InitDefaults();
        ch.m_host = &host;
        ViewFrom(ch, 5000);
        ch.m_values = buffers[c].data();
        ch.m_count = kSamples;
        ch.m_points.reset(new POINT[kSamples]);
    }
    const RECT client{0, 0, 342, 60};
    // As a running display is fed: the view scrolls by one sample per tick.
    ScrollTicks(state, [&](std::uint32_t first) {
        for (COscilloscopeChannelModel& ch : channels) {
            ViewFrom(ch, first);
            ch.AutoRange();
            ch.UpdatePoints(client);
        }
    });
}

// What SetData does for each channel besides the axes: the X view, the buffer, a new points
// array, AutoRange and UpdatePoints.
void SetDataPerChannel(benchmark::State& state) {
    CBenchHost host;
    const auto buffers = Waveforms();
    std::vector<COscilloscopeChannelModel> channels(kChannels);
    for (COscilloscopeChannelModel& ch : channels) ch.m_host = &host;
    const RECT client{0, 0, 342, 60};
    ScrollTicks(state, [&](std::uint32_t first) {
        for (int c = 0; c < kChannels; ++c) {
            COscilloscopeChannelModel& ch = channels[c];
            ViewFrom(ch, first);  // m_lastPoints 1000
            ch.m_values = buffers[c].data();
            ch.m_count = kSamples;
            ch.m_points.reset();
            ch.m_points.reset(new (std::nothrow) POINT[kSamples]);
            ch.AutoRange();
            ch.UpdatePoints(client);
        }
    });
}

// The per-tick work for 8 channels of state.range(0) samples into a 400 pixel strip: beyond 1600
// samples the points are reduced per column. state.range(1) picks the part measured: both, only
// AutoRange, only UpdatePoints.
void WideChannelsPerTick(benchmark::State& state) {
    const auto samples = static_cast<std::uint32_t>(state.range(0));
    const auto part = state.range(1);
    CBenchHost host;
    const auto buffers = Waveforms(samples);
    std::vector<COscilloscopeChannelModel> channels(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        COscilloscopeChannelModel& ch = channels[c];
        ch.m_host = &host;
        ch.m_values = buffers[c].data();
        ch.m_count = samples;
        ch.m_points.reset(new POINT[samples]);
        ch.AutoRange();
    }
    const RECT client{0, 0, 400, 60};
    std::uint32_t first = 5000;
    for (auto _ : state) {
        for (COscilloscopeChannelModel& ch : channels) {
            ch.m_firstIndex = first;
            ch.m_xMin = first;
            ch.m_xMax = ch.m_xMin + samples - 1;
            if (part != 2) ch.AutoRange();
            if (part != 1) ch.UpdatePoints(client);
        }
        ++first;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChannels * samples);
}

void MemcpySameBytes(benchmark::State& state) {
    const auto buffers = Waveforms();
    std::vector<std::vector<double>> copies(kChannels, std::vector<double>(kSamples));
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            std::memcpy(copies[c].data(), buffers[c].data(), kSamples * sizeof(double));
            benchmark::DoNotOptimize(copies[c].data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kChannels * kSamples * sizeof(double));
}

BENCHMARK(ChannelsPerTick)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(SetDataPerChannel)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(MemcpySameBytes)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(WideChannelsPerTick)
    ->ArgsProduct({{1000, 100000}, {0, 1, 2}})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The console output, plus each benchmark's median real time for the ratio.
class CMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name +
                          (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto copy = reporter.m_medians.find("MemcpySameBytes");
    for (const char* name : {"ChannelsPerTick", "SetDataPerChannel"}) {
        const auto work = reporter.m_medians.find(name);
        if (work != reporter.m_medians.end() && copy != reporter.m_medians.end() &&
            copy->second > 0)
            std::printf("%s / memcpy of the same bytes: %.2f (goal <= 2.5)\n", name,
                        work->second / copy->second);
    }
    // The goal for many samples: 8 x 100,000 at most twice the work of 8 x 1000.
    const char* const parts[] = {"AutoRange + UpdatePoints", "AutoRange", "UpdatePoints"};
    for (int part = 0; part < 3; ++part) {
        const auto name = [&](int samples) {
            return "WideChannelsPerTick/" + std::to_string(samples) + "/" + std::to_string(part);
        };
        const auto many = reporter.m_medians.find(name(100000));
        const auto few = reporter.m_medians.find(name(1000));
        if (many != reporter.m_medians.end() && few != reporter.m_medians.end() && few->second > 0)
            std::printf("%s, 8 x 100k / 8 x 1k into 400 px: %.1f (%.1f us / %.1f us, goal <= 2)\n",
                        parts[part], many->second / few->second, many->second / 1e3,
                        few->second / 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
