set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
set(MINGW_CLANG ON)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# IEEE double arithmetic in SSE2 registers, as with GCC: the x87 unit's extended precision would
# change the exact comparisons of the scale rules.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
