// The cursor readout.
#include "scope/readout.h"

#include <cstdint>
#include <string>

#include "scope/core/readout.h"
#include "scope/oscilloscope.h"

namespace {

// IsWindowVisible also fails while a parent is hidden, which the scope's own flag does not tell.
// On true, client holds a non-empty area; on false it may never have been filled.
bool IsShown(const COscilloscope& scope, int i, RECT& client) {
    const COscilloscopeChannel& channel = scope.m_channels[i];
    return scope.m_channelVisible[i] && channel.m_hWnd && ::IsWindowVisible(channel) &&
           channel.GetClientRect(&client) && client.right > 0 && client.bottom > 0;
}

}  // namespace

// Clears the pointers the channels hold to this object, so the scope's channels must still exist
// here.
CCursorReadout::~CCursorReadout() {
    SetOn(false);
}

void CCursorReadout::SetOn(bool on) {
    if (!on) Release();
    m_on = on;
    for (COscilloscopeChannel& channel : m_scope.m_channels) channel.m_cursor = on ? this : nullptr;
}

// Forgetting the hovered window makes Refresh do nothing until the next move, and makes that move
// ask for leave tracking again.
void CCursorReadout::Hide() {
    for (COscilloscopeChannel& channel : m_scope.m_channels)
        if (channel.m_hWnd && channel.IsCursorLineShown()) channel.InvertCursorLine(0);
    m_popup.Hide();
    m_hover = nullptr;
}

void CCursorReadout::Release() {
    Hide();
    if (m_popup.m_hWnd) m_popup.DestroyWindow();
}

void CCursorReadout::OnCursorMove(COscilloscopeChannel& hovered, POINT at) {
    if (!m_on || !hovered.m_hWnd) return;
    // A leave request is used up by one WM_MOUSELEAVE, so it is made once for each window entered,
    // not on each move.
    if (m_hover != hovered.m_hWnd) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hovered.m_hWnd, 0};
        ::TrackMouseEvent(&track);
        m_hover = hovered.m_hWnd;
    }
    POINT screen = at;
    ::ClientToScreen(hovered, &screen);
    // Kept in screen coordinates, so Refresh can repeat the lookup under a resting mouse when the
    // samples change.
    m_at = screen;
    ShowAt(screen, true);
}

void CCursorReadout::Refresh() {
    // Only while it shows: a hidden readout waits for the mouse.
    if (m_on && m_hover && ::IsWindow(m_hover)) ShowAt(m_at, false);
}

// Only the horizontal position is tested, so one mouse position draws a line and adds a value in
// each shown channel that spans it, not just the hovered one.
void CCursorReadout::ShowAt(POINT screen, bool moved) {
    const double rate = m_scope.GetSampleRate(), t0 = m_scope.GetTimeOrigin();
    std::wstring text;
    for (int i = 0; i < kChannelCount; ++i) {
        COscilloscopeChannel& channel = m_scope.m_channels[i];
        RECT client = {};
        const bool shown = IsShown(m_scope, i, client);
        POINT local = screen;
        if (shown) ::ScreenToClient(channel, &local);
        const bool inside = shown && local.x >= 0 && local.x < client.right;
        // Unchanged lines stay: inverting them twice would only flicker.
        if (channel.IsCursorLineShown() && (!inside || channel.GetCursorLineX() != local.x))
            channel.InvertCursorLine(0);
        if (inside && !channel.IsCursorLineShown()) channel.InvertCursorLine(local.x);
        if (!inside) continue;
        // A negative result leaves the channel's line drawn but adds no text. Otherwise the
        // position in m_values is offset by m_firstIndex: 24 with a first index of 1000 is sample
        // 1024.
        const std::int64_t nearest = NearestSample(channel, local.x);
        if (nearest < 0) continue;
        if (!text.empty()) text += L"\n";
        text += ReadoutLine(
            i, channel.m_values[nearest],
            std::uint64_t{channel.m_firstIndex} + static_cast<std::uint64_t>(nearest), rate, t0);
    }
    // A refresh with unchanged text leaves a visible popup alone, while a move always repositions
    // it. EnsurePopup comes last so that no window is made without something to show.
    if (text.empty())
        m_popup.Hide();
    else if ((moved || text != m_popup.Text() || !m_popup.IsShown()) && EnsurePopup()) {
        // Set before Show, which measures and scales with it.
        m_popup.m_dpi = m_scope.GetDpi();
        m_popup.Show(text, screen);
    }
}

// A late leave from the previous channel must not hide the readout already showing for the next
// one.
void CCursorReadout::OnCursorLeave(COscilloscopeChannel& channel) {
    if (channel.m_hWnd && channel.m_hWnd == m_hover) Hide();
}

void CCursorReadout::OnDragStart(COscilloscopeChannel&) {
    Hide();
}

// Made at the first move that shows values, and again after the control's window took it along.
bool CCursorReadout::EnsurePopup() {
    return m_popup.m_hWnd || (m_scope.m_hWnd && m_popup.CreatePopup(m_scope.m_hWnd));
}

void COscilloscope::SetCursorReadout(bool on) {
    m_readout.SetOn(on);
}

bool COscilloscope::IsCursorReadout() const {
    return m_readout.IsOn();
}
