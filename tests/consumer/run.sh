#!/usr/bin/env bash
# Installs the control from a build tree, builds the consumer against the installed package in a
# directory of its own, and runs it under Wine.
#   run.sh SESSION_DIR BUILD_DIR TOOLCHAIN_FILE GENERATOR WORKDIR
set -euo pipefail
session=$1 build=$2 toolchain=$3 generator=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/common.sh
source "$here/../e2e/common.sh"
use_session "$session"

rm -rf "$work"
mkdir -p "$work/src"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "$(cat "$work/install.log")"
# Only the control's headers and libraries go out: nothing of the sample program, no internals.
for internal in scope/paint_pass.h scope/core/layout.h scope/core/scale.h; do
    [ ! -e "$work/prefix/include/oscilloscope/$internal" ] || fail "$internal is installed"
done
if find "$work/prefix" -name '*.exe' -o -name 'maindlg*' -o -name '*app_core*' | grep -q .; then
    fail "the sample program is installed"
fi

cp "$here/CMakeLists.txt" "$here/consumer.cpp" "$work/src/"
# A cross toolchain searches its sysroot only, so the package is named by its directory.
cmake -S "$work/src" -B "$work/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -Doscilloscope_DIR="$work/prefix/lib/cmake/oscilloscope" \
    >"$work/configure.log" 2>&1 || fail "$(cat "$work/configure.log")"
cmake --build "$work/build" >"$work/build.log" 2>&1 || fail "$(cat "$work/build.log")"
output=$(timeout 60 "$WINELOADER_FOR_TESTS" "$work/build/consumer.exe" 2>/dev/null | tr -d '\r')
echo "$output"
[ "$output" = "consumer: ok" ] || fail "the consumer did not run"
