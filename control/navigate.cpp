// The wheel: zoom and pan about the mouse, one history entry a gesture.
#include <cmath>

#include "scope/core/navigate.h"
#include "scope/core/zoom.h"
#include "scope/oscilloscope.h"

void COscilloscope::SetInteraction(unsigned flags) {
    m_interaction = flags & (oiWheelZoom | oiPan | oiKeyboard);
    // No gesture has the kind -1, so the next wheel step starts a new one with its own history
    // entry.
    m_wheelKind = -1;
}

int COscilloscope::ShownStrip(HWND window) const {
    // The window is tested first, or a null one would match a strip whose creation failed.
    for (int i = 0; i < kChannelCount; ++i)
        if (window && m_channels[i].m_hWnd == window && m_channelVisible[i]) return i;
    return -1;
}

// True means the wheel was used up, even when the range could not move; false leaves the message
// to others.
bool COscilloscope::Wheel(HWND window, POINT at, double delta, unsigned keys,
                          bool horizontal) noexcept {
    if (!(m_interaction & oiWheelZoom) || !std::isfinite(delta) || delta == 0.0) return false;
    const int strip = ShownStrip(window);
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
        // Rows count downwards and values upwards, so the row is turned over first: in a strip 200
        // high, row 199 lies half a pixel above yMin.
        const double anchor = yMin + (client.bottom - 1 - at.y + 0.5) / channel.m_yScale;
        moved = ZoomRangeAbout(yMin, yMax, anchor, WheelZoomFactor(delta));
    } else {
        // The wheel away from the user, or the tilt to the left, looks back in time.
        const double notches = delta / kWheelNotch;
        // One notch pans a tenth of the view. A vertical notch away from the user gives -0.1, the
        // same step as VK_LEFT without control.
        moved = PanRange(xMin, xMax, (horizontal ? notches : -notches) / 10);
    }
    if (moved) ApplyGesture(kind, strip, xMin, xMax, yMin, yMax);
    return true;
}

// Wheel and Key both come here with ranges already computed. Steps of one kind on one strip share
// a history entry and a notification while each follows the last within kWheelGestureMs; the time
// is renewed at every step, so a long gesture remains one.
void COscilloscope::ApplyGesture(int kind, int strip, double xMin, double xMax, double yMin,
                                 double yMax) {
    const std::uint64_t now = Now();
    const bool continued =
        kind == m_wheelKind && strip == m_wheelStrip && now - m_wheelAt <= kWheelGestureMs;
    m_wheelAt = now;
    if (!continued) {
        ZoomRange current[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(m_channels[i]);
        // The ranges are recorded before they change, so that stepping back returns to the view
        // before the gesture. When nothing is recorded, nothing is applied either, and the kind
        // and strip stay unset for this gesture.
        if (!RecordZoom(current, m_undoStacks, m_redoStacks, m_zoomAxes,
                        m_feed.ZoomAxes(kind == 1 ? zmVertical : zmHorizontal)))
            return;
        m_wheelKind = kind;
        m_wheelStrip = strip;
    }
    if (kind == 1) {
        m_channels[strip].SetYRange(yMin, yMax);
    } else {
        // Time is common to all strips and is written to each, hidden ones too; values belong to
        // the one strip.
        for (COscilloscopeChannel& each : m_channels) {
            each.m_xMin = xMin;
            each.m_xMax = xMax;
        }
    }
    ShowRanges();
    if (!continued) NotifyZoomChanged();
}

// True means the key was handled, even if the view could not move or no further strip was found. A
// false return leaves it to the window's usual handling.
bool COscilloscope::Key(HWND window, unsigned key, unsigned held) noexcept {
    const int strip = ShownStrip(window);
    if (!WantsKeys() || strip < 0) return false;
    COscilloscopeChannel& channel = m_channels[strip];
    const bool control = (held & kControlKey) != 0;
    double xMin = channel.m_xMin, xMax = channel.m_xMax;
    double yMin = channel.m_yMin, yMax = channel.m_yMax;
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
            // Kind 2 is also the wheel's time pan, so arrow presses and pan notches close together
            // join in one history entry.
            if (PanRange(xMin, xMax, (key == VK_LEFT ? -1 : 1) * (control ? 1.0 : 0.1)))
                ApplyGesture(2, strip, xMin, xMax, yMin, yMax);
            return true;
        case VK_ADD:
        case VK_OEM_PLUS:
        case VK_SUBTRACT:
        case VK_OEM_MINUS: {
            // Minus uses the reciprocal of plus, so that one undoes the other. The middle is
            // summed from halves because adding two very large ends first could overflow.
            const double factor =
                key == VK_ADD || key == VK_OEM_PLUS ? kWheelZoomPerNotch : 1 / kWheelZoomPerNotch;
            // About the middle of the view: the keys have no mouse to follow.
            if (control ? ZoomRangeAbout(yMin, yMax, yMin / 2 + yMax / 2, factor)
                        : ZoomRangeAbout(xMin, xMax, xMin / 2 + xMax / 2, factor))
                ApplyGesture(control ? 1 : 0, strip, xMin, xMax, yMin, yMax);
            return true;
        }
        case VK_UP:
        case VK_DOWN: {
            const int step = key == VK_UP ? -1 : 1;
            // Strips that are hidden or have no window are skipped. The search stops at either end
            // without wrapping, and the focus then stays where it is.
            for (int i = strip + step; i >= 0 && i < kChannelCount; i += step) {
                if (!m_channelVisible[i] || !m_channels[i].m_hWnd) continue;
                ::SetFocus(m_channels[i]);
                break;
            }
            return true;
        }
        case VK_BACK:
            ZoomHistory((held & kShiftKey) ? zsIn : zsOut);
            return true;
        case VK_HOME:
            ZoomHistory(zsTop);
            return true;
        case 'C':
            // A plain C is not taken, so it can still reach others.
            if (!control) return false;
            CopyToClipboard();
            return true;
        default:
            return false;
    }
}

// Each call moves the current ranges by the distance from one point to the other, so a drag must
// pass its steps, not its starting point each time. A step that moves nothing returns false before
// recording, so first has to stay set until a call succeeds.
bool COscilloscope::Pan(HWND window, POINT from, POINT to, bool first) noexcept {
    if (!CanPan()) return false;
    const int strip = ShownStrip(window);
    if (strip < 0) return false;
    COscilloscopeChannel& channel = m_channels[strip];
    RECT client = {};
    if (!channel.GetClientRect(&client) || client.right <= 0 || client.bottom <= 0) return false;
    // The samples follow the mouse: a drag to the right shows earlier ones, a drag down higher
    // values.
    double xMin = channel.m_xMin, xMax = channel.m_xMax;
    double yMin = channel.m_yMin, yMax = channel.m_yMax;
    // The distance becomes a fraction of the strip: 100 pixels to the right in a width of 500 pans
    // time by -0.2, and 50 down in a height of 200 pans values by +0.25.
    const bool x = PanRange(xMin, xMax, -static_cast<double>(to.x - from.x) / client.right);
    const bool y = PanRange(yMin, yMax, static_cast<double>(to.y - from.y) / client.bottom);
    // Both directions are tried before this test, so one that cannot move does not hold back the
    // other.
    if (!x && !y) return false;
    // One entry covers the whole drag and must be taken before the ranges below are overwritten.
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
    // Only the dragged strip changes its values, while the time range above moved in all of them.
    channel.SetYRange(yMin, yMax);
    ShowRanges();
    if (first) NotifyZoomChanged();
    return true;
}
