// The short line of measurements a strip shows, and the numbers in it.
#pragma once

#include <string>

#include "scope/core/measurements.h"

// v with four significant digits, an SI prefix from pico to giga where unit is given and v is
// finite ("2.5 mV", "399.5 Hz"; "u" for micro, which every font has), and the unit; "--" for a
// value that is not finite. Without a unit, the number alone.
std::wstring FormatQuantity(double v, const std::wstring& unit);

// "pp 2 V  mean 0 V  rms 1 V  f 399.5 Hz  duty 30 %  rise 8 us": unit is the channel's; timed,
// times are in seconds and the frequency in hertz, otherwise in samples and per sample.
std::wstring MeasurementLine(const COscilloscopeMeasurements& m, const std::wstring& unit,
                             bool timed);
