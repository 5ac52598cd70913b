// The cursor readout's popup: a small window beside the mouse that shows its window text in the
// platform's tooltip colours. It takes neither the mouse nor the activation, so the strip below
// it keeps both.
#pragma once

#include <string>

#include "framework/gdi.h"
#include "framework/message_map.h"
#include "framework/window_impl.h"

// The popup's window class; its window text is the text it shows.
constexpr const wchar_t* kCursorReadoutClass = L"WTL_OscilloscopeReadout";

class CReadoutPopup : public CWindowImpl<CReadoutPopup> {
public:
    // CS_SAVEBITS: where the platform can, what the popup covers comes back without a paint. No
    // background: the paint fills it all.
    DECLARE_WND_CLASS_EX(kCursorReadoutClass, CS_SAVEBITS, -1)

    // Creates the popup, hidden, owned by owner (for a child window: by its top-level window);
    // false when it cannot be made.
    bool CreatePopup(HWND owner);
    // Shows text beside the screen point, on the other side of it where the monitor ends.
    void Show(const std::wstring& text, POINT screen);
    // The DPI its padding and its offset from the mouse scale to: the control's, set before Show.
    int m_dpi = 96;
    void Hide();
    // Whether it is on screen, and the text Show gave it last.
    bool IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    const std::wstring& Text() const { return m_text; }

    BEGIN_MSG_MAP(CReadoutPopup)
    MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
    MESSAGE_HANDLER(WM_MOUSEACTIVATE, OnMouseActivate)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

    // Virtual, as in the control's other windows; after the map, so the framework's virtual
    // functions keep their places.
    virtual ~CReadoutPopup() = default;

private:
    // The mouse belongs to the strip below.
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL&) { return HTTRANSPARENT; }
    LRESULT OnMouseActivate(UINT, WPARAM, LPARAM, BOOL&) { return MA_NOACTIVATE; }
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);

    std::wstring m_text;
    // The GUI font scaled to m_dpi, where that is not the screen's DPI.
    HGDIOBJ Font();
    HFONT m_font = nullptr;
    int m_fontDpi = 0;
    CGdiMember<HFONT> m_fontOwner{m_font};
};
