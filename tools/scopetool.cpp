// A Windows-side helper for driving the sample program from outside:
//   scopetool run PROGRAM [SECONDS [ARGUMENT...]]
//                            runs it with the arguments, waits (at most SECONDS, 300 by default)
//                            and prints "exit code N": the real code, which Wine would cut to its
//                            low byte
//   scopetool rect ID        prints "x y width height" of the main dialog's control ID in screen
//                            coordinates (0: the dialog's client area)
//   scopetool enabled ID     prints 1 or 0
//   scopetool position ID    prints the position of up-down control ID (the dialog sets it from
//                            the number it read from the box)
//   scopetool text ID TEXT   sets the text of control ID (an edit box notifies the dialog)
//   scopetool select ID N    selects item N of combo box ID and notifies the dialog
//   scopetool resize W H     gives the window a client area of W x H and prints the one it got
//   scopetool close          asks the window to close
//   scopetool send M W       sends the window message M with wParam W and prints its answer;
//                            fails when it does not answer within 10 s
// "--window TITLE" first addresses another top-level window than the main dialog.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

// The sample program's dialog, by the caption of its resource script (the build passes it).
const wchar_t* g_caption = L"" SCOPE_MAIN_CAPTION;

int Run(const wchar_t* program, DWORD seconds, int argc, wchar_t** argv) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The program, quoted, and the arguments for it as they came.
    static wchar_t commandLine[32768];
    int length = std::swprintf(commandLine, 32768, L"\"%ls\"", program);
    for (int i = 0; i < argc && length > 0; ++i)
        length += std::swprintf(commandLine + length, 32768 - length, L" %ls", argv[i]);
    if (length < 0) {
        std::printf("the command line is too long\n");
        return 2;
    }
    if (!::CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::printf("cannot start the program: error %lu\n", ::GetLastError());
        return 2;
    }
    const DWORD waited = ::WaitForSingleObject(process.hProcess, seconds * 1000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    if (waited != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 3);
        std::printf("the program did not end\n");
        return 3;
    }
    std::printf("exit code %lu\n", code);
    std::fflush(stdout);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}

int Number(const wchar_t* text) {
    return static_cast<int>(std::wcstol(text, nullptr, 10));
}

HWND Control(int id) {
    const HWND dialog = ::FindWindowW(nullptr, g_caption);
    return dialog && id ? ::GetDlgItem(dialog, id) : dialog;
}

}  // namespace

// The window's frame around a client area of width x height.
void Resize(HWND window, int width, int height) {
    RECT r = {0, 0, width, height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)));
    ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetClientRect(window, &r);
    std::printf("%ld %ld\n", r.right, r.bottom);
}

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && !std::wcscmp(argv[1], L"--window")) {
        g_caption = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc >= 3 && !std::wcscmp(argv[1], L"run")) {
        const unsigned long seconds = argc >= 4 ? std::wcstoul(argv[3], nullptr, 10) : 300;
        return Run(argv[2], seconds > 0 && seconds < 86400 ? static_cast<DWORD>(seconds) : 300,
                   argc > 4 ? argc - 4 : 0, argv + 4);
    }
    if (argc == 4 && !std::wcscmp(argv[1], L"send")) {
        // A message to the window, its answer printed; none when it does not answer in 10 s.
        const HWND window = Control(0);
        DWORD_PTR answer = 0;
        if (!window || !::SendMessageTimeoutW(window, static_cast<UINT>(Number(argv[2])),
                                              static_cast<WPARAM>(Number(argv[3])), 0,
                                              SMTO_ABORTIFHUNG, 10000, &answer))
            return 1;
        std::printf("%ld\n", static_cast<long>(answer));
        return 0;
    }
    if (argc == 2 && !std::wcscmp(argv[1], L"close")) {
        const HWND window = Control(0);
        return window && ::PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (argc == 4 && !std::wcscmp(argv[1], L"resize")) {
        const HWND window = Control(0);
        if (!window) return 1;
        Resize(window, Number(argv[2]), Number(argv[3]));
        return 0;
    }
    if (argc == 3 || argc == 4) {
        const wchar_t* command = argv[1];
        const int id = Number(argv[2]);
        const HWND control = Control(id);
        if (!control) return 1;
        if (argc == 4) {
            if (!std::wcscmp(command, L"text")) {
                ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
                return 0;
            }
            if (!std::wcscmp(command, L"select")) {
                ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(Number(argv[3])), 0);
                ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(control));
                return 0;
            }
        } else {
            if (!std::wcscmp(command, L"enabled")) {
                std::printf("%d\n", ::IsWindowEnabled(control) ? 1 : 0);
                return 0;
            }
            if (!std::wcscmp(command, L"position")) {
                // Its own position; the error flag only says whether the box's text is a number.
                std::printf("%d\n", static_cast<int>(::SendMessageW(control, UDM_GETPOS32, 0, 0)));
                return 0;
            }
            RECT r;
            if (id) {
                ::GetWindowRect(control, &r);
            } else {
                ::GetClientRect(control, &r);
                ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
            }
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            return 0;
        }
    }
    std::printf(
        "usage: scopetool [--window TITLE] run PROGRAM [SECONDS [ARGUMENT...]] | rect ID | "
        "enabled ID | text ID TEXT | select ID N | resize W H | close | send MESSAGE WPARAM\n"
        "       scopetool [--window TITLE] position ID\n");
    return 2;
}
