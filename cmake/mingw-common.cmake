# Shared part of the mingw-w64 toolchain files; MINGW_TRIPLE names the target, and MINGW_CLANG
# takes clang for the compiler instead of GCC.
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

if(MINGW_CLANG)
    # Clang with the GCC toolchain's runtime: its libstdc++ (posix threads), libgcc and crt
    # objects, which clang does not find in Debian's layout by itself (the version directory is
    # named 12-posix). The mingw-w64 headers and libraries come from the sysroot alone, so the
    # build machine's /usr/include never leaks in.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                    OUTPUT_VARIABLE mingw_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    get_filename_component(mingw_gcc_dir ${mingw_libgcc} DIRECTORY)
    set(CMAKE_C_COMPILER   clang)
    set(CMAKE_CXX_COMPILER clang++)
    set(CMAKE_C_COMPILER_TARGET   ${MINGW_TRIPLE})
    set(CMAKE_CXX_COMPILER_TARGET ${MINGW_TRIPLE})
    set(CMAKE_SYSROOT /usr/${MINGW_TRIPLE})
    set(mingw_cxx_headers ${mingw_gcc_dir}/include/c++)
    set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${mingw_cxx_headers} \
-stdlib++-isystem ${mingw_cxx_headers}/${MINGW_TRIPLE} -stdlib++-isystem ${mingw_cxx_headers}/backward")
    # lld: GNU ld fails on clang's COMDAT sections of type information beside GCC's in
    # libstdc++. -pthread links winpthreads, which GCC's posix driver links by itself.
    string(PREPEND CMAKE_EXE_LINKER_FLAGS_INIT
           "-fuse-ld=lld -pthread -B${mingw_gcc_dir} -L${mingw_gcc_dir} ")
endif()
