/*
 * Makes a label window and feeds the control it is given, as the ANSI side of a two-part program.
 * AnsiHalf must run first, since the other two functions report on what it made. The single
 * g_label carries the count of texts between calls.
 */
#include <cstring>

#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "halves.h"

#ifdef UNICODE
#error "this half is built with the ANSI character set"
#endif

namespace {

class CAnsiLabel final : public CWindowImpl<CAnsiLabel> {
public:
    DECLARE_WND_SUPERCLASS(L"HeadersTest.AnsiLabel", L"STATIC")

    int m_texts = 0;

    BEGIN_MSG_MAP(CAnsiLabel)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    END_MSG_MAP()

private:
    // The message is counted, then passed on, because the default procedure is what stores the
    // text that is read back later.
    LRESULT OnSetText(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
        ++m_texts;
        return DefWindowProc(uMsg, wParam, lParam);
    }
};

CAnsiLabel g_label;

}  // namespace

HWND AnsiHalf(HWND parent, COscilloscope& scope) {
    if (!g_label.Create(parent, RECT{0, 0, 100, 20}, nullptr, WS_CHILD | WS_VISIBLE))
        return nullptr;
    g_label.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("from the ANSI half"));

    scope.SetChannelVisible(1, true);
    double samples[20];
    // The samples run 0 to 4 four times over.
    for (int i = 0; i < 20; ++i) samples[i] = i % 5;
    const double* values[kChannelCount] = {nullptr, samples};
    scope.SetData(20, values, 20);
    scope.UpdateWindow();
    return g_label;
}

bool AnsiTextIs(HWND label, const char* text) {
    char read[64] = {};
    ::GetWindowTextA(label, read, sizeof read);
    return std::strcmp(read, text) == 0;
}

int AnsiTextsSeen() {
    return g_label.m_texts;
}
