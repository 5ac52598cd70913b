# Shared part of the two mingw-w64 toolchain files; MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLE}-windres)

# Only the mingw sysroot for libraries, headers and packages, so that the build machine's own
# (its GTest) never leak in; and the prefixes the project names in CMAKE_PREFIX_PATH, which hold
# packages built for the target: a path inside a root is searched as it is, not re-rooted into
# the sysroot.
file(TO_CMAKE_PATH "$ENV{CMAKE_PREFIX_PATH}" mingw_environment_prefixes)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${CMAKE_PREFIX_PATH} ${mingw_environment_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A fully static runtime: the posix threads runtime would otherwise need libwinpthread-1.dll,
# whose absence fails silently under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--nxcompat -Wl,--dynamicbase")

