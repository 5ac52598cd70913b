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
resource_ids IDC_SCOPE IDC_RUN IDC_STOP IDC_EXIT IDC_ZOOM_IN IDC_ZOOM_OUT IDC_ZOOM_TOP
resource_caption IDD_MAINDLG

start "$work/run.log" "$title"
until_true enabled "$IDC_RUN" 1 || fail "Run is not enabled"
until_true enabled "$IDC_STOP" 0 || fail "Stop is enabled before Run"

click "$IDC_RUN"
until_true enabled "$IDC_STOP" 1 || fail "Stop did not become enabled"
enabled "$IDC_EXIT" 0 || fail "Exit is enabled while running"
read -r x y w h < <(scopetool rect "$IDC_SCOPE")
# The line colours of channels 0 to 3 (0x80FF80, 0x8080FF, 0xFF8080, 0x80FFFF as RGB), each
# longer than 20 pixels: the traces grow as the samples come, however fast that is.
running() {
    grab "$work/running.png" "$x" "$y" "$w" "$h" &&
        traces_drawn "$work/running.png" 20 '#80FF80' '#FF8080' '#8080FF' '#FFFF80'
}
until_true running || fail "${why:-no picture of the running program}"

click "$IDC_STOP"
until_true enabled "$IDC_RUN" 1 || fail "Run did not come back after Stop"
enabled "$IDC_ZOOM_OUT" 0 || fail "Out is enabled before any zoom"
# A drag inside the first channel strip, a step at a time as a hand would make it.
for step in "mousemove $((x + 100)) $((y + 20))" "mousedown 1" "mousemove $((x + 160)) $((y + 50))" \
    "mousemove $((x + 220)) $((y + 70))" "mouseup 1"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.2
done
until_true enabled "$IDC_ZOOM_OUT" 1 || fail "Out did not become enabled after a drag"
enabled "$IDC_ZOOM_TOP" 1 || fail "Top is not enabled after a drag"
enabled "$IDC_ZOOM_IN" 0 || fail "In is enabled before Out"
grab "$work/zoomed.png" "$x" "$y" "$w" "$h"
click "$IDC_ZOOM_OUT"
until_true enabled "$IDC_ZOOM_IN" 1 || fail "In did not become enabled after Out"

click "$IDC_EXIT"
ended "$work/run.log" 1024
echo "passed: Run, traces, Stop, zoom, Out, In, Exit with 1024"
