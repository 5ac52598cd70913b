// Automatic measurements of one channel's samples: amplitude statistics, frequency and duty
// cycle from crossings of the middle level, and rise and fall times between the two levels the
// signal dwells at. Window-free, a few passes over the samples, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

// What MeasureSamples finds. A quantity the samples do not define is NaN, never a guess.
struct COscilloscopeMeasurements {
    std::uint32_t m_count;  // samples measured (finite ones)
    double m_min, m_max, m_peakToPeak, m_mean, m_rms;
    double m_frequency, m_period;  // in Hz and s with a sample rate, per sample and samples without
    // 10 % to 90 % of the way between the two levels the signal dwells at
    double m_riseTime, m_fallTime;
    double m_dutyCycle;  // 0 to 1
};

// Measures count samples, oldest first, one a position; rate is in samples per second (0, or one
// that is negative or not finite: times in samples). Samples that are not finite are left out of
// the statistics and break the signal: no crossing or edge is measured across one.
//
// - m_min, m_max, m_mean, m_rms (the total RMS) over the finite samples; m_peakToPeak is
//   m_max - m_min, +Inf where that exceeds the range of a double.
// - The two levels: of a histogram of 1024 bins from min to max, in the upper half and in the
//   lower, the outermost window of 5 bins (about 0.5 % of the range) that holds at least 3/4 as
//   many samples as the fullest; the level is their mean. The signal dwells at it when that
//   window holds at least 4 samples and 2 % of them, and more than the next 80 bins (about 8 %
//   of the range) towards the middle. The noise-free plateaus (or within about +-0.2 % of the
//   range) of squares, pulses and of trapezoids whose plateaus last a sixth of an edge or more
//   are levels; sines (but some whose period is a whole number of samples, up to 17), triangles,
//   noise and flat lines have none.
// - The middle level: halfway between the two levels, or between min and max without them.
//   A crossing of it counts once the signal has gone from 5 % of the distance between those two
//   below it to 5 % above it, or back; its time is interpolated linearly where the middle level
//   was last crossed. m_period is the time between the first and last crossing of one direction
//   over the whole periods between them (the direction with more), summed over the stretches of
//   finite samples; m_dutyCycle the share of that time spent above the middle level.
// - m_riseTime (m_fallTime): the mean over complete rising (falling) edges of the time from
//   the crossing of 10 % (90 %) of the way from the lower level to the upper one, to that of
//   90 % (10 %); NaN without the two levels.
// Null samples, or none finite, give m_count 0 and every double NaN.
void MeasureSamples(const double* samples, std::size_t count, double rate,
                    COscilloscopeMeasurements& out) noexcept;
