#include "scope/core/readout.h"

#include <cmath>
#include <cwchar>

namespace {

std::wstring Number(double v) {
    if (std::isnan(v)) return L"nan";
    if (std::isinf(v)) return v < 0 ? L"-inf" : L"inf";
    wchar_t text[32];
    std::swprintf(text, 32, L"%.6g", v);
    return text;
}

}  // namespace

std::int64_t NearestSample(const COscilloscopeChannelModel& channel, int x) {
    if (!channel.m_values || channel.m_count < 1 || channel.m_xScale == 0 ||
        !std::isfinite(channel.m_xScale) || !std::isfinite(channel.m_xMin))
        return -1;
    // Pixel column x holds the positions from x / scale to (x + 1) / scale past xMin; a negative
    // scale is a view from right to left, and the same centre.
    const double position = channel.m_xMin + (x + 0.5) / channel.m_xScale;
    const double offset = std::floor(position - channel.m_firstIndex + 0.5);
    const double last = static_cast<double>(channel.m_count - 1);
    if (!(offset > 0)) return 0;  // NaN too
    return offset >= last ? static_cast<std::int64_t>(last) : static_cast<std::int64_t>(offset);
}

std::wstring ReadoutLine(int channel, double value, std::uint64_t position, double rate,
                         double t0) {
    std::wstring line = L"ch" + std::to_wstring(channel + 1) + L" " + Number(value) + L" @ ";
    if (rate > 0 && std::isfinite(rate))
        return line + Number(t0 + static_cast<double>(position) / rate) + L" s";
    return line + std::to_wstring(position);
}
