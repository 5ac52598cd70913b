#!/usr/bin/env bash
# Lays out a package in a prefix of the project's and one of the build machine's, reached through
# PATH as its own packages are, and configures CMakeLists.txt with the toolchain.
#   run.sh TOOLCHAIN_FILE GENERATOR WORKDIR
set -euo pipefail
toolchain=$1 generator=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/prefix/lib/cmake/scope_probe" "$work/native/bin" \
    "$work/native/lib/cmake/scope_native"
touch "$work/prefix/lib/cmake/scope_probe/scope_probeConfig.cmake" \
    "$work/native/lib/cmake/scope_native/scope_nativeConfig.cmake"
PATH="$work/native/bin:$PATH" cmake -S "$here" -B "$work/build" -G "$generator" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$work/prefix"
