// The sample program's signal generator: while running, every timer tick adds one sample of a
// fixed test waveform to each shown channel's rolling buffer and hands the buffers to the
// control. Window-free: TScope is the control (COscilloscope) or a stand-in with the same
// members (m_channelVisible, m_zoomEnabled, the history stacks, GetLastPoints, SetData).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

// Room of every sample buffer: the most points the dialog lets the user ask for.
constexpr std::uint32_t kSampleCapacity = 1000;
constexpr int kGeneratorChannels = 8;

// The test waveform of channels 0 to 3 at tick t; channels 4 to 7 have none (0).
inline double Waveform(unsigned channel, std::uint32_t t) {
    const double x = t;  // the factors are pi to ten digits over 16 and over 8
    switch (channel) {
        case 0:
            return std::sin(x * 0.196349540875);
        case 1:
            return std::cos(x * 0.39269908175);
        case 2:
            return std::exp(std::sin(x * 0.196349540875));
        case 3:
            return std::log(std::fabs(std::cos(x * 0.39269908175)));
        default:
            return 0.0;
    }
}

template <class TScope>
class CSignalGenerator {
public:
    bool m_running = false;
    std::uint32_t m_tick = 0;                    // ticks produced since the last Run
    double* m_samples[kGeneratorChannels] = {};  // owned; null or kSampleCapacity doubles
    std::uint32_t m_fill = 0;                    // valid samples at the front of each

    CSignalGenerator() = default;
    CSignalGenerator(const CSignalGenerator&) = delete;
    CSignalGenerator& operator=(const CSignalGenerator&) = delete;
    ~CSignalGenerator() {
        for (int i = 0; i < kGeneratorChannels; ++i) {
            delete[] m_samples[i];
            delete[] m_retired[i];
        }
    }

    // Starts a fresh recording: new buffers for the shown channels, empty history, no zoom.
    void OnRun(TScope& scope) {
        m_tick = 0;
        m_fill = 0;
        for (int i = 0; i < kGeneratorChannels; ++i) {
            // The control still reads the old buffers until the first SetData: keep them so long.
            delete[] m_retired[i];
            m_retired[i] = m_samples[i];
            m_samples[i] =
                scope.m_channelVisible[i] ? new (std::nothrow) double[kSampleCapacity] : nullptr;
        }
        for (int i = 0; i < kGeneratorChannels; ++i) {
            scope.m_redoStacks[i].clear();  // their storage stays
            scope.m_undoStacks[i].clear();
        }
        scope.m_zoomEnabled = false;
        m_running = true;
    }

    void OnStop(TScope& scope) {
        m_running = false;
        scope.m_zoomEnabled = true;
    }

    // One tick: shrink to the number of points shown, generate, grow, count, feed.
    void OnTimer(TScope& scope) {
        if (!m_running) return;
        const std::uint32_t points = Points(scope);
        if (m_fill > points) {  // lowered since the last tick: keep the newest samples
            for (double* buffer : m_samples)
                if (buffer) std::copy(buffer + (m_fill - points), buffer + m_fill, buffer);
            m_fill = points;
        }
        for (unsigned i = 0; i < kGeneratorChannels; ++i)
            if (scope.m_channelVisible[i]) GenerateSample(i, points);
        if (m_fill < points) ++m_fill;
        ++m_tick;
        scope.SetData(m_tick, m_samples, m_fill);
        for (double*& retired : m_retired) {
            delete[] retired;
            retired = nullptr;
        }
    }

    // Stores the channel's sample for the current tick: appended while there is room below the
    // number of points shown, otherwise at the end after shifting out the oldest.
    void GenerateSample(unsigned channel, std::uint32_t points) {
        double* buffer = channel < kGeneratorChannels ? m_samples[channel] : nullptr;
        if (!buffer || points == 0) return;  // no buffer, or no room: nothing is written
        const double sample = Waveform(channel, m_tick);
        if (m_fill < points) {
            buffer[m_fill] = sample;
        } else {
            std::copy(buffer + 1, buffer + points, buffer);
            buffer[points - 1] = sample;
        }
    }

private:
    // The number of points shown, never more than a buffer holds (read as unsigned, so a
    // negative setting means the most).
    static std::uint32_t Points(TScope& scope) {
        return std::min(static_cast<std::uint32_t>(scope.GetLastPoints()), kSampleCapacity);
    }

    double* m_retired[kGeneratorChannels] = {};  // the previous recording's, until the first feed
};
