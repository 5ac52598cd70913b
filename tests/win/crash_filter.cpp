// Linked into every Windows test program: a crash ends the process at once with a non-zero
// exit code. Under 64-bit Wine a crashed process otherwise often reports success.
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI TerminateOnCrash(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "crash: exception 0x%08lx at %p\n",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                 info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 99);
    return EXCEPTION_CONTINUE_SEARCH;
}

struct CCrashFilter {
    CCrashFilter() { SetUnhandledExceptionFilter(TerminateOnCrash); }
} g_crashFilter;

}  // namespace
