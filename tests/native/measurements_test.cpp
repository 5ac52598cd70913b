// Measurements of signals whose answers are known: sines, squares, trapezoids and noise, with
// samples that are not finite, magnitudes near the ends of the doubles, and a sample rate.
#include "scope/core/measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

COscilloscopeMeasurements Measure(const std::vector<double>& samples, double rate = 0.0) {
    COscilloscopeMeasurements m;
    MeasureSamples(samples.data(), samples.size(), rate, m);
    return m;
}

// Position within a period, in [0, period), of sample i of a signal shifted by phase samples.
double InPeriod(std::size_t i, double period, double phase) {
    const double t = std::fmod(static_cast<double>(i) + phase, period);
    return t < 0 ? t + period : t;
}

std::vector<double> Sine(std::size_t n, double amplitude, double offset, double period,
                         double phase) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = offset + amplitude * std::sin(2 * kPi * (static_cast<double>(i) + phase) / period);
    return v;
}

std::vector<double> Square(std::size_t n, double period, double duty, double phase, double low,
                           double high) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = InPeriod(i, period, phase) < duty * period ? high : low;
    return v;
}

// A rise from low to high over rise samples, high for dwell, a fall over fall, low for the rest.
struct CTrapezoid {
    double period, rise, dwell, fall;
    double low, high;
};

std::vector<double> Trapezoid(std::size_t n, const CTrapezoid& s, double phase) {
    std::vector<double> v(n);
    const double d = s.high - s.low;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = InPeriod(i, s.period, phase);
        v[i] = t < s.rise                      ? s.low + d * t / s.rise
               : t < s.rise + s.dwell          ? s.high
               : t < s.rise + s.dwell + s.fall ? s.high - d * (t - s.rise - s.dwell) / s.fall
                                               : s.low;
    }
    return v;
}

void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// No period, duty cycle or edge.
void ExpectNoTiming(const COscilloscopeMeasurements& m) {
    EXPECT_TRUE(std::isnan(m.m_frequency));
    EXPECT_TRUE(std::isnan(m.m_period));
    EXPECT_TRUE(std::isnan(m.m_dutyCycle));
    EXPECT_TRUE(std::isnan(m.m_riseTime));
    EXPECT_TRUE(std::isnan(m.m_fallTime));
}

TEST(Measurements, SinesGiveRmsMeanAndFrequencyButNoEdges) {
    const struct {
        double amplitude, offset, period, phase;
        std::size_t periods;  // whole ones: period x periods is a whole number of samples
        double noise;         // of the amplitude, uniform
        const char* what;
    } cases[] = {
        {1.0, 0.0, 37.3, 0.0, 10, 0.0, "unit, starting on the middle"},
        {2.5, 1.0, 37.3, 11.2, 10, 0.0, "offset, starting anywhere"},
        {0.01, -3.0, 100.7, 50.0, 30, 0.0, "small on a large negative offset"},
        {400.0, 1e4, 1234.5, 300.0, 12, 0.0, "large, slow"},
        {1.0, 0.0, 12.5, 3.3, 40, 0.0, "few samples a period"},
        {3.0, 1e6, 250.25, 7.0, 20, 0.0, "on an offset far above the amplitude"},
        {1.0, 0.5, 100.7, 0.0, 30, 0.05, "noisy: the middle is crossed back and forth"},
    };
    std::mt19937 random(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = static_cast<std::size_t>(std::lround(c.period * c.periods));
        std::vector<double> v = Sine(n, c.amplitude, c.offset, c.period, c.phase);
        const double noise = c.noise * c.amplitude;
        std::uniform_real_distribution<double> spread(-noise, noise);
        for (double& x : v) x += spread(random);
        const COscilloscopeMeasurements m = Measure(v);
        EXPECT_EQ(m.m_count, n);
        EXPECT_GE(m.m_min, c.offset - (1 + c.noise) * c.amplitude);
        EXPECT_LE(m.m_max, c.offset + (1 + c.noise) * c.amplitude);
        EXPECT_GT(m.m_peakToPeak, 1.99 * c.amplitude);
        EXPECT_NEAR(m.m_mean, c.offset, 1e-3 * c.amplitude);
        ExpectRelative(
            m.m_rms,
            std::sqrt(c.offset * c.offset + c.amplitude * c.amplitude / 2 + noise * noise / 3),
            1e-3, "rms");
        ExpectRelative(m.m_frequency, 1 / c.period, 1e-3, "frequency");
        ExpectRelative(m.m_period, c.period, 1e-3, "period");
        EXPECT_NEAR(m.m_dutyCycle, 0.5, 0.005);
        // A sine gathers near its peaks but never dwells there.
        EXPECT_TRUE(std::isnan(m.m_riseTime));
        EXPECT_TRUE(std::isnan(m.m_fallTime));
    }
}

