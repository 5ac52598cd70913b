#include "framework/window.h"

BOOL CWindow::CenterWindow(HWND hWndCenter) {
    if (!hWndCenter) hWndCenter = ::GetWindow(m_hWnd, GW_OWNER);
    RECT centre;
    if (hWndCenter && !::GetWindowRect(hWndCenter, &centre)) hWndCenter = nullptr;  // no window

    // The work area of the monitor of the window to centre on, or else of this window's.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    const HMONITOR hMonitor =
        ::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (!::GetMonitorInfo(hMonitor, &monitor)) return FALSE;
    const RECT area = monitor.rcWork;
    if (!hWndCenter) centre = area;

    RECT window;
    if (!GetWindowRect(&window)) return FALSE;

    const int width = window.right - window.left, height = window.bottom - window.top;
    int left = (centre.left + centre.right) / 2 - width / 2;
    int top = (centre.top + centre.bottom) / 2 - height / 2;
    // Inward where it sticks out; the left and top edges win when it is larger than the area.
    if (left + width > area.right) left = area.right - width;
    if (left < area.left) left = area.left;
    if (top + height > area.bottom) top = area.bottom - height;
    if (top < area.top) top = area.top;

    return ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
