// The floor of the rolling-scope workload under Wine: what the control's window set costs when it
// draws nothing. The sample program's control has 26 children (8 channel strips, 4 shown; 2 time
// axes, the bottom one shown; 16 value axes, the 4 left ones shown) and a 10 ms timer; what the
// program costs above this is its drawing and its idle work. Plain Win32, not our framework, so
// that the floor holds nothing of ours.
//   floor_bench VARIANT SECONDS   runs that long, then exits 0 (2 for bad arguments, 1 when a
//                                 window or the picture cannot be had)
// VARIANT is one of
//   windows  per tick, all 8 strips and the bottom axis are invalidated; a strip paints the least
//            a double-buffered one can (a memory DC and bitmap of its size, one fill, one block
//            copy), an axis one fill
//   lean     the same, invalidating only the 4 shown strips and the bottom axis, as the control
//            does (a child without area can show nothing)
//   direct   the same windows, but each tick puts a fresh picture on every shown strip and the
//            bottom axis through GetDC and SetDIBitsToDevice, with no invalidation (a paint
//            answers only exposure)
//   blit     the limit of any design: no children, one window of the control's size that puts a
//            fresh picture of itself on screen with one SetDIBitsToDevice per tick
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

enum class Variant { Windows, Lean, Direct, Blit };

// The sample program's dialog under Wine (656 x 422 client pixels) and its control at the
// defaults: 4 strips of 355 x 92 beside 56-pixel value axes, 4 pixels apart, the time axis below.
constexpr int kDialogWidth = 656, kDialogHeight = 422;
constexpr int kScopeX = 7, kScopeY = 7, kScopeWidth = 415, kScopeHeight = 408;
constexpr int kAxisWidth = 56, kStripWidth = 355, kStripHeight = 92, kGap = 4, kTimeAxisHeight = 30;
constexpr int kChannels = 8, kShown = 4;
constexpr UINT_PTR kTickTimer = 1, kEndTimer = 2;
constexpr UINT kTickMs = 10;
constexpr wchar_t kTitle[] = L"Oscilloscope floor";

// A 32 bpp top-down picture that changes on every tick, so that no layer can skip putting it.
class CPicture {
public:
    int m_width = 0, m_height = 0;
    std::vector<DWORD> m_pixels;