TEST(Measurements, SquaresGiveDutyCycleAndFrequency) {
    const struct {
        double duty, period, phase, low, high;
    } cases[] = {
        {0.5, 50.3, 0.0, 0.0, 1.0},   {0.1, 50.3, 13.0, -1.0, 1.0},    {0.25, 200.7, 0.4, 2.0, 7.0},
        {0.75, 99.9, 60.0, 0.0, 5.0}, {0.9, 40.1, 2.0, -5.0, -4.0},    {0.05, 333.3, 0.0, 0.0, 3.3},
        {0.95, 77.7, 30.0, 1.0, 1.5}, {0.5, 1000.1, 500.0, -1e3, 1e3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("duty " + std::to_string(c.duty) + ", period " + std::to_string(c.period));
        const auto n = static_cast<std::size_t>(c.period * 30);
        const COscilloscopeMeasurements m =
            Measure(Square(n, c.period, c.duty, c.phase, c.low, c.high));
        EXPECT_EQ(m.m_min, c.low);
        EXPECT_EQ(m.m_max, c.high);
        EXPECT_NEAR(m.m_dutyCycle, c.duty, 0.005);
        ExpectRelative(m.m_frequency, 1 / c.period, 1e-3, "frequency");
        ExpectRelative(m.m_period, c.period, 1e-3, "period");
        // A step within one sample: 10 % to 90 % of it, interpolated, is 0.8 of one.
        EXPECT_NEAR(m.m_riseTime, 0.8, 1e-9);
        EXPECT_NEAR(m.m_fallTime, 0.8, 1e-9);
    }
}

TEST(Measurements, TrapezoidsGiveRiseAndFallTimesBetweenTheirLevels) {
    const struct {
        CTrapezoid shape;
        double phase;
        double overshoot;  // of the span, added to the first sample of each level
        double noise;      // of the span, uniform about the plateaus
        // In samples. Interpolation is exact on an edge, but not across a corner within a sample
        // of 10 % or 90 %, and edge samples beside a plateau move its level a little.
        double tolerance;
        const char* what;
    } cases[] = {
        {{100.3, 10.0, 40.0, 20.0, 0.0, 1.0}, 0.0, 0.0, 0.0, 0.02, "edges of whole samples"},
        {{61.7, 7.3, 20.2, 12.1, -2.0, 3.0}, 5.5, 0.0, 0.0, 0.05, "edges of fractions"},
        {{400.9, 150.0, 30.0, 150.0, 10.0, 11.0},
         100.0,
         0.0,
         0.0,
         0.02,
         "short plateaus, long edges"},
        {{80.4, 3.2, 5.0, 3.7, 0.0, 1.0}, 1.0, 0.0, 0.0, 0.5, "steep edges, a pulse train"},
        {{100.3, 10.0, 40.0, 20.0, 0.0, 1.0},
         20.0,
         0.3,
         0.0,
         0.02,
         "overshoot: the levels are not min and max"},
        {{120.1, 16.6, 40.0, 8.8, -1.0, 1.0},
         9.0,
         0.0,
         0.001,
         0.05,
         "plateaus with a little noise"},
    };
    std::mt19937 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CTrapezoid& s = c.shape;
        const auto n = static_cast<std::size_t>(s.period * 20);
        std::vector<double> v = Trapezoid(n, s, c.phase);
        const double span = s.high - s.low;
        std::uniform_real_distribution<double> noise(-c.noise * span, c.noise * span);
        for (std::size_t i = 0; i < n; ++i) {
            if (v[i] == s.high || v[i] == s.low) v[i] += noise(random);
            const bool entersTop = v[i] == s.high && i > 0 && v[i - 1] < s.high;
            const bool entersBase = v[i] == s.low && i > 0 && v[i - 1] > s.low;
            if (entersTop) v[i] += c.overshoot * span;
            if (entersBase) v[i] -= c.overshoot * span;
        }
        const COscilloscopeMeasurements m = Measure(v);
        EXPECT_NEAR(m.m_riseTime, 0.8 * s.rise, c.tolerance);
        EXPECT_NEAR(m.m_fallTime, 0.8 * s.fall, c.tolerance);
        ExpectRelative(m.m_frequency, 1 / s.period, 1e-3, "frequency");
        // Above the middle from halfway up the rise to halfway down the fall.
        EXPECT_NEAR(m.m_dutyCycle, (s.rise / 2 + s.dwell + s.fall / 2) / s.period, 0.005);
    }
}

