// The short line of measurements a strip shows, and the numbers in it.
#pragma once

#include <string>

#include "scope/core/measurements.h"

// v with four significant digits, an SI prefix from pico to giga where unit is given and v is
// finite ("2.5 mV", "399.5 Hz"; "u" for micro, which every font has), and the unit; "--" for a
// value that is not finite. Without a unit, the number alone.
std::wstring FormatQuantity(double v, const std::wstring& unit);

// "pp 2 V  mean 0 V  rms 1 V  f 399.5 Hz  duty 30 %": unit is the channel's; timed, the
// frequency is in hertz, otherwise per sample. Short enough for a strip of 300 pixels; the
// times of the edges are for the host to read.
std::wstring MeasurementLine(const COscilloscopeMeasurements& m, const std::wstring& unit,
                             bool timed);
