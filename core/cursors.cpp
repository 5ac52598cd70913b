#include "scope/core/cursors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <limits>

#include "scope/core/scale.h"

namespace {

constexpr wchar_t kMissing[] = L"--";

bool UsableView(const COscilloscopeChannelModel& channel) {
    return std::isfinite(channel.m_xMin) && std::isfinite(channel.m_xScale) &&
           channel.m_xScale != 0;
}

std::wstring Widened(const char* narrow, int length) {
    std::wstring text;
    for (int i = 0; i < length; ++i)
        text += static_cast<wchar_t>(static_cast<unsigned char>(narrow[i]));
    return text;
}

std::wstring Printed(const char* format, double v) {
    char narrow[48];
    const int n = std::snprintf(narrow, sizeof narrow, format, v);
    return Widened(narrow, n < 0 ? 0 : n < static_cast<int>(sizeof narrow) ? n : sizeof narrow - 1);
}

// Six significant digits; no "-0".
std::wstring Value(double v) {
    if (!std::isfinite(v)) return kMissing;
    return Printed("%.6g", v == 0 ? 0.0 : v);
}

// A sample position to three decimals, the zeros after the last digit dropped: the positions a
// drag gives between samples read as they are, and whole ones without a fraction.
std::wstring Position(double x) {
    if (!std::isfinite(x)) return kMissing;
    if (std::fabs(x) >= 1e15) return Value(x);  // beyond the digits a double holds
    std::wstring text = Printed("%.3f", x);
    while (text.back() == L'0') text.pop_back();
    if (text.back() == L'.') text.pop_back();
    return text == L"-0" ? L"0" : text;
}

// Six significant digits in the SI prefix, pico to giga, that puts the number between 1 and 1000:
// "500 ms", "1.5 s", "40 Hz", "2.5 kHz".
std::wstring Prefixed(double v, const wchar_t* unit, bool micro) {
    if (!std::isfinite(v)) return kMissing;
    if (v == 0) return std::wstring(L"0 ") + unit;
    const double magnitude = std::fabs(v);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude) / 3)) * 3;
    // log10 may be a unit in the last place off at a power of ten.
    if (magnitude / std::pow(10.0, exponent) >= 1000) exponent += 3;
    if (magnitude / std::pow(10.0, exponent) < 1) exponent -= 3;
    exponent = std::clamp(exponent, -12, 9);
    std::wstring number = Value(v / std::pow(10.0, exponent));
    // Six digits may round up to the next prefix: 999.9999 ms reads "1 s".
    if (exponent < 9 && std::fabs(std::wcstod(number.c_str(), nullptr)) >= 1000) {
        exponent += 3;
        number = Value(v / std::pow(10.0, exponent));
    }
    static const wchar_t* const prefixes[] = {L"p", L"n", L"u", L"m", L"", L"k", L"M", L"G"};
    const wchar_t* prefix = exponent == -6 && micro ? L"\u00B5" : prefixes[(exponent + 12) / 3];
    return number + L" " + prefix + unit;
}

}  // namespace

bool CursorColumn(const COscilloscopeChannelModel& channel, int width, double position,
                  int& column) {
    if (!std::isfinite(position) || !UsableView(channel)) return false;
    const int x = ValueToPixel(position, channel.m_xMin, channel.m_xScale, true, 0);
    if (x < 0 || x >= width) return false;
    column = x;
    return true;
}

int GrabbedCursor(int x, const bool (&shown)[2], const int (&columns)[2], int grip) {
    int grabbed = -1;
    long long nearest = static_cast<long long>(grip) + 1;
    for (int k = 0; k < 2; ++k) {
        if (!shown[k]) continue;
        const long long distance = std::llabs(static_cast<long long>(x) - columns[k]);
        if (distance < nearest) {
            grabbed = k;
            nearest = distance;
        }
    }
    return grabbed;
}

double CursorPositionAt(const COscilloscopeChannelModel& channel, int x) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!UsableView(channel)) return kNaN;
    const double centre = channel.m_xMin + (x + 0.5) / channel.m_xScale;
    if (!std::isfinite(centre)) return kNaN;
    const double sample = std::floor(centre + 0.5);
    return ValueToPixel(sample, channel.m_xMin, channel.m_xScale, true, 0) == x ? sample : centre;
}

bool CursorValueAt(const COscilloscopeChannelModel& channel, double position, double& value) {
    if (!channel.m_values || channel.m_count == 0 || !std::isfinite(position)) return false;
    const double offset = position - static_cast<double>(channel.m_firstIndex);
    if (!(offset >= 0) || offset > static_cast<double>(channel.m_count - 1)) return false;
    const double below = std::floor(offset);
    const std::uint32_t i = static_cast<std::uint32_t>(below);
    const double fraction = offset - below;
    const double a = channel.m_values[i];
    // On a sample its neighbours play no part.
    if (fraction == 0) {
        if (!std::isfinite(a)) return false;
        value = a;
        return true;
    }
    const double b = channel.m_values[i + 1];  // there: offset lies below m_count - 1
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    // Samples of opposite signs near the largest double are weighed in parts, which cannot
    // overflow; otherwise the nearer sample plus the fraction of the step.
    const double step = b - a;
    const double v = std::isfinite(step) ? a + step * fraction : a * (1 - fraction) + b * fraction;
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

std::wstring CursorBoxText(double x1, double x2, const CTimeMapping& time, const CCursorRow* rows,
                           int count, CCursorSigns signs) {
    const std::wstring delta = signs.m_delta ? L"\u0394" : L"d";
    std::wstring text = L"\tt1\tt2\t" + delta + L"t\t1/" + delta + L"t\n";
    const double span = x2 - x1;
    const double rate = time.m_rate;
    // No inverse of an empty span, nor of one too wide for a double.
    const bool invertible = span != 0 && std::isfinite(span);
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (rate > 0 && std::isfinite(rate)) {
        // The span from the positions, not from the two times: t0 would take its digits.
        text += L"\t" + Prefixed(time.m_origin + x1 / rate, L"s", signs.m_micro) + L"\t" +
                Prefixed(time.m_origin + x2 / rate, L"s", signs.m_micro) + L"\t" +
                Prefixed(span / rate, L"s", signs.m_micro) + L"\t" +
                Prefixed(invertible ? rate / span : kNaN, L"Hz", signs.m_micro);
    } else {
        text += L"\t" + Position(x1) + L"\t" + Position(x2) + L"\t" + Position(span) + L"\t" +
                Value(invertible ? 1 / span : kNaN);
    }
    for (int i = 0; i < count; ++i) {
        const CCursorRow& row = rows[i];
        const bool both = row.m_known[0] && row.m_known[1];
        text += L"\n" + row.m_label;
        for (int k = 0; k < 2; ++k)
            text += L"\t" + (row.m_known[k] ? Value(row.m_values[k]) : std::wstring(kMissing));
        text += L"\t" + (both ? Value(row.m_values[1] - row.m_values[0]) : std::wstring(kMissing));
    }
    return text;
}