TEST(Measurements, TrianglesAndSawtoothsHaveAFrequencyButNoLevels) {
    const struct {
        CTrapezoid shape;
        const char* what;
    } cases[] = {
        {{50.5, 25.25, 0.0, 25.25, -1.0, 1.0}, "triangle"},
        {{333.3, 100.0, 0.0, 233.3, 0.0, 5.0}, "leaning triangle"},
        {{64.9, 63.9, 0.0, 1.0, 0.0, 1.0}, "sawtooth"},
        {{64.9, 1.0, 0.0, 63.9, 0.0, 1.0}, "falling sawtooth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COscilloscopeMeasurements m =
            Measure(Trapezoid(static_cast<std::size_t>(c.shape.period * 20), c.shape, 3.0));
        ExpectRelative(m.m_frequency, 1 / c.shape.period, 1e-3, "frequency");
        EXPECT_NEAR(m.m_dutyCycle, 0.5, 0.01);
        EXPECT_TRUE(std::isnan(m.m_riseTime));
        EXPECT_TRUE(std::isnan(m.m_fallTime));
    }
}

TEST(Measurements, NoiseHasTheStatisticsOfItsDistribution) {
    const std::size_t n = 200000;
    const struct {
        bool gaussian;
        double a, b;  // mean and deviation, or the bounds of a uniform distribution
    } cases[] = {{true, 0.0, 1.0}, {true, 3.0, 0.5}, {false, -1.0, 1.0}, {false, 10.0, 14.0}};
    std::mt19937_64 random(17);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gaussian ? "gaussian " : "uniform ") + std::to_string(c.a) +
                     ", " + std::to_string(c.b));
        std::vector<double> v(n);
        std::normal_distribution<double> gaussian(c.a, c.b);
        std::uniform_real_distribution<double> uniform(c.a, c.b);
        for (double& x : v) x = c.gaussian ? gaussian(random) : uniform(random);
        const double mean = c.gaussian ? c.a : (c.a + c.b) / 2;
        const double var = c.gaussian ? c.b * c.b : (c.b - c.a) * (c.b - c.a) / 12;
        // The mean of squares varies by sqrt(Var(x^2) / n): Var(x^2) = E[x^4] - E[x^2]^2, for a
        // Gaussian 2 var^2 + 4 mean^2 var; the uniform's is below that of a Gaussian of its
        // variance, so the same bound holds.
        const double square = mean * mean + var;
        const double squareDeviation = std::sqrt((2 * var * var + 4 * mean * mean * var) / n);
        const COscilloscopeMeasurements m = Measure(v);
        EXPECT_NEAR(m.m_mean, mean, 5 * std::sqrt(var / n));
        EXPECT_NEAR(m.m_rms * m.m_rms, square, 5 * squareDeviation);
        if (!c.gaussian) {
            EXPECT_GE(m.m_min, c.a);
            EXPECT_LT(m.m_max, c.b);
        }
        EXPECT_TRUE(std::isnan(m.m_riseTime));
        EXPECT_TRUE(std::isnan(m.m_fallTime));
    }
    // Nor do short records, whose few extremes may lie close together by chance.
    std::normal_distribution<double> gaussian(0.0, 1.0);
    for (const std::size_t length : {10u, 20u, 30u, 50u}) {
        int withLevels = 0;
        for (int record = 0; record < 200; ++record) {
            std::vector<double> v(length);
            for (double& x : v) x = gaussian(random);
            withLevels += !std::isnan(Measure(v).m_riseTime);
        }
        EXPECT_EQ(withLevels, 0) << length << " samples";
    }
}

