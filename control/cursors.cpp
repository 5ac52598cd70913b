// The measurement cursors.
#include "scope/cursors.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "scope/core/cursors.h"
#include "scope/core/dpi.h"
#include "scope/oscilloscope.h"

namespace {

constexpr int kBoxInset = 4;    // from the top strip's top-right corner to the box's
constexpr int kBadgeRows = 14;  // the trigger's state, a line of the label font, above the box

int WidthOf(const COscilloscopeChannel& channel) {
    RECT client = {};
    return channel.m_hWnd && channel.GetClientRect(&client) ? client.right : 0;
}

}  // namespace

CMeasureCursors::~CMeasureCursors() {
    SetVisible(false);
}

void CMeasureCursors::SetVisible(bool on) {
    if (on == m_visible) return;
    if (on) {
        if (!m_placed) {
            // The eight channels' views are kept alike.
            const double a = m_scope.m_channels[0].m_xMin, b = m_scope.m_channels[0].m_xMax;
            m_x[0] = a + (b - a) / 3;
            m_x[1] = a + (b - a) * 2 / 3;
            // A span beyond the largest double, in parts.
            if (!std::isfinite(m_x[0]) || !std::isfinite(m_x[1])) {
                m_x[0] = a / 3 * 2 + b / 3;
                m_x[1] = a / 3 + b / 3 * 2;
            }
            m_placed = true;
        }
        m_visible = true;
        for (COscilloscopeChannel& channel : m_scope.m_channels) channel.m_measure = this;
        Moved();
        return;
    }
    m_visible = false;
    for (COscilloscopeChannel& channel : m_scope.m_channels) {
        channel.EndMeasureDrag();
        channel.m_measure = nullptr;
        channel.UpdateMeasureLines();  // takes them off
    }
    m_dragged = -1;
    Release();
}

bool CMeasureCursors::SetPositions(double x1, double x2) {
    if (!std::isfinite(x1) || !std::isfinite(x2)) return false;
    const bool changed = !m_placed || x1 != m_x[0] || x2 != m_x[1];
    m_x[0] = x1;
    m_x[1] = x2;
    m_placed = true;
    if (changed) {
        Moved();
        NotifyMoved();
    }
    return true;
}

bool CMeasureCursors::GetPositions(double& x1, double& x2) const {
    if (!m_placed) return false;
    x1 = m_x[0];
    x2 = m_x[1];
    return true;
}

void CMeasureCursors::Move(double shift) {
    const double x1 = m_x[0] + shift, x2 = m_x[1] + shift;
    if (!m_placed || shift == 0 || !std::isfinite(x1) || !std::isfinite(x2)) return;
    m_x[0] = x1;
    m_x[1] = x2;
    // The box waits for the view that moved them: read now, it would take the new positions on
    // the old samples and the old crossing.
    if (m_visible)
        for (COscilloscopeChannel& channel : m_scope.m_channels) channel.UpdateMeasureLines();
}

void CMeasureCursors::Moved() {
    if (!m_visible) return;
    for (COscilloscopeChannel& channel : m_scope.m_channels) channel.UpdateMeasureLines();
    Refresh();
}

void CMeasureCursors::NotifyMoved() {
    m_scope.CursorsMoved();
    NMHDR header = {};
    m_scope.NotifyParent(header, OSCN_CURSORSCHANGED);
}

void CMeasureCursors::Refresh() noexcept {
    const HWND control = m_scope.m_hWnd;
    if (!m_visible || !control) return;
    // Minimised, the system hides the box with its owner and brings it back on restoring.
    if (::IsIconic(::GetAncestor(control, GA_ROOT))) return;
    if (!::IsWindowVisible(control)) {
        m_box.Hide();
        return;
    }
    if (!m_box.m_hWnd && !m_box.CreateBox(control)) return;
    try {
        CCursorRow rows[kChannelCount] = {};
        int count = 0;
        for (int i = 0; i < kChannelCount; ++i) {
            if (!m_scope.m_channelVisible[i]) continue;
            const COscilloscopeChannel& channel = m_scope.m_channels[i];
            CCursorRow& row = rows[count++];
            row.m_label =
                channel.GetName().empty() ? L"ch" + std::to_wstring(i + 1) : channel.GetName();
            for (int k = 0; k < 2; ++k)
                row.m_known[k] = CursorValueAt(channel, m_x[k], row.m_values[k]);
        }
        CCursorSigns signs;
        signs.m_delta = m_box.HasDelta();
        signs.m_micro = m_box.HasMicro();
        const std::wstring text =
            CursorBoxText(m_x[0], m_x[1], m_scope.GetTimeMapping(), rows, count, signs);
        // Inside the top shown strip's top-right corner, below the trigger's state there, or
        // the control's corner without a strip.
        RECT anchor = {};
        bool found = false;
        int below = 0;
        const int dpi = m_scope.GetDpi();
        for (int i = 0; i < kChannelCount && !found; ++i) {
            const COscilloscopeChannel& channel = m_scope.m_channels[i];
            found = m_scope.m_channelVisible[i] && channel.m_hWnd &&
                    channel.GetWindowRect(&anchor) && anchor.right > anchor.left &&
                    anchor.bottom > anchor.top;
            if (found && !channel.GetBadge().empty()) below = ScaleToDpi(kBadgeRows, dpi);
        }
        if (!found) {
            ::GetClientRect(control, &anchor);
            ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&anchor), 2);
        }
        const int inset = ScaleToDpi(kBoxInset, dpi);
        m_box.m_dpi = dpi;
        m_box.Show(text, POINT{anchor.right - inset, anchor.top + inset + below});
    } catch (const std::bad_alloc&) {
        // The box keeps what it showed until a refresh finds the memory.
    }
}

