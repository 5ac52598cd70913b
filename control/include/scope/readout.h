// The cursor readout of the control: a vertical line inverted across every shown strip at the
// mouse's X, and a small popup window beside the mouse with each shown channel's sample nearest
// to that X. The popup is a window of its own so that showing, moving and hiding the values never
// repaints a strip.
#pragma once

#include <cstdint>
#include <string>

#include "scope/channel.h"

class COscilloscope;

// The window class of the readout's popup; its window text is the text it shows.
constexpr const wchar_t* kCursorReadoutClass = L"WTL_OscilloscopeReadout";

// The index (from 0, into the channel's m_values) of the sample nearest to the centre of pixel
// column x, clamped to the samples the channel has; -1 for a channel without samples or without
// a usable scale.
std::int64_t NearestSample(const COscilloscopeChannelModel& channel, int x);

// One line of the readout: "ch<number> <value> @ <index>", or "@ <seconds> s" with a sample
// rate above 0. A value that is not finite shows as "nan", "inf" or "-inf".
std::wstring ReadoutLine(int channel, double value, std::uint64_t position, double rate,
                         double t0 = 0.0);

class CCursorReadout : public IChannelCursor {
public:
    explicit CCursorReadout(COscilloscope& scope) : m_scope(scope) {}
    virtual ~CCursorReadout();
    CCursorReadout(const CCursorReadout&) = delete;
    CCursorReadout& operator=(const CCursorReadout&) = delete;

    // Off takes the line and the popup away and tells the channels no more.
    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    // Takes the line off every strip and hides the popup; the next move shows them again.
    void Hide();
    // Hide, and the popup window destroyed.
    void Release();

    void OnCursorMove(COscilloscopeChannel& channel, POINT at) override;
    void OnCursorLeave(COscilloscopeChannel& channel) override;
    void OnDragStart(COscilloscopeChannel& channel) override;

private:
    bool EnsurePopup();
    void ShowPopup(const std::wstring& text, POINT screen);

    COscilloscope& m_scope;
    bool m_on = false;
    HWND m_popup = nullptr;  // created at the first move, destroyed by Release
    HWND m_hover = nullptr;  // the strip whose leaving is tracked
};