// 2^24 samples of 1 + k 2^-40: a plain running sum drops the 2^-40s once it passes 2^13.
TEST(Measurements, SumsStayExactOverSixteenMillionSamples) {
    const std::size_t n = std::size_t{1} << 24;
    const double e = std::ldexp(1.0, -40);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = 1.0 + static_cast<double>(i % 4) * e;
    const COscilloscopeMeasurements m = Measure(v);
    EXPECT_EQ(m.m_count, n);
    EXPECT_NEAR(m.m_mean, 1.0 + 1.5 * e, 1e-15);
    // sqrt(1 + 3e + 3.5e^2), whose e^2 terms are far below a double's resolution at 1.
    EXPECT_NEAR(m.m_rms, 1.0 + 1.5 * e, 1e-15);
}

TEST(Measurements, MagnitudesNearTheEndsOfTheDoubles) {
    const struct {
        double amplitude;
        const char* what;
    } cases[] = {
        {1e300, "squares overflow"},
        {-1e-300, "squares vanish"},
        {1e-320, "subnormal"},
        {1.7e308, "near the largest double"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COscilloscopeMeasurements m = Measure(Sine(373, c.amplitude, 0.0, 37.3, 0.0));
        const double a = std::fabs(c.amplitude);
        // Subnormal samples keep few digits.
        const double tolerance = a < 1e-300 ? 1e-3 : 1e-9;
        ExpectRelative(m.m_rms, a / std::sqrt(2.0), tolerance, "rms");
        EXPECT_NEAR(m.m_mean, 0.0, a * tolerance);
        ExpectRelative(m.m_frequency, 1 / 37.3, 1e-3, "frequency");
        EXPECT_TRUE(std::isnan(m.m_riseTime));
    }
    // A square between the two ends: its levels and edges are found in spite of a range that
    // overflows, whose peak-to-peak is infinite.
    const double big = std::numeric_limits<double>::max();
    const COscilloscopeMeasurements m = Measure(Square(1000, 100.0, 0.5, 0.0, -big, big));
    EXPECT_EQ(m.m_peakToPeak, kInf);
    EXPECT_DOUBLE_EQ(m.m_rms, big);
    EXPECT_EQ(m.m_mean, 0.0);
    EXPECT_NEAR(m.m_period, 100.0, 1e-9);
    EXPECT_NEAR(m.m_riseTime, 0.8, 1e-9);
}

// Reference statistics of the finite samples, in long double.
struct CReference {
    std::uint32_t count = 0;
    double mean = 0, rms = 0, min = kInf, max = -kInf;
};

CReference ReferenceOf(const std::vector<double>& v) {
    long double sum = 0, squares = 0;
    CReference r;
    for (const double x : v) {
        if (!std::isfinite(x)) continue;
        ++r.count;
        sum += x;
        squares += static_cast<long double>(x) * x;
        r.min = std::fmin(r.min, x);
        r.max = std::fmax(r.max, x);
    }
    r.mean = static_cast<double>(sum / r.count);
    r.rms = static_cast<double>(std::sqrt(squares / r.count));
    return r;
}

TEST(Measurements, SamplesThatAreNotFiniteAreLeftOutAndBreakTheSignal) {
    // A sine with NaN and infinities scattered in it: the statistics are those of the finite
    // samples, and the stretches between hold enough whole periods for the frequency.
    std::vector<double> sine = Sine(3730, 2.0, 0.5, 37.3, 0.0);
    for (std::size_t i = 0; i < sine.size(); i += 331) sine[i] = kNaN;
    sine[100] = kInf;
    sine[2000] = -kInf;
    sine[2001] = kNaN;
    const CReference r = ReferenceOf(sine);
    COscilloscopeMeasurements m = Measure(sine);
    EXPECT_EQ(m.m_count, r.count);
    EXPECT_EQ(m.m_min, r.min);
    EXPECT_EQ(m.m_max, r.max);
    EXPECT_NEAR(m.m_mean, r.mean, 1e-14);
    EXPECT_NEAR(m.m_rms, r.rms, 1e-14);
    ExpectRelative(m.m_frequency, 1 / 37.3, 1e-3, "frequency");
    EXPECT_NEAR(m.m_dutyCycle, 0.5, 0.005);

    // A square with a NaN on each of its steps: no crossing or edge lies between finite
    // neighbours, so there is none, though the levels are plain.
    std::vector<double> square = Square(1000, 100.0, 0.5, 0.0, 0.0, 1.0);
    EXPECT_EQ(Measure(square).m_period, 100.0);
    for (std::size_t i = 0; i < square.size(); i += 50) square[i] = kNaN;
    m = Measure(square);
    EXPECT_EQ(m.m_count, 980u);
    EXPECT_EQ(m.m_mean, 0.5);
    ExpectNoTiming(m);

    // Nothing finite is nothing measured.
    m = Measure({kNaN, kInf, -kInf, kNaN});
    EXPECT_EQ(m.m_count, 0u);
    EXPECT_TRUE(std::isnan(m.m_min) && std::isnan(m.m_max) && std::isnan(m.m_mean) &&
                std::isnan(m.m_rms) && std::isnan(m.m_peakToPeak));
    ExpectNoTiming(m);
}

TEST(Measurements, FlatLinesAndFewSamplesHaveNoTiming) {
    const struct {
        std::vector<double> samples;
        std::uint32_t count;
        double value;  // NaN: none measured
        const char* what;
    } cases[] = {
        {{}, 0, kNaN, "none"},
        {{4.5}, 1, 4.5, "one"},
        {{kNaN, -2.0, kInf}, 1, -2.0, "one finite"},
        {std::vector<double>(5000, 3.25), 5000, 3.25, "flat"},
        {{-0.0, 0.0, -0.0, 0.0}, 4, 0.0, "zeros of both signs"},
        {{7, 7, kNaN, 7, -kInf, 7}, 4, 7.0, "flat between samples that are not finite"},
        {std::vector<double>(10, -1e-310), 10, -1e-310, "flat and subnormal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COscilloscopeMeasurements m = Measure(c.samples);
        EXPECT_EQ(m.m_count, c.count);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(m.m_min) && std::isnan(m.m_max) && std::isnan(m.m_mean) &&
                        std::isnan(m.m_rms) && std::isnan(m.m_peakToPeak));
        } else {
            EXPECT_EQ(m.m_min, c.value);
            EXPECT_EQ(m.m_max, c.value);
            EXPECT_EQ(m.m_mean, c.value);
            EXPECT_DOUBLE_EQ(m.m_rms, std::fabs(c.value));
            EXPECT_EQ(m.m_peakToPeak, 0.0);
        }
        ExpectNoTiming(m);
    }
    // No samples at all, whatever the count says.
    COscilloscopeMeasurements m;
    MeasureSamples(nullptr, 100, 1000.0, m);
    EXPECT_EQ(m.m_count, 0u);
    EXPECT_TRUE(std::isnan(m.m_mean));
    ExpectNoTiming(m);
}