    bool Create(int width, int height) noexcept {
        try {
            m_pixels.assign(static_cast<size_t>(width) * height, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_width = width;
        m_height = height;
        return true;
    }
    // One pixel of every row is inverted, a column further on each tick.
    void Advance() noexcept {
        ++m_tick;
        for (int y = 0; y < m_height; ++y)
            m_pixels[static_cast<size_t>(y) * m_width + (m_tick + y) % m_width] ^= 0x00FFFFFF;
    }
    // Puts the top-left of the picture on the window's client area, as far as both reach.
    void Put(HWND window) const noexcept {
        RECT rc;
        if (!GetClientRect(window, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
        const int width = rc.right < m_width ? rc.right : m_width;
        const int height = rc.bottom < m_height ? rc.bottom : m_height;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;  // the rows' stride; only the top rows are put
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC dc = GetDC(window);
        if (!dc) return;
        SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, m_pixels.data(), &info,
                          DIB_RGB_COLORS);
        ReleaseDC(window, dc);
    }

private:
    int m_tick = 0;
};

Variant g_variant = Variant::Windows;
HWND g_strips[kChannels] = {};
HWND g_timeAxis = nullptr;
CPicture g_picture;

void Fill(HDC dc, const RECT& rc, COLORREF colour) {
    // An opaque empty text run is GDI's cheapest fill: no brush to create or select.
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

// The least a double-buffered strip can paint: a memory DC and bitmap of its size, one fill, one
// block copy.
void PaintStrip(HDC dc, const RECT& rc) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    if (HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom)) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        Fill(memory, rc, RGB(0, 0, 0));
        BitBlt(dc, 0, 0, rc.right, rc.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
}

void PaintAxis(HDC dc, const RECT& rc) {
    Fill(dc, rc, GetSysColor(COLOR_BTNFACE));
}

// A child whose paint covers it whole, so it erases nothing.
template <void (*Paint)(HDC, const RECT&)>
LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    RECT rc;
    GetClientRect(window, &rc);
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(window, &ps)) Paint(dc, rc);
    EndPaint(window, &ps);
    return 0;
}

void OnTick(HWND window) {
    switch (g_variant) {
        case Variant::Windows:
        case Variant::Lean:
            for (int i = 0; i < kChannels; ++i)
                if (g_variant == Variant::Windows || i < kShown)
                    InvalidateRect(g_strips[i], nullptr, FALSE);
            InvalidateRect(g_timeAxis, nullptr, FALSE);
            break;
        case Variant::Direct:
            g_picture.Advance();
            for (int i = 0; i < kShown; ++i) g_picture.Put(g_strips[i]);
            g_picture.Put(g_timeAxis);
            break;
        case Variant::Blit:
            g_picture.Advance();
            g_picture.Put(window);
            break;
    }
}

// The top-level window, and in the window-set variants also the control's own window.
LRESULT CALLBACK TopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTickTimer) {
        OnTick(window);
        return 0;
    }
    if (message == WM_TIMER && wParam == kEndTimer) {
        PostQuitMessage(0);
        return 0;
    }
    // The blit window's picture covers it whole.
    if (message == WM_ERASEBKGND && g_variant == Variant::Blit) return 1;
    if (message == WM_PAINT && g_variant == Variant::Blit) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        g_picture.Put(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Register(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0;
}

HWND Child(const wchar_t* className, HWND parent, int x, int y, int width, int height) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CreateWindowExW(0, className, L"", style, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The control's children in their order; hidden ones have no area, as the control gives them.
bool CreateWindowSet(HWND scope) {
    bool created = true;
    for (int i = 0; i < kChannels; ++i) {
        const bool shown = i < kShown;
        const int y = kGap + i * (kStripHeight + kGap);
        g_strips[i] = Child(L"FloorStrip", scope, shown ? kAxisWidth : 0, shown ? y : 0,
                            shown ? kStripWidth : 0, shown ? kStripHeight : 0);
        const HWND left = Child(L"FloorAxis", scope, 0, shown ? y : 0, shown ? kAxisWidth : 0,
                                shown ? kStripHeight : 0);
        const HWND right = Child(L"FloorAxis", scope, 0, 0, 0, 0);
        created = created && g_strips[i] && left && right;
    }
    const HWND top = Child(L"FloorAxis", scope, 0, 0, 0, 0);
    g_timeAxis = Child(L"FloorAxis", scope, kAxisWidth, kGap + kShown * (kStripHeight + kGap),
                       kStripWidth, kTimeAxisHeight);
    return created && top && g_timeAxis;
}

bool ParseVariant(const char* word, size_t length) {
    static const struct {
        const char* name;
        Variant variant;
    } kVariants[] = {{"windows", Variant::Windows},
                     {"lean", Variant::Lean},
                     {"direct", Variant::Direct},
                     {"blit", Variant::Blit}};
    for (const auto& v : kVariants)
        if (std::strlen(v.name) == length && std::strncmp(word, v.name, length) == 0) {
            g_variant = v.variant;
            return true;
        }
    return false;
}

// "VARIANT SECONDS", SECONDS from 1 to 3600.
bool ParseArguments(const char* line, int& seconds) {
    while (*line == ' ') ++line;
    const char* end = std::strchr(line, ' ');
    if (!end || !ParseVariant(line, static_cast<size_t>(end - line))) return false;
    char* rest = nullptr;
    const long value = std::strtol(end, &rest, 10);
    while (*rest == ' ') ++rest;
    if (*rest != '\0' || value < 1 || value > 3600) return false;
    seconds = static_cast<int>(value);
    return true;
}

int Run(int seconds) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const bool blit = g_variant == Variant::Blit;
    if (!Register(L"FloorTop", TopProc, blit ? nullptr : GetSysColorBrush(COLOR_BTNFACE)) ||
        !Register(L"FloorStrip", ChildProc<PaintStrip>, nullptr) ||
        !Register(L"FloorAxis", ChildProc<PaintAxis>, nullptr))
        return 1;
    const bool pictured = g_variant == Variant::Direct || blit;
    if (pictured &&
        !g_picture.Create(blit ? kScopeWidth : kStripWidth, blit ? kScopeHeight : kStripHeight))
        return 1;
    const HWND top = CreateWindowExW(
        0, L"FloorTop", kTitle, WS_POPUP | WS_VISIBLE, 0, 0, blit ? kScopeWidth : kDialogWidth,
        blit ? kScopeHeight : kDialogHeight, nullptr, nullptr, instance, nullptr);
    if (!top) return 1;
    int result = 1;
    const HWND scope =
        blit
            ? nullptr
            : CreateWindowExW(0, L"FloorTop", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kScopeX,
                              kScopeY, kScopeWidth, kScopeHeight, top, nullptr, instance, nullptr);
    if ((blit || (scope && CreateWindowSet(scope))) &&
        SetTimer(top, kTickTimer, kTickMs, nullptr) &&
        SetTimer(top, kEndTimer, static_cast<UINT>(seconds) * 1000, nullptr)) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        result = 0;
    }
    // The children and the timers go with the window.
    DestroyWindow(top);
    return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    int seconds = 0;
    if (!commandLine || !ParseArguments(commandLine, seconds)) return 2;
    return Run(seconds);
}
