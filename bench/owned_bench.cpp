// One update of a full view of owned samples under Wine: AppendData of a batch of 1000 samples a
// channel, then a paint of every window of the control, GdiFlush before the clock stops. 8
// channels keep and show SAMPLES each (the first argument; by default 2^22 on the 32-bit build
// and 2^24 on the 64-bit one, the most each allows), beside the same update of 8 channels that
// keep and show 1000. Medians of updates timed in turns, since the machine's speed drifts.
//   owned_bench [SAMPLES]
// Prints "owned update, 8 x SAMPLES / 8 x 1000 per update: RATIO (...)" and the part of each
// update that AppendData takes, or why it could not.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_control.h"
#include "scope/oscilloscope.h"

namespace {

constexpr std::uint32_t kBatch = 1000;  // samples a channel in one update
constexpr std::uint32_t kFewSamples = 1000;

// A control of the sample program's size with all 8 channels shown, each keeping and showing
// samples owned samples: a slow sine with some noise, so that no two columns hold the same.
class COwnedChannels {
public:
    COwnedChannels(int left, std::uint32_t samples)
        : m_control(left, kChannelCount, samples), m_scope(m_control.Scope()), m_samples(samples) {
        for (int c = 0; c < kChannelCount; ++c) m_batch[c].resize(kBatch);
    }

    // Room for the samples, then the view filled in large batches while frozen; false when either
    // fails.
    bool Fill() {
        if (!m_scope.SetCapacity(m_samples)) return false;
        const std::uint32_t chunk = std::min<std::uint32_t>(m_samples, 1u << 20);
        std::vector<double> buffers[kChannelCount];
        const double* values[kChannelCount];
        for (int c = 0; c < kChannelCount; ++c) {
            buffers[c].resize(chunk);
            values[c] = buffers[c].data();
        }
        // Frozen, the control stores without showing each batch; unfrozen, it shows them all.
        m_scope.SetFrozen(true);
        bool stored = true;
        for (std::uint32_t done = 0; stored && done < m_samples; done += chunk) {
            for (int c = 0; c < kChannelCount; ++c)
                for (std::uint32_t t = 0; t < chunk; ++t) buffers[c][t] = Sample(c, m_next + t);
            stored = m_scope.AppendData(values, chunk);
            m_next += chunk;
        }
        m_scope.SetFrozen(false);
        return stored;
    }
    void Update() {
        const double* values[kChannelCount];
        for (int c = 0; c < kChannelCount; ++c) {
            for (std::uint32_t t = 0; t < kBatch; ++t) m_batch[c][t] = Sample(c, m_next + t);
            values[c] = m_batch[c].data();
        }
        m_next += kBatch;
        const double start = Now();
        m_scope.AppendData(values, kBatch);
        const double appended = Now();
        m_control.Paint();
        ::GdiFlush();
        m_times.push_back((Now() - start) * 1e6);
        m_appendTimes.push_back((appended - start) * 1e6);
    }
    double MedianMicroseconds() const { return Median(m_times); }
    // The part of an update that AppendData itself takes.
    double MedianAppendMicroseconds() const { return Median(m_appendTimes); }
    std::size_t Count() const { return m_times.size(); }
    void Forget() {
        m_times.clear();
        m_appendTimes.clear();
    }

private:
    static double Sample(int channel, std::uint32_t x) {
        return std::sin(x * 0.000196349540875 * (channel + 1)) + 0.01 * ((x * 2654435761u) >> 28);
    }

    CBenchControl m_control;
    COscilloscope& m_scope;
    std::uint32_t m_samples, m_next = 0;
    std::vector<double> m_batch[kChannelCount];
    std::vector<double> m_times, m_appendTimes;
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t largest = sizeof(void*) > 4 ? 1u << 24 : 1u << 22;
    const std::uint32_t samples =
        argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : largest;
    if (samples <= kFewSamples) {
        std::printf("owned update: SAMPLES must be above %u\n", kFewSamples);
        return 2;
    }
    const auto many = std::make_unique<COwnedChannels>(0, samples);
    const auto few = std::make_unique<COwnedChannels>(430, kFewSamples);
    const double filling = Now();
    if (!many->Fill() || !few->Fill()) {
        std::printf("owned update, 8 x %u: the control refused the capacity or the samples\n",
                    samples);
        return 1;
    }
    const double filled = Now() - filling;
    // Warm up, then updates in turns until both have 21, or 5 and some 10 s have gone.
    for (int i = 0; i < 3; ++i) {
        many->Update();
        few->Update();
    }
    many->Forget();
    few->Forget();
    const double start = Now();
    for (int i = 0; i < 21 && (i < 5 || Now() - start < 10); ++i) {
        many->Update();
        few->Update();
    }
    const double a = many->MedianMicroseconds(), b = few->MedianMicroseconds();
    std::printf(
        "owned update, 8 x %u / 8 x %u per update: %.2f (%.0f us / %.0f us; AppendData of %u a "
        "channel and a paint of every window, median of %zu; filled in %.1f s)\n",
        samples, kFewSamples, a / b, a, b, kBatch, many->Count(), filled);
    std::printf("  of which AppendData: %.0f us / %.0f us\n", many->MedianAppendMicroseconds(),
                few->MedianAppendMicroseconds());
    return 0;
}
