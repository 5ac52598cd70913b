// Windows for tests to put their windows in, and the messages tests send and wait for.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

// A plain "STATIC" window: a top-level one to put children in, or a child, as a dialog's empty
// static that a control attaches to.
inline HWND CreateStatic(HWND parent, DWORD style, const RECT& r, const wchar_t* text = L"") {
    return ::CreateWindowEx(0, L"STATIC", text, style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, nullptr, ::GetModuleHandle(nullptr), nullptr);
}

// A window class of the test program's own; registering it again changes nothing.
inline void RegisterTestClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = ::GetModuleHandle(nullptr);
    windowClass.lpszClassName = name;
    ::RegisterClass(&windowClass);
}

// A fixture whose windows go in a top-level static at the screen's corner, hidden unless the
// style shows it; destroyed, with them, after each test.
struct CParentWindowTest : testing::Test {
    CParentWindowTest(int width, int height, DWORD style = WS_POPUP)
        : m_width(width), m_height(height), m_style(style) {}

    void SetUp() override {
        m_parent = CreateStatic(nullptr, m_style, RECT{0, 0, m_width, m_height});
        ASSERT_TRUE(m_parent);
    }
    void TearDown() override { ::DestroyWindow(m_parent); }

    // Shows the parent at (20, 20), for tests that read their windows back from the screen.
    void ShowOnScreen() const {
        ::SetWindowPos(m_parent, nullptr, 20, 20, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    HWND m_parent = nullptr;

private:
    int m_width, m_height;
    DWORD m_style;
};

// Dispatches every message that waits.
inline void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

// Dispatches the messages for window in first..last (all by default) as they come, until done()
// holds; false when it still does not after timeoutMs.
template <class TDone>
bool PumpUntil(TDone&& done, DWORD timeoutMs, HWND window = nullptr, UINT first = 0,
               UINT last = 0) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        MSG msg;
        if (::PeekMessage(&msg, window, first, last, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

// Dispatches what waits for the thread up to a marker posted to window now, the window system's
// events that reached it before included: nothing of what came earlier is left to come late. False
// when the marker does not arrive within a minute.
inline bool PumpPosted(HWND window) {
    constexpr UINT kMarker = WM_APP + 0x3F00;
    if (!::PostMessage(window, kMarker, 0, 0)) return false;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 60000) {
        MSG msg;
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        if (msg.hwnd == window && msg.message == kMarker) return true;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return false;
}

// Removes the posted messages that wait for window (or for any), undispatched: a quit message,
// or what was posted to show a control that messages arrived meanwhile.
inline void DiscardPosted(HWND window = nullptr) {
    MSG msg;
    while (::PeekMessage(&msg, window, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) continue;
}

// A mouse message's coordinates as the system sends them: signed 16-bit numbers.
inline LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
}
