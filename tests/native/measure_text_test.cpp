/*
 * Checks the text made from measured values, both single quantities and the whole line.
 * FormatQuantity scales a value by a prefix if it has a unit, keeps four significant digits and
 * writes dashes for a value that is not finite. MeasurementLine joins such texts, and its last
 * argument chooses between hertz and cycles per sample.
 */
#include "scope/core/measure_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(MeasureText, QuantitiesTakeAPrefixOnlyWithAUnit) {
    const struct {
        double v;
        const wchar_t* unit;
        const wchar_t* text;
    } cases[] = {
        {399.52, L"Hz", L"399.5 Hz"},
        {1234.5, L"Hz", L"1.234 kHz"},  // four significant digits
        {999.99, L"V", L"1 kV"},        // rounds up into the next prefix
        {0.0025, L"V", L"2.5 mV"},
        {-0.0025, L"V", L"-2.5 mV"},
        {8e-6, L"s", L"8 us"},  // "u": every font has it
        {0.0, L"V", L"0 V"},
        {1e-20, L"s", L"1e-08 ps"},   // below pico: the smallest prefix
        {3e15, L"Hz", L"3e+06 GHz"},  // above giga: the largest
        {42.125, L"", L"42.12"},      // no unit, no prefix
        {1e300, L"", L"1e+300"},
        {kNan, L"V", L"--"},
        {INFINITY, L"V", L"--"},
        {-INFINITY, L"", L"--"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatQuantity(c.v, c.unit), c.text) << c.v;
}

TEST(MeasureText, TheLineSaysWhatIsNotDefined) {
    // Fields that are not set below stay zero.
    COscilloscopeMeasurements m = {};
    m.m_count = 100;
    m.m_peakToPeak = 2.0;
    m.m_mean = 0.0;
    m.m_rms = 1.0;
    m.m_frequency = 399.52;
    m.m_dutyCycle = 0.3;
    EXPECT_EQ(MeasurementLine(m, L"V", true), L"pp 2 V  mean 0 V  rms 1 V  f 399.5 Hz  duty 30 %");
    // Per sample the frequency takes no prefix, small as it is: 0.0039952 is only rounded to four
    // digits.
    m.m_frequency = 0.0039952;
    EXPECT_EQ(MeasurementLine(m, L"", false), L"pp 2  mean 0  rms 1  f 0.003995/sample  duty 30 %");
    m.m_frequency = m.m_dutyCycle = kNan;
    EXPECT_EQ(MeasurementLine(m, L"V", true), L"pp 2 V  mean 0 V  rms 1 V  f --  duty --");
    // The count is still 100, so the dashes come from the NaNs alone.
    m.m_peakToPeak = m.m_mean = m.m_rms = kNan;  // no finite sample
    EXPECT_EQ(MeasurementLine(m, L"", false), L"pp --  mean --  rms --  f --  duty --");
}

}  // namespace
