# The options that belong to one compiler, in one place: GCC and clang spell them alike; MSVC gets
# its equivalent where there is an obvious one, and nothing otherwise, so that a build with it
# meets no option it does not know. The toolchain files hold the options of their own compiler
# and target (the runtime, the floating-point unit), since a program that uses the installed
# package configures with them too.
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(scope_gnu_like TRUE)
else()
    set(scope_gnu_like FALSE)
endif()

# scope_warnings(<target> <PRIVATE|INTERFACE> <OURS|HOST|PEER>): OURS for the sources of this
# project (and double arithmetic exactly as written: no contraction into fused multiply-adds,
# which would change rounding), with -Werror as SCOPE_WARNINGS_AS_ERRORS says; HOST for a host's
# view of the installed headers; PEER for the benchmark's Qt peer.
function(scope_warnings target scope kind)
    if(scope_gnu_like)
        if(kind STREQUAL "OURS")
            target_compile_options(${target} ${scope} -Wall -Wextra -Wpedantic -Wshadow
                                   -ffp-contract=off $<$<BOOL:${SCOPE_WARNINGS_AS_ERRORS}>:-Werror>)
        elseif(kind STREQUAL "HOST")
            target_compile_options(${target} ${scope} -Wall -Wextra -Wpedantic -Wshadow
                                   -Wnon-virtual-dtor -Werror)
        else()
            target_compile_options(${target} ${scope} -Wall -Wextra -Werror)
        endif()
    elseif(MSVC)
        if(kind STREQUAL "OURS")
            target_compile_options(${target} ${scope} /W4 $<$<BOOL:${SCOPE_WARNINGS_AS_ERRORS}>:/WX>)
        else()
            target_compile_options(${target} ${scope} /W4 /WX)
        endif()
    endif()
endfunction()

# scope_sanitizers(<target> <ADDRESS|THREAD|FUZZ>): the sanitizer builds, whose options are those
# of GCC and clang only.
function(scope_sanitizers target kind)
    if(NOT scope_gnu_like)
        message(FATAL_ERROR "the sanitizer builds need GCC or clang, not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    if(kind STREQUAL "THREAD")
        target_compile_options(${target} INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} INTERFACE -fsanitize=thread)
        return()
    endif()
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                   -fno-omit-frame-pointer)
    if(kind STREQUAL "FUZZ")
        target_compile_options(${target} INTERFACE ${sanitizers} -fsanitize=fuzzer-no-link)
    else()
        target_compile_options(${target} INTERFACE ${sanitizers})
    endif()
    target_link_options(${target} INTERFACE ${sanitizers})
endfunction()

# scope_fuzz_program(<target>): links libFuzzer's main into a fuzz target.
function(scope_fuzz_program target)
    if(scope_gnu_like)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()

# scope_quote_include(<target> <PUBLIC|PRIVATE> <dir>): DIR for quoted includes only, so that a
# header in it (app/signal.h) never stands in for a system header of the same name. MSVC has no
# such search path; its quoted includes look beside the including file first.
function(scope_quote_include target scope dir)
    if(scope_gnu_like)
        target_compile_options(${target} ${scope} -iquote ${dir})
    endif()
endfunction()

# scope_wide_main(<target>): a console program whose entry point is wmain. MSVC finds it alone.
function(scope_wide_main target)
    if(scope_gnu_like AND MINGW)
        target_link_options(${target} PRIVATE -municode)
    endif()
endfunction()

# scope_link_time_odr_check(<target>): GCC compares at a link-time optimised link the types that
# its translation units define (-Wodr, an error with -Werror). Clang has no such check at the link,
# so its build of the target is a plain one.
function(scope_link_time_odr_check target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -flto=auto)
        target_link_options(${target} PRIVATE -flto=auto -Werror)
    endif()
endfunction()
