# Running Windows tests under Wine: GoogleTest built for the target, one Wine session per CTest
# run (an Xvfb display and a persistent wineserver, started by a fixture), and a crash filter
# linked into every test program.

set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the tests run in")
set(WINE_SESSION_DIR "${CMAKE_BINARY_DIR}/wine-session")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(WINE_LOADER /usr/lib/wine/wine64)  # Debian's `wine` would start the 32-bit loader first
else()
    set(WINE_LOADER /usr/lib/wine/wine)
endif()
set(wine_session "${CMAKE_CURRENT_LIST_DIR}/session")

# Every test program runs through the wrapper, which reads the session's environment.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${WINE_SESSION_DIR}")

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(crash_filter OBJECT ${CMAKE_CURRENT_LIST_DIR}/../win/crash_filter.cpp)
target_link_libraries(crash_filter PRIVATE scope_options)
add_library(wine_gtest_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/../win/test_main.cpp)
target_link_libraries(wine_gtest_main PRIVATE GTest::gtest)

add_test(NAME wine.session.start
         COMMAND ${wine_session} start ${WINE_SESSION_DIR} ${WINE_PREFIX} ${WINE_LOADER})
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
add_test(NAME wine.session.stop COMMAND ${wine_session} stop ${WINE_SESSION_DIR} ${WINE_PREFIX})
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# add_wine_test(NAME name COMMAND target args...): a test program run under the session.
function(add_wine_test)
    cmake_parse_arguments(arg "" "NAME" "COMMAND" ${ARGN})
    list(GET arg_COMMAND 0 target)
    target_link_libraries(${target} PRIVATE crash_filter scope_options)
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 60)
endfunction()

# One CTest test per GoogleTest case, found in the sources: discovery would run Wine at build time.
function(add_wine_gtests target)
    get_target_property(sources ${target} SOURCES)
    target_link_libraries(${target} PRIVATE crash_filter wine_gtest_main GTest::gtest scope_options)
    gtest_add_tests(TARGET ${target} SOURCES ${sources} TEST_LIST tests)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 60)
endfunction()

# add_wine_dpi_tests(target dpi...): the whole test program run once in a prefix of its own for
# each DPI, with its own session (a fixture wine_dpiN), and SCOPE_TEST_DPI telling it the DPI.
# 96 runs in the tests' common session.
function(add_wine_dpi_tests target)
    target_link_libraries(${target} PRIVATE crash_filter wine_gtest_main GTest::gtest scope_options)
    foreach(dpi ${ARGN})
        if(dpi EQUAL 96)
            set(dir ${WINE_SESSION_DIR})
            set(fixture wine)
        else()
            set(dir ${CMAKE_BINARY_DIR}/wine-session-dpi${dpi})
            set(prefix ${CMAKE_BINARY_DIR}/wineprefix-dpi${dpi})
            set(fixture wine_dpi${dpi})
            if(NOT TEST wine.session.dpi${dpi}.start)
                add_test(NAME wine.session.dpi${dpi}.start
                         COMMAND ${wine_session} start ${dir} ${prefix} ${WINE_LOADER} ${dpi})
                set_tests_properties(wine.session.dpi${dpi}.start
                                     PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300)
                add_test(NAME wine.session.dpi${dpi}.stop COMMAND ${wine_session} stop ${dir} ${prefix})
                set_tests_properties(wine.session.dpi${dpi}.stop
                                     PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
            endif()
        endif()
        add_test(NAME ${target}.dpi${dpi}
                 COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-run ${dir} $<TARGET_FILE:${target}>)
        set_tests_properties(${target}.dpi${dpi} PROPERTIES FIXTURES_REQUIRED ${fixture} TIMEOUT 120
                             ENVIRONMENT SCOPE_TEST_DPI=${dpi})
    endforeach()
endfunction()
