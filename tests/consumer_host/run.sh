#!/usr/bin/env bash
# Installs the control from a build tree, builds the consumer host against the installed package
# as a cross build finds packages (the installed toolchain file and CMAKE_PREFIX_PATH alone), once
# ANSI and once Unicode, and runs both under Wine; each prints a line for every check.
#   run.sh SESSION_DIR BUILD_DIR TOOLCHAIN_FILE GENERATOR WORKDIR
set -euo pipefail
session=$1 build=$2 toolchain=$3 generator=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/common.sh
source "$here/../e2e/common.sh"
use_session "$session"

prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work/src"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "$(cat "$work/install.log")"
cp "$here/CMakeLists.txt" "$here/host.cpp" "$work/src/"

status=0
for charset in ANSI Unicode; do
    out=$work/$charset unicode=OFF
    [ $charset = Unicode ] && unicode=ON
    cmake -S "$work/src" -B "$out" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/oscilloscope/$(basename "$toolchain")" \
        -DCMAKE_PREFIX_PATH="$prefix" -DHOST_UNICODE=$unicode >"$out.configure.log" 2>&1 ||
        fail "$(cat "$out.configure.log")"
    cmake --build "$out" >"$out.build.log" 2>&1 || fail "$(cat "$out.build.log")"
    echo "== $charset"
    code=0
    timeout 120 "$WINELOADER_FOR_TESTS" "$out/consumer_host.exe" 2>/dev/null | tr -d '\r' ||
        code=$?
    [ $code = 0 ] || status=1
done
exit $status
