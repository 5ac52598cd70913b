/*
 * Shows a short text in a small topmost window beside the mouse without taking activation. Show
 * stores the text, measures it, then sizes and places the window; OnPaint later draws the stored
 * copy. Both take the font and padding from m_dpi, so that must be set, and the window created,
 * before Show is called. Hiding keeps the window for the next Show.
 */
#include "scope/readout_popup.h"

#include "framework/gdi.h"
#include "scope/core/dpi.h"
#include "scope/gui_font.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_BORDER;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
constexpr int kPadding = 3;        // between the popup's border and its text, at 96 DPI
constexpr int kCursorOffset = 16;  // from the mouse to the popup, clear of the cursor's shape

}  // namespace

HGDIOBJ CReadoutPopup::Font() {
    return GuiFontAt(m_dpi, m_font, m_fontDpi, m_fontOwner);
}

bool CReadoutPopup::CreatePopup(HWND owner) {
    return Create(owner, RECT{}, L"", kStyle, kExStyle) != nullptr;
}

void CReadoutPopup::Show(const std::wstring& text, POINT screen) {
    ::SetWindowTextW(m_hWnd, text.c_str());
    m_text = text;
    RECT size = {0, 0, 0, 0};
    {
        const CClientDC dc(m_hWnd);
        CSelection font(dc, Font());
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size,
                    DT_CALCRECT | DT_NOPREFIX);
    }
    const int padding = ScaleToDpi(kPadding, m_dpi), offset = ScaleToDpi(kCursorOffset, m_dpi);
    // At 96 DPI a text of 100 by 30 needs a client area of 106 by 36; the border is added to that.
    RECT frame = {0, 0, size.right + 2 * padding, size.bottom + 2 * padding};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_TOOLWINDOW);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    int x = screen.x + offset, y = screen.y + offset;
    // Each axis flips on its own. With x 1900, offset 16, width 108 and a work area ending at
    // 1920, the popup starts at 1776.
    if (x + width > work.right) x = screen.x - offset - width;
    if (y + height > work.bottom) y = screen.y - offset - height;
    SetWindowPos(HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // New text in an unmoved window of the same size would not repaint by itself. No erasing is
    // needed, as OnPaint fills the whole client area.
    Invalidate(FALSE);
}

void CReadoutPopup::Hide() {
    if (IsShown())
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

LRESULT CReadoutPopup::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    CPaintDC dc(m_hWnd);
    RECT client = {};
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    CSelection font(dc, Font());
    const int padding = ScaleToDpi(kPadding, m_dpi);
    ::InflateRect(&client, -padding, -padding);
    // The text Show gave the window: reading it back would cost a copy every paint.
    ::DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &client, DT_NOPREFIX);
    return 0;
}
