// The wheel: zoom and pan about the mouse, one history entry a gesture.
#include <cmath>

#include "scope/core/navigate.h"
#include "scope/core/zoom.h"
#include "scope/oscilloscope.h"

void COscilloscope::SetInteraction(unsigned flags) {
    m_interaction = flags & (oiWheelZoom | oiPan | oiKeyboard);
    m_wheelKind = -1;
}

bool COscilloscope::Wheel(HWND window, POINT at, double delta, unsigned keys,
                          bool horizontal) noexcept {
    if (!(m_interaction & oiWheelZoom) || !std::isfinite(delta) || delta == 0.0) return false;
    int strip = -1;
    for (int i = 0; i < kChannelCount && strip < 0; ++i)
        if (m_channels[i].m_hWnd == window && m_channelVisible[i]) strip = i;
    if (strip < 0) return false;
    COscilloscopeChannel& channel = m_channels[strip];
    RECT client = {};
    if (!channel.GetClientRect(&client) || client.right <= 0 || client.bottom <= 0) return false;

    // 0 zooms time, 1 this strip's values, 2 pans time.
    const int kind = horizontal || (keys & MK_SHIFT) ? 2 : (keys & MK_CONTROL) ? 1 : 0;
    double xMin = channel.m_xMin, xMax = channel.m_xMax;
    double yMin = channel.m_yMin, yMax = channel.m_yMax;
    bool moved = false;
    if (kind == 0) {
        // The position under the mouse's column, which stays in it.
        const double anchor = xMin + (at.x + 0.5) / channel.m_xScale;
        moved = ZoomRangeAbout(xMin, xMax, anchor, WheelZoomFactor(delta));
    } else if (kind == 1) {
        const double anchor = yMin + (client.bottom - 1 - at.y + 0.5) / channel.m_yScale;
        moved = ZoomRangeAbout(yMin, yMax, anchor, WheelZoomFactor(delta));
    } else {
        // The wheel away from the user, or the tilt to the left, looks back in time.
        const double notches = delta / kWheelNotch;
        moved = PanRange(xMin, xMax, (horizontal ? notches : -notches) / 10);
    }
    if (!moved) return true;

    const std::uint64_t now = Now();
    const bool continued =
        kind == m_wheelKind && strip == m_wheelStrip && now - m_wheelAt <= kWheelGestureMs;
    m_wheelAt = now;
    if (!continued) {
        ZoomRange current[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(m_channels[i]);
        if (!RecordZoom(current, m_undoStacks, m_redoStacks, m_zoomAxes,
                        m_feed.ZoomAxes(kind == 1 ? zmVertical : zmHorizontal)))
            return true;
        m_wheelKind = kind;
        m_wheelStrip = strip;
    }
    if (kind == 1) {
        channel.SetYRange(yMin, yMax);
    } else {
        for (COscilloscopeChannel& each : m_channels) {
            each.m_xMin = xMin;
            each.m_xMax = xMax;
        }
    }
    ShowRanges();
    if (!continued) NotifyZoomChanged();
    return true;
}

bool COscilloscope::Pan(HWND window, POINT from, POINT to, bool first) noexcept {
    if (!CanPan()) return false;
    int strip = -1;
    for (int i = 0; i < kChannelCount && strip < 0; ++i)
        if (m_channels[i].m_hWnd == window) strip = i;
    if (strip < 0) return false;
    COscilloscopeChannel& channel = m_channels[strip];
    RECT client = {};
    if (!channel.GetClientRect(&client) || client.right <= 0 || client.bottom <= 0) return false;
    // The samples follow the mouse: a drag to the right shows earlier ones, a drag down higher
    // values.
    double xMin = channel.m_xMin, xMax = channel.m_xMax;
    double yMin = channel.m_yMin, yMax = channel.m_yMax;
    const bool x = PanRange(xMin, xMax, -static_cast<double>(to.x - from.x) / client.right);
    const bool y = PanRange(yMin, yMax, static_cast<double>(to.y - from.y) / client.bottom);
    if (!x && !y) return false;
    if (first) {
        ZoomRange current[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(m_channels[i]);
        if (!RecordZoom(current, m_undoStacks, m_redoStacks, m_zoomAxes,
                        m_feed.ZoomAxes(zmRectangle)))
            return false;
    }
    m_wheelKind = -1;  // a wheel after the drag starts a gesture of its own
    for (COscilloscopeChannel& each : m_channels) {
        each.m_xMin = xMin;
        each.m_xMax = xMax;
    }
    channel.SetYRange(yMin, yMax);
    ShowRanges();
    if (first) NotifyZoomChanged();
    return true;
}
