// The sample program's entry: COM and the common controls, the module, the thread's message loop
// and the modeless main dialog. The exit code is the quit message's: 1024 after Exit, 0 when the
// dialog cannot be created.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "framework/module.h"
#include "maindlg.h"

CAppModule _Module;

namespace {

int Run(int showCommand) {
    CMessageLoop loop;
    _Module.AddMessageLoop(&loop);
    int result = 0;
    {
        CMainDialog dialog;
        if (dialog.Create(nullptr)) {
            dialog.ShowWindow(showCommand);
            result = loop.Run();
        }
    }
    _Module.RemoveMessageLoop();
    return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    ::CoInitialize(nullptr);  // its result is not needed: no COM object is used
    INITCOMMONCONTROLSEX controls = {8, ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    // The dialog's up-down control, which the classes above do not include.
    INITCOMMONCONTROLSEX updown = {sizeof updown, ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&updown);
    _Module.Init(nullptr, instance);
    const int result = Run(showCommand);
    _Module.Term();
    ::CoUninitialize();
    return result;
}
