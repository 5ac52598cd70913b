// A second host of the oscilloscope control: a resizable window that creates the control as a
// child and feeds it from a worker thread. Closing the window ends the program with exit code
// 0, or with the code of a check that failed (CHostWindow::Verdict); 64 for a command line it
// does not take: [--rate HZ] [--batch N] [--points N] [--capacity N].
#include <windows.h>

#include <cstring>

#include "framework/message_loop.h"
#include "host_window.h"

namespace {

// Declares the process per-monitor DPI aware, with the newest call the system has: the control
// then draws at each monitor's DPI instead of being stretched by the system. Looked up at run
// time, so that the program still starts where user32 lacks them.
void DeclarePerMonitorAware() {
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (!user32) return;
    const auto find = [&](const char* name, auto& proc) {
        const FARPROC found = ::GetProcAddress(user32, name);
        std::memcpy(&proc, &found, sizeof proc);
        return proc != nullptr;
    };
    BOOL(WINAPI * setContext)(HANDLE) = nullptr;
    if (find("SetProcessDpiAwarenessContext", setContext)) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, else the first per-monitor awareness.
        if (setContext(reinterpret_cast<HANDLE>(-4)) || setContext(reinterpret_cast<HANDLE>(-3)))
            return;
        if (::GetLastError() == ERROR_ACCESS_DENIED) return;  // already declared (Wine: by default)
    }
    BOOL(WINAPI * setAware)() = nullptr;
    if (find("SetProcessDPIAware", setAware)) setAware();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showCommand) {
    CHostOptions options;
    if (!options.Parse(commandLine)) return 64;
    DeclarePerMonitorAware();
    CMessageLoop loop;
    CHostWindow window(options);
    // 720 x 560 at 96 DPI, at the same place: as large on the screen at any DPI.
    const int dpi = CHostWindow::SystemDpi();
    const RECT frame = {::MulDiv(100, dpi, 96), ::MulDiv(100, dpi, 96), ::MulDiv(820, dpi, 96),
                        ::MulDiv(660, dpi, 96)};
    if (!window.Create(nullptr, frame, L"Oscilloscope control example",
                       WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN))
        return 1;
    loop.AddMessageFilter(&window);
    window.ShowWindow(showCommand);
    window.UpdateWindow();
    return loop.Run();
}
