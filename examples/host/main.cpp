// A second host of the oscilloscope control: a resizable window that creates the control as a
// child and feeds it from a worker thread. Closing the window ends the program with exit code
// 0, or with the code of a check that failed (CHostWindow::Verdict); 64 for a command line it
// does not take: [--rate HZ] [--batch N] [--points N] [--capacity N].
#include <windows.h>

#include "framework/message_loop.h"
#include "host_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showCommand) {
    CHostOptions options;
    if (!options.Parse(commandLine)) return 64;
    CMessageLoop loop;
    CHostWindow window(options);
    if (!window.Create(nullptr, RECT{100, 100, 820, 660}, L"Oscilloscope control example",
                       WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN))
        return 1;
    loop.AddMessageFilter(&window);
    window.ShowWindow(showCommand);
    window.UpdateWindow();
    return loop.Run();
}
