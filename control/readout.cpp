// The cursor readout.
#include "scope/readout.h"

#include <cmath>
#include <cwchar>

#include "framework/gdi.h"
#include "scope/oscilloscope.h"

namespace {

constexpr int kPadding = 3;        // between the popup's border and its text
constexpr int kCursorOffset = 16;  // from the mouse to the popup, clear of the cursor's shape

// The values in the system's font for tooltips' kind of text; stock, so nothing to delete.
HGDIOBJ PopupFont() {
    return ::GetStockObject(DEFAULT_GUI_FONT);
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // the mouse belongs to the strip below
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;  // the paint fills it all
        case WM_PAINT: {
            CPaintDC dc(window);
            RECT client = {};
            ::GetClientRect(window, &client);
            ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
            CSelection font(dc, PopupFont());
            const std::wstring text = WindowText(window);
            ::InflateRect(&client, -kPadding, -kPadding);
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_NOPREFIX);
            return 0;
        }
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&PopupProc), &module);
    return module;
}

// CS_SAVEBITS: where the platform can, what the popup covers comes back without a paint.
bool RegisterPopupClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = PopupProc;
        wc.hInstance = ThisModule();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kCursorReadoutClass;
        return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

std::wstring Number(double v) {
    if (std::isnan(v)) return L"nan";
    if (std::isinf(v)) return v < 0 ? L"-inf" : L"inf";
    wchar_t text[32];
    std::swprintf(text, 32, L"%.6g", v);
    return text;
}

bool IsShown(const COscilloscope& scope, int i, RECT& client) {
    const COscilloscopeChannel& channel = scope.m_channels[i];
    return scope.m_channelVisible[i] && channel.m_hWnd && ::IsWindowVisible(channel) &&
           channel.GetClientRect(&client) && client.right > 0 && client.bottom > 0;
}

}  // namespace

std::int64_t NearestSample(const COscilloscopeChannelModel& channel, int x) {
    if (!channel.m_values || channel.m_count < 1 || !(channel.m_xScale > 0) ||
        !std::isfinite(channel.m_xScale) || !std::isfinite(channel.m_xMin))
        return -1;
    // Pixel column x holds the positions from x / scale to (x + 1) / scale past xMin.
    const double position = channel.m_xMin + (x + 0.5) / channel.m_xScale;
    const double offset = std::floor(position - channel.m_firstIndex + 0.5);
    const double last = static_cast<double>(channel.m_count - 1);
    if (!(offset > 0)) return 0;  // NaN too
    return offset >= last ? static_cast<std::int64_t>(last) : static_cast<std::int64_t>(offset);
}

std::wstring ReadoutLine(int channel, double value, std::uint64_t position, double rate,
                         double t0) {
    std::wstring line = L"ch" + std::to_wstring(channel + 1) + L" " + Number(value) + L" @ ";
    if (rate > 0) return line + Number(t0 + static_cast<double>(position) / rate) + L" s";
    return line + std::to_wstring(position);
}

CCursorReadout::~CCursorReadout() {
    SetOn(false);
}

void CCursorReadout::SetOn(bool on) {
    if (!on) Release();
    m_on = on;
    for (COscilloscopeChannel& channel : m_scope.m_channels) channel.m_cursor = on ? this : nullptr;
}

void CCursorReadout::Hide() {
    for (COscilloscopeChannel& channel : m_scope.m_channels)
        if (channel.m_hWnd && channel.IsCursorLineShown()) channel.InvertCursorLine(0);
    if (m_popup && ::IsWindowVisible(m_popup))
        ::SetWindowPos(m_popup, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    m_hover = nullptr;
}

void CCursorReadout::Release() {
    Hide();
    if (m_popup && ::IsWindow(m_popup)) ::DestroyWindow(m_popup);
    m_popup = nullptr;
}

void CCursorReadout::OnCursorMove(COscilloscopeChannel& hovered, POINT at) {
    if (!m_on || !hovered.m_hWnd) return;
    if (m_hover != hovered.m_hWnd) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hovered.m_hWnd, 0};
        ::TrackMouseEvent(&track);
        m_hover = hovered.m_hWnd;
    }
    POINT screen = at;
    ::ClientToScreen(hovered, &screen);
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
        const std::int64_t nearest = NearestSample(channel, local.x);
        if (nearest < 0) continue;
        if (!text.empty()) text += L"\n";
        text += ReadoutLine(
            i, channel.m_values[nearest],
            std::uint64_t{channel.m_firstIndex} + static_cast<std::uint64_t>(nearest), rate, t0);
    }
    if (text.empty()) {
        if (m_popup && ::IsWindowVisible(m_popup))
            ::SetWindowPos(
                m_popup, nullptr, 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        return;
    }
    ShowPopup(text, screen);
}

void CCursorReadout::OnCursorLeave(COscilloscopeChannel& channel) {
    if (channel.m_hWnd && channel.m_hWnd == m_hover) Hide();
}

void CCursorReadout::OnDragStart(COscilloscopeChannel&) {
    Hide();
}

bool CCursorReadout::EnsurePopup() {
    if (m_popup && ::IsWindow(m_popup)) return true;
    m_popup = nullptr;
    if (!RegisterPopupClass() || !m_scope.m_hWnd) return false;
    m_popup = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
                                kCursorReadoutClass, L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                                m_scope.m_hWnd, nullptr, ThisModule(), nullptr);
    return m_popup != nullptr;
}

void CCursorReadout::ShowPopup(const std::wstring& text, POINT screen) {
    if (!EnsurePopup()) return;
    ::SetWindowTextW(m_popup, text.c_str());
    RECT size = {0, 0, 0, 0};
    {
        const CClientDC dc(m_popup);
        CSelection font(dc, PopupFont());
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size,
                    DT_CALCRECT | DT_NOPREFIX);
    }
    RECT frame = {0, 0, size.right + 2 * kPadding, size.bottom + 2 * kPadding};
    ::AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Beside the mouse, turned to the other side where the monitor ends.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    int x = screen.x + kCursorOffset, y = screen.y + kCursorOffset;
    if (x + width > work.right) x = screen.x - kCursorOffset - width;
    if (y + height > work.bottom) y = screen.y - kCursorOffset - height;
    ::SetWindowPos(m_popup, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_popup, nullptr, FALSE);
}

void COscilloscope::SetCursorReadout(bool on) {
    m_readout.SetOn(on);
}

bool COscilloscope::IsCursorReadout() const {
    return m_readout.IsOn();
}

LRESULT COscilloscope::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_readout.Release();
    bHandled = FALSE;
    return 0;
}