void CMeasureCursors::Release() {
    if (m_box.m_hWnd) m_box.DestroyWindow();
}

int CMeasureCursors::MeasureColumns(const COscilloscopeChannel& channel, int (&columns)[2]) {
    if (!m_visible || !m_placed) return 0;
    const int width = WidthOf(channel);
    int count = 0;
    for (const double x : m_x) {
        int column = 0;
        // Two lines on one column would invert it back: it shows one.
        if (CursorColumn(channel, width, x, column) && (count == 0 || columns[0] != column))
            columns[count++] = column;
    }
    return count;
}

int CMeasureCursors::Grabbed(const COscilloscopeChannel& channel, POINT at, int& column) const {
    if (!m_visible || !m_placed) return -1;
    const int width = WidthOf(channel);
    bool shown[2] = {false, false};
    int columns[2] = {0, 0};
    for (int k = 0; k < 2; ++k) shown[k] = CursorColumn(channel, width, m_x[k], columns[k]);
    const int grabbed =
        GrabbedCursor(at.x, shown, columns, ScaleToDpi(kCursorGrip, channel.GetDpi()));
    if (grabbed >= 0) column = columns[grabbed];
    return grabbed;
}

bool CMeasureCursors::IsMeasureGrip(const COscilloscopeChannel& channel, POINT at) {
    int column = 0;
    return Grabbed(channel, at, column) >= 0;
}

bool CMeasureCursors::OnMeasureGrab(const COscilloscopeChannel& channel, POINT at) {
    int column = 0;
    const int grabbed = Grabbed(channel, at, column);
    if (grabbed < 0) return false;
    m_dragged = grabbed;
    // The line keeps its distance to the mouse: a press beside it does not make it jump.
    m_grabOffset = column - at.x;
    return true;
}

void CMeasureCursors::OnMeasureDrag(const COscilloscopeChannel& channel, POINT at) {
    const int width = WidthOf(channel);
    if (m_dragged < 0 || !m_visible || width <= 0) return;
    // Kept on the strip, where the mouse can take it again.
    const long long wanted = static_cast<long long>(at.x) + m_grabOffset;
    const int x = static_cast<int>(std::clamp<long long>(wanted, 0, width - 1));
    const double position = CursorPositionAt(channel, x);
    if (!std::isfinite(position) || position == m_x[m_dragged]) return;
    m_x[m_dragged] = position;
    Moved();
    NotifyMoved();
}

void CMeasureCursors::OnMeasureRelease(const COscilloscopeChannel&) {
    m_dragged = -1;  // the line stays where the last move put it
}

void COscilloscope::SetCursorsVisible(bool on) {
    if (on == m_cursors.IsVisible()) return;
    m_cursors.SetVisible(on);
    CursorsMoved();  // the measurements are taken between them, or over the view again
}

void COscilloscope::CursorsMoved() {
    if (m_measurementsVisible) RefreshMeasurements();
}

bool COscilloscope::AreCursorsVisible() const {
    return m_cursors.IsVisible();
}

bool COscilloscope::SetCursorPositions(double x1, double x2) {
    return m_cursors.SetPositions(x1, x2);
}

bool COscilloscope::GetCursorPositions(double& x1, double& x2) const {
    return m_cursors.GetPositions(x1, x2);
}

void COscilloscope::MoveCursors(double shift) {
    m_cursors.Move(shift);
}
