#!/usr/bin/env bash
# The real program under Wine, driven from outside with X input: Run draws the four traces in
# their colours, Stop, a drag zooms and enables Out and Top, Out enables In, Exit ends the
# process with exit code 1024.  e2e.sh SESSION_DIR PROGRAM SCOPETOOL WORKDIR
set -euo pipefail
session=$1 exe=$2 tool=$3 work=$4
# shellcheck source=tests/e2e/common.sh
source "$(dirname "$0")/common.sh"
use_session "$session"
mkdir -p "$work"

start "$work/run.log" "Sample of Oscilloscope usage"
until_true enabled 1022 1 || fail "Run is not enabled"
until_true enabled 1023 0 || fail "Stop is enabled before Run"

click 1022
until_true enabled 1023 1 || fail "Stop did not become enabled"
enabled 1024 0 || fail "Exit is enabled while running"
read -r x y w h < <(scopetool rect 1000)
# The line colours of channels 0 to 3 (0x80FF80, 0x8080FF, 0xFF8080, 0x80FFFF as RGB), each
# longer than 20 pixels: the traces grow as the samples come, however fast that is.
running() {
    grab "$work/running.png" "$x" "$y" "$w" "$h" &&
        traces_drawn "$work/running.png" 20 '#80FF80' '#FF8080' '#8080FF' '#FFFF80'
}
until_true running || fail "${why:-no picture of the running program}"

click 1023
until_true enabled 1022 1 || fail "Run did not come back after Stop"
enabled 1015 0 || fail "Out is enabled before any zoom"
# A drag inside the first channel strip, a step at a time as a hand would make it.
for step in "mousemove $((x + 100)) $((y + 20))" "mousedown 1" "mousemove $((x + 160)) $((y + 50))" \
    "mousemove $((x + 220)) $((y + 70))" "mouseup 1"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.2
done
until_true enabled 1015 1 || fail "Out did not become enabled after a drag"
enabled 1016 1 || fail "Top is not enabled after a drag"
enabled 1014 0 || fail "In is enabled before Out"
grab "$work/zoomed.png" "$x" "$y" "$w" "$h"
click 1015
until_true enabled 1014 1 || fail "In did not become enabled after Out"

click 1024
ended "$work/run.log" 1024
echo "passed: Run, traces, Stop, zoom, Out, In, Exit with 1024"