TEST(Measurements, PeriodsAreWholeOnes) {
    const struct {
        std::vector<double> samples;
        double period, duty;  // NaN: less than one whole period
        double rise, fall;    // NaN: no complete edge or no levels
        const char* what;
    } cases[] = {
        {Sine(30, 1.0, 0.0, 37.3, 0.0), kNaN, kNaN, kNaN, kNaN, "most of a sine's period"},
        {Sine(56, 1.0, 0.0, 37.3, 0.0), kNaN, kNaN, kNaN, kNaN,
         "one and a half periods of a sine from the middle: no two crossings of a direction"},
        {Square(45, 40.0, 0.5, 30.0, 0.0, 1.0), kNaN, kNaN, 0.8, 0.8,
         "a pulse: one complete edge each way, no period"},
        {Square(61, 40.0, 0.5, 30.0, 0.0, 1.0), 40.0, 0.5, 0.8, 0.8,
         "low, high, low, high: one period from rise to rise"},
        {Square(65, 40.0, 0.25, 5.0, 0.0, 1.0), 40.0, 0.25, 0.8, 0.8,
         "high, low, high, low: one period from fall to fall"},
        {Trapezoid(65, {50.0, 20.0, 10.0, 10.0, 0.0, 1.0}, 40.0), kNaN, kNaN, 16.0, 8.0,
         "a trapezoid's edges within less than a period, and a rise cut short"},
        {Trapezoid(55, {50.0, 20.0, 10.0, 10.0, 0.0, 1.0}, 12.0), kNaN, kNaN, kNaN, 8.0,
         "starting halfway up a rise: that edge is not complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COscilloscopeMeasurements m = Measure(c.samples);
        const auto expect = [](double actual, double expected, double tolerance, const char* what) {
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(actual)) << what << " " << actual;
            else
                EXPECT_NEAR(actual, expected, tolerance) << what;
        };
        expect(m.m_period, c.period, 1e-9, "period");
        expect(m.m_frequency, 1 / c.period, 1e-9, "frequency");
        expect(m.m_dutyCycle, c.duty, 1e-9, "duty");
        expect(m.m_riseTime, c.rise, 1e-9, "rise");
        expect(m.m_fallTime, c.fall, 1e-9, "fall");
    }
}

