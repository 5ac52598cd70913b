// The measurement cursors' box: a small window at the control's top right that shows its window
// text as a table in the platform's tooltip colours, a row a line and a cell between tabs. It
// takes neither the mouse nor the activation, so that the strips below keep both, and is a
// window of its own so that showing and changing it never repaints a strip.
#pragma once

#include <string>
#include <vector>

#include "framework/gdi.h"
#include "framework/message_map.h"
#include "framework/window_impl.h"

// The box's window class; its window text is the text it shows.
constexpr const wchar_t* kCursorBoxClass = L"WTL_OscilloscopeCursors";

class CCursorBox : public CWindowImpl<CCursorBox> {
public:
    // CS_SAVEBITS: where the platform can, what the box covers comes back without a paint. No
    // background: the paint fills it all.
    DECLARE_WND_CLASS_EX(kCursorBoxClass, CS_SAVEBITS, -1)

    // Creates the box, hidden, owned by owner (for a child window: by its top-level window);
    // false when it cannot be made.
    bool CreateBox(HWND owner);
    // Shows text with the box's top-right corner at the screen point; the text and the size
    // change only when the text does, and while shown the box only widens.
    void Show(const std::wstring& text, POINT topRight);
    // The DPI its padding and column gap scale to: the control's, set before Show.
    int m_dpi = 96;
    void Hide();
    bool IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    const std::wstring& Text() const { return m_text; }
    // Whether the box's font has the delta and the micro sign.
    bool HasDelta() const { return m_delta; }
    bool HasMicro() const { return m_micro; }

    BEGIN_MSG_MAP(CCursorBox)
    MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
    MESSAGE_HANDLER(WM_MOUSEACTIVATE, OnMouseActivate)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

    // Virtual, as in the control's other windows; after the map, so the framework's virtual
    // functions keep their places.
    virtual ~CCursorBox() = default;

private:
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL&) { return HTTRANSPARENT; }
    LRESULT OnMouseActivate(UINT, WPARAM, LPARAM, BOOL&) { return MA_NOACTIVATE; }
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    // The widths of the text's columns in dc's font, each as wide as its widest cell, and the
    // number of rows.
    void Measure(HDC dc, std::vector<int>& widths, int& rows) const;

    std::wstring m_text;
    // The GUI font scaled to m_dpi, where that is not the screen's DPI.
    HGDIOBJ Font();
    HFONT m_font = nullptr;
    int m_fontDpi = 0;
    CGdiMember<HFONT> m_fontOwner{m_font};
    int m_sizedAt = 96;  // the DPI the window's size was measured at
    bool m_delta = true;
    bool m_micro = true;
};
