/*
 * Formats measured values as text with four significant digits, scaled by a metric prefix if there
 * is a unit. MeasurementLine joins several such values into one line, in which a value that is not
 * finite shows as two dashes.
 */
#include "scope/core/measure_text.h"

#include <cmath>
#include <cstdio>

std::wstring FormatQuantity(double v, const std::wstring& unit) {
    if (!std::isfinite(v)) return L"--";
    static const wchar_t* const prefixes[] = {L"p", L"n", L"u", L"m", L"", L"k", L"M", L"G"};
    // Zero skips the search, which would otherwise end at the smallest prefix. The factor 1 - 5e-5
    // allows for rounding to four digits: 999.96 V becomes 1 kV, not 1000 V.
    int exponent = 0;  // of a thousand
    if (!unit.empty() && v != 0.0) {
        const double magnitude = std::fabs(v);
        while (exponent < 3 && magnitude >= std::pow(1000.0, exponent + 1) * (1 - 5e-5)) ++exponent;
        while (exponent > -4 && magnitude < std::pow(1000.0, exponent) * (1 - 5e-5)) --exponent;
    }
    wchar_t number[32];
    std::swprintf(number, 32, L"%.4g", v / std::pow(1000.0, exponent));
    std::wstring text = number;
    if (!unit.empty()) text += L" " + std::wstring(prefixes[exponent + 4]) + unit;
    return text;
}

std::wstring MeasurementLine(const COscilloscopeMeasurements& m, const std::wstring& unit,
                             bool timed) {
    const std::wstring frequency = timed ? L"Hz" : L"";
    std::wstring line = L"pp " + FormatQuantity(m.m_peakToPeak, unit);
    line += L"  mean " + FormatQuantity(m.m_mean, unit);
    line += L"  rms " + FormatQuantity(m.m_rms, unit);
    line += L"  f " + FormatQuantity(m.m_frequency, frequency);
    if (!timed && std::isfinite(m.m_frequency)) line += L"/sample";
    // Tested here as well, so that no percent sign follows the dashes.
    line += L"  duty " + (std::isfinite(m.m_dutyCycle)
                              ? FormatQuantity(100 * m.m_dutyCycle, L"") + L" %"
                              : std::wstring(L"--"));
    return line;
}
