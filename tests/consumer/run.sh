#!/usr/bin/env bash
# Installs the control from a build tree, and a Debug build of its libraries from the source tree
# into the same prefix; builds the consumer against the installed package as a cross build finds
# packages (the installed toolchain file and CMAKE_PREFIX_PATH alone), in Release and in Debug,
# and runs both under Wine. A build for the other Windows architecture must not find the package.
#   run.sh SESSION_DIR BUILD_DIR SOURCE_DIR TOOLCHAIN_FILE GENERATOR WORKDIR
set -euo pipefail
session=$1 build=$2 source=$3 toolchain=$4 generator=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/common.sh
source "$here/../e2e/common.sh"
use_session "$session"

prefix=$work/prefix package=$work/prefix/lib/cmake/oscilloscope
rm -rf "$work"
mkdir -p "$work/src"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "$(cat "$work/install.log")"
# Only the control's headers and libraries go out: nothing of the sample program, no internals.
# The internals are the headers under each library's internal/ root.
mapfile -t internals < <(cd "$source" && find framework/internal core/internal control/internal \
                             -name '*.h' | sed 's#^[a-z]*/internal/##' | sort)
[ "${#internals[@]}" -gt 0 ] || fail "no internal headers found in $source"
for internal in "${internals[@]}"; do
    [ ! -e "$prefix/include/oscilloscope/$internal" ] || fail "$internal is installed"
done
if find "$prefix" -name '*.exe' -o -name 'maindlg*' -o -name '*app_core*' | grep -q .; then
    fail "the sample program is installed"
fi
installed_toolchain=$package/$(basename "$toolchain")
for file in "$installed_toolchain" "$package/mingw-common.cmake"; do
    [ -f "$file" ] || fail "$(basename "$file") is not installed"
done

# The Debug libraries, beside the Release ones.
cmake -S "$source" -B "$work/debug" -G "$generator" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSCOPE_WARNINGS_AS_ERRORS=ON -DSCOPE_TESTS=OFF \
    -DSCOPE_PROGRAMS=OFF -DSCOPE_BENCHMARKS=OFF >"$work/debug.log" 2>&1 ||
    fail "$(cat "$work/debug.log")"
{ cmake --build "$work/debug" && cmake --install "$work/debug" --prefix "$prefix"; } \
    >>"$work/debug.log" 2>&1 || fail "$(cat "$work/debug.log")"
release_libraries=(libscope.a libscope_core.a libscope_framework.a)
debug_libraries=(libscoped.a libscope_cored.a libscope_frameworkd.a)
for library in "${release_libraries[@]}" "${debug_libraries[@]}"; do
    [ -f "$prefix/lib/$library" ] || fail "$library is not installed"
done

cp "$here/CMakeLists.txt" "$here/consumer.cpp" "$work/src/"
for config in Release Debug; do
    out=$work/$config
    cmake -S "$work/src" -B "$out" -G "$generator" -DCMAKE_BUILD_TYPE=$config \
        -DCMAKE_TOOLCHAIN_FILE="$installed_toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
        >"$out.configure.log" 2>&1 || fail "$(cat "$out.configure.log")"
    cmake --build "$out" --verbose >"$out.build.log" 2>&1 || fail "$(cat "$out.build.log")"
    # The link takes the libraries of the consumer's own configuration, and no others.
    if [ $config = Debug ]; then want=("${debug_libraries[@]}") not=("${release_libraries[@]}")
    else want=("${release_libraries[@]}") not=("${debug_libraries[@]}"); fi
    for library in "${want[@]}"; do
        grep -qF "$prefix/lib/$library" "$out.build.log" || fail "$config does not link $library"
    done
    for library in "${not[@]}"; do
        ! grep -qF "$prefix/lib/$library" "$out.build.log" || fail "$config links $library"
    done
    output=$(timeout 60 "$WINELOADER_FOR_TESTS" "$out/consumer.exe" 2>/dev/null | tr -d '\r')
    echo "$config: $output"
    [ "$output" = "consumer: ok" ] || fail "the $config consumer did not run"
done

# A host that includes an internal header does not build: no include directory of the package
# holds it. The project configures once; each header is then a new build of its one source.
private=$work/private
for internal in "${internals[@]}"; do
    cmake -S "$here/private" -B "$private" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$installed_toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
        -DPRIVATE_HEADER="$internal" >"$private.log" 2>&1 || fail "$(cat "$private.log")"
    if cmake --build "$private" >>"$private.log" 2>&1; then
        fail "a host that includes $internal builds"
    fi
    # GCC's words, or clang's.
    grep -qF -e "$internal: No such file" -e "'$internal' file not found" "$private.log" ||
        fail "$(cat "$private.log")"
done
echo "private headers: ${#internals[@]} out of reach"

# The other architecture's toolchain of the same compiler: find_package fails, and says why.
name=$(basename "$toolchain")
case $name in
    *i686*) other=$source/cmake/${name/i686/x86_64} ;;
    *) other=$source/cmake/${name/x86_64/i686} ;;
esac
[ -f "$other" ] || fail "no toolchain for the other architecture beside $name"
if cmake -S "$work/src" -B "$work/other" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$other" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$work/other.log" 2>&1; then
    fail "a build for another architecture found the package"
fi
grep -q "the package is built for" "$work/other.log" || fail "$(cat "$work/other.log")"
awk '/Reason given by package/ { on = 1; next } on && NF { print; text = 1; next } text { exit }' \
    "$work/other.log"
