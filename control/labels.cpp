// Time on the time axes and the channels' names.
#include <cmath>
#include <initializer_list>

#include "framework/gdi.h"
#include "scope/oscilloscope.h"

namespace {

constexpr int kNameLeft = 3;  // the name's offset from the strip's corner, clear of its edge
constexpr int kNameTop = 1;

}  // namespace

// Both values are checked before anything is stored, so a refused call leaves the axes and strips
// as they were. Zero passes as a rate; negative, infinite and NaN values do not.
bool COscilloscope::SetSampleRate(double hz, double t0) {
    if (!std::isfinite(hz) || !std::isfinite(t0) || hz < 0.0) return false;
    // An axis repaints only when SetTimeMapping returns true and it has a window, since
    // invalidating a null window would reach every window.
    for (COscilloscopeAxis* axis : {&m_topAxis, &m_bottomAxis})
        if (axis->SetTimeMapping(hz, t0) && axis->m_hWnd) axis->Invalidate(FALSE);
    for (COscilloscopeChannel& channel : m_channels) {
        channel.m_sampleRate = hz;
        channel.m_timeOrigin = t0;
        if (channel.m_hWnd) channel.Invalidate(FALSE);
    }
    return true;
}

double COscilloscope::GetSampleRate() const {
    // SetSampleRate gives both time axes the same rate, so asking one of them is enough.
    return m_bottomAxis.m_sampleRate;
}

bool COscilloscope::SetChannelName(int channel, const wchar_t* name, const wchar_t* unit) {
    if (channel < 0 || channel >= kChannelCount) return false;
    COscilloscopeChannel& strip = m_channels[channel];
    strip.SetName(name, unit);
    if (strip.m_hWnd) strip.Invalidate(FALSE);
    return true;
}

// "Volts" with "V" gives "Volts [V]", a unit alone gives "[V]", and neither gives an empty text,
// for which DrawName draws nothing. Null and empty strings count alike.
void COscilloscopeChannel::SetName(const wchar_t* name, const wchar_t* unit) {
    const bool hasName = name && *name, hasUnit = unit && *unit;
    std::wstring text = hasName ? name : L"";
    if (hasUnit) text += (hasName ? L" [" : L"[") + std::wstring(unit) + L"]";
    // The text is built aside and swapped in last, so an allocation that throws leaves the old
    // name whole.
    m_name.swap(text);
    if (!m_name.empty() && !m_nameFont) {
        // The kind of font the axes label with.
        LOGFONT font = {};
        // A positive height asks for the cell height; a negative one would mean the character
        // height.
        font.lfHeight = 12;
        lstrcpyn(font.lfFaceName, L"Arial", LF_FACESIZE);
        m_nameFontOwner.Adopt(::CreateFontIndirect(&font));
    }
}

void COscilloscopeChannel::DrawName(HDC dc) {
    if (m_name.empty()) return;
    CSelection selectedFont(dc, m_nameFont);
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF color = ::SetTextColor(dc, m_lineColor);
    // TA_NOUPDATECP makes the text start at the coordinates passed, not at the DC's current
    // position.
    const UINT align = ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ::ExtTextOut(dc, kNameLeft, kNameTop, 0, nullptr, m_name.c_str(),
                 static_cast<UINT>(m_name.size()), nullptr);
    ::SetTextAlign(dc, align);
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, mode);
}
