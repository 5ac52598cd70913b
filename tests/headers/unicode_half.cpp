// A program of two halves of different character sets, built with link-time optimisation so
// that the linker compares the types the headers define in each (-Wodr, an error here). Run,
// it proves that both halves use the framework alike: prints "two character sets: ok".
#include <cstdio>
#include <cwchar>

#include "halves.h"

#ifndef UNICODE
#error "this half is built with the Unicode character set"
#endif

namespace {

int Fail(const char* what) {
    std::printf("two character sets: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    const HWND parent = ::CreateWindowExW(0, L"STATIC", L"two halves", WS_POPUP | WS_VISIBLE, 0, 0,
                                          400, 300, nullptr, nullptr, nullptr, nullptr);
    COscilloscope scope;
    if (!scope.Create(parent, RECT{0, 20, 400, 300}, nullptr, WS_CHILD | WS_VISIBLE, 0, 7))
        return Fail("the control was not created");

    const HWND label = AnsiHalf(parent, scope);
    if (!label) return Fail("the ANSI half made no label");
    wchar_t text[64] = {};
    ::GetWindowTextW(label, text, 64);
    if (std::wcscmp(text, L"from the ANSI half") != 0)
        return Fail("the ANSI half's text did not arrive");

    CWindow(label).SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"from the Unicode half"));
    if (!AnsiTextIs(label, "from the Unicode half"))
        return Fail("the Unicode half's text did not arrive");
    if (AnsiTextsSeen() != 2) return Fail("the label's map missed a text");

    RECT strip = {};
    scope.m_channels[1].GetClientRect(&strip);
    if (strip.right <= 0 || scope.m_channels[1].m_count != 20)
        return Fail("the ANSI half did not show and feed the channel");
    ::DestroyWindow(parent);
    std::printf("two character sets: ok\n");
    return 0;
}
