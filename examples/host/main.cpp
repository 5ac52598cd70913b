// A second host of the oscilloscope control: a resizable window that creates the control as a
// child. Closing the window ends the program with exit code 0.
#include <windows.h>

#include "framework/message_loop.h"
#include "host_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    CMessageLoop loop;
    CHostWindow window;
    if (!window.Create(nullptr, RECT{100, 100, 820, 660}, L"Oscilloscope control example",
                       WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN))
        return 1;
    window.ShowWindow(showCommand);
    window.UpdateWindow();
    return loop.Run();
}
