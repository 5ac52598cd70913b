# Installs the control as a CMake package: a program finds it with find_package(oscilloscope)
# and links oscilloscope::control, which brings the framework and the window-free core.
include(CMakePackageConfigHelpers)

# Every header of the public include roots, and nothing of the internal ones: where a header
# lies says whether a host may include it.
install(DIRECTORY framework/include/framework DESTINATION include/oscilloscope)
install(DIRECTORY core/include/scope control/include/scope DESTINATION include/oscilloscope)

# Per configuration: a Debug and a Release install share one prefix (the Debug libraries carry a
# postfix), and a program links the libraries of its own configuration.
install(TARGETS scope scope_core framework EXPORT oscilloscopeTargets ARCHIVE DESTINATION lib)
install(EXPORT oscilloscopeTargets NAMESPACE oscilloscope:: DESTINATION lib/cmake/oscilloscope)

# What the libraries need of a program's toolchain, as the compiler that built them tells: its
# target and threads model, and a static runtime where the toolchain links programs -static.
# A compiler of several targets (clang) is asked about the one it builds for.
set(scope_compiler ${CMAKE_CXX_COMPILER})
if(CMAKE_CXX_COMPILER_TARGET)
    list(APPEND scope_compiler ${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET})
endif()
execute_process(COMMAND ${scope_compiler} -dumpmachine OUTPUT_VARIABLE scope_mingw_triple
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${scope_compiler} -v ERROR_VARIABLE scope_compiler_about OUTPUT_QUIET)
set(scope_mingw_threads "")
if(scope_compiler_about MATCHES "Thread model: ([a-z0-9]+)")
    set(scope_mingw_threads ${CMAKE_MATCH_1})
endif()
if(CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
    set(scope_mingw_runtime static)
else()
    set(scope_mingw_runtime shared)
endif()
math(EXPR scope_bits "${CMAKE_SIZEOF_VOID_P} * 8")

# The toolchain file of ours that the libraries were built with goes beside the package, for a
# program's cross build to use.
set(scope_toolchain "")
if(CMAKE_TOOLCHAIN_FILE)
    get_filename_component(toolchain_dir ${CMAKE_TOOLCHAIN_FILE} DIRECTORY)
    get_filename_component(toolchain_dir ${toolchain_dir} REALPATH)
    get_filename_component(our_dir ${PROJECT_SOURCE_DIR}/cmake REALPATH)
    if(toolchain_dir STREQUAL our_dir)
        get_filename_component(toolchain_name ${CMAKE_TOOLCHAIN_FILE} NAME)
        set(scope_toolchain "\${CMAKE_CURRENT_LIST_DIR}/${toolchain_name}")
        install(FILES ${CMAKE_TOOLCHAIN_FILE} ${PROJECT_SOURCE_DIR}/cmake/mingw-common.cmake
                DESTINATION lib/cmake/oscilloscope)
    endif()
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/oscilloscopeConfig.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfig.cmake @ONLY)
# Of any pointer size: the config file turns away a program of another, and says why.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfigVersion.cmake
        DESTINATION lib/cmake/oscilloscope)