TEST(Measurements, ARateGivesSecondsAndHertz) {
    const std::vector<double> v = Trapezoid(2000, {100.3, 10.0, 40.0, 20.0, 0.0, 1.0}, 0.0);
    const COscilloscopeMeasurements samples = Measure(v, 0.0);
    const COscilloscopeMeasurements seconds = Measure(v, 1000.0);
    EXPECT_DOUBLE_EQ(seconds.m_frequency, samples.m_frequency * 1000);
    EXPECT_DOUBLE_EQ(seconds.m_period, samples.m_period / 1000);
    EXPECT_DOUBLE_EQ(seconds.m_riseTime, samples.m_riseTime / 1000);
    EXPECT_DOUBLE_EQ(seconds.m_fallTime, samples.m_fallTime / 1000);
    EXPECT_EQ(seconds.m_dutyCycle, samples.m_dutyCycle);
    EXPECT_EQ(seconds.m_mean, samples.m_mean);
    EXPECT_EQ(seconds.m_rms, samples.m_rms);
    EXPECT_NEAR(seconds.m_period, 0.1003, 1e-6);
    // A rate that is no rate gives samples.
    for (const double rate : {-1000.0, kNaN, kInf, -kInf}) {
        const COscilloscopeMeasurements m = Measure(v, rate);
        EXPECT_EQ(m.m_frequency, samples.m_frequency) << rate;
        EXPECT_EQ(m.m_period, samples.m_period) << rate;
        EXPECT_EQ(m.m_riseTime, samples.m_riseTime) << rate;
        EXPECT_EQ(m.m_fallTime, samples.m_fallTime) << rate;
    }
}

}  // namespace
