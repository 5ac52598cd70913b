#!/usr/bin/env bash
# The example host at 144 and 192 DPI, for the README: each in a Wine prefix made at that DPI, on
# a display large enough for its window, one triggered frame with cursors and measurements, as
# docs/dpi-144.png and docs/dpi-192.png.
# dpi_screenshots.sh [BUILD_DIR] (a win32 build with scope_example.exe and scopetool.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd)
exe=$build/scope_example.exe tool=$build/scopetool.exe
# shellcheck source=tests/e2e/common.sh
source "$root/tests/e2e/common.sh"
title="Oscilloscope control example"
for dpi in ${DPIS:-144 192}; do
    work=$build/dpi-shots/$dpi
    mkdir -p "$work"
    SESSION_SCREEN=1700x1400x24 open_session "$work/session" "$build/wineprefix-dpi$dpi" \
        /usr/lib/wine/wine "$dpi"
    start "$work/run.log" "$title" 60 --trigger single --cursors on --measurements on
    xdotool mousemove 0 0
    sleep 4  # a window full of samples
    read -r x y w h < <(scopetool --window "$title" rect 0)
    grab "${OUT:-$root/docs}/dpi-$dpi.png" "$x" "$y" "$w" "$h"
    echo "docs/dpi-$dpi.png: ${w} x ${h}"
    scopetool --window "$title" close
    ended "$work/run.log" 0
    close_session
done
