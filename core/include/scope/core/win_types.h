// POINT, RECT, COLORREF and HWND for the window-free parts of the control.
// On Windows they are the platform's own; elsewhere layout-identical stand-ins, and nothing more.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>

typedef std::int32_t LONG;
typedef std::uint32_t DWORD;
typedef DWORD COLORREF;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct HWND__;
typedef HWND__* HWND;  // a window, only passed on
#endif
