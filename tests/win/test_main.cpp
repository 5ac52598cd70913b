// The main of every Windows test program. It ends the process with TerminateProcess once the
// tests have run and their output is flushed: Wine now and then crashes in the ordinary
// process-exit path after the program is done, which would turn a passed run into a failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
