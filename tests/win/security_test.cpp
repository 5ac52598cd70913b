// No page of the process is writable and executable at once, and the program is linked for DEP
// and ASLR.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "parent.h"
#include "scope/oscilloscope.h"

namespace {

// The DllCharacteristics of a PE image in memory or in a file's bytes.
WORD Characteristics(const std::uint8_t* image) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return nt->OptionalHeader.DllCharacteristics;
}

constexpr WORD kDepAndAslr =
    IMAGE_DLLCHARACTERISTICS_NX_COMPAT | IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE;

TEST(Security, NoPageIsWritableAndExecutable) {
    // The control at work first, so that whatever it allocates is part of the scan.
    const HWND parent = CreateStatic(nullptr, WS_POPUP, RECT{0, 0, 400, 300});
    COscilloscope scope;
    ASSERT_TRUE(scope.Create(parent, RECT{0, 0, 400, 300}, nullptr, WS_CHILD | WS_VISIBLE));
    scope.m_channelVisible[0] = true;
    scope.RecalcLayout();
    scope.m_channels[0].SendMessage(WM_PAINT);

    int writableAndExecutable = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        const DWORD protect = region.Protect & 0xFF;
        if (region.State == MEM_COMMIT &&
            (protect == PAGE_EXECUTE_READWRITE || protect == PAGE_EXECUTE_WRITECOPY)) {
            ++writableAndExecutable;
            ADD_FAILURE() << "writable and executable at " << region.BaseAddress << ", "
                          << region.RegionSize << " bytes";
        }
        if (static_cast<const char*>(region.BaseAddress) + region.RegionSize <= at) break;
    }
    EXPECT_EQ(writableAndExecutable, 0);
    ::DestroyWindow(parent);
}

TEST(Security, ProgramsAreLinkedForDepAndAslr) {
    const auto* self = reinterpret_cast<const std::uint8_t*>(::GetModuleHandle(nullptr));
    EXPECT_EQ(Characteristics(self) & kDepAndAslr, kDepAndAslr);

    std::ifstream file("..\\oscilloscope.exe", std::ios::binary);
    ASSERT_TRUE(file) << "oscilloscope.exe next to the tests' folder";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    EXPECT_EQ(Characteristics(bytes.data()) & kDepAndAslr, kDepAndAslr);
#ifdef _WIN64
    EXPECT_TRUE(Characteristics(bytes.data()) & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA);
#endif
}

}  // namespace
