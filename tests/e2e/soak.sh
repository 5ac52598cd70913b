#!/usr/bin/env bash
# The real program kept busy for a while with scripted input: Run and Stop, the axis and grid
# toggles, point styles, "Last points" changes, drags and history steps. It must stay alive and
# answer, its memory must stay flat, and Exit must still end it with 1024.
#   soak.sh SESSION_DIR PROGRAM SCOPETOOL WORKDIR SECONDS
set -euo pipefail
session=$1 exe=$2 tool=$3 work=$4 seconds=$5
# shellcheck source=tests/e2e/common.sh
source "$(dirname "$0")/common.sh"
use_session "$session"
mkdir -p "$work"
drag() {  # inside the first channel strip
    local step
    for step in "mousemove $((sx + $1)) $((sy + 20))" "mousedown 1" "mousemove $((sx + $2)) $((sy + 60))" "mouseup 1"; do
        # shellcheck disable=SC2086
        xdotool $step
        sleep 0.05
    done
}
rss() { awk '/^VmRSS/ {print $2}' "/proc/$program/status"; }

start "$work/soak.log" "Sample of Oscilloscope usage" $((seconds + 120))
read -r sx sy _ _ < <(scopetool rect 1000)

# For SECONDS, and for six cycles at least however slowly they go: the memory after the third
# is compared with that after three more.
end=$((SECONDS + seconds))
cycle=0 first=0
while ((SECONDS < end || cycle < 6)); do
    click 1022  # Run
    sleep 0.3
    click $((1006 + cycle % 5))  # an axis or the grid
    scopetool select 1021 $((cycle % 7))
    scopetool text 1025 $((10 + (cycle * 37) % 1000)) >/dev/null
    sleep 0.3
    click 1023  # Stop
    sleep 0.1
    drag 40 140
    drag 60 90
    click 1015  # Out
    click 1014  # In
    click 1016  # Top
    kill -0 "$program" 2>/dev/null || fail "the program died in cycle $cycle"
    until_true enabled 1022 1 || fail "the dialog does not answer in cycle $cycle"
    ((cycle == 2)) && first=$(rss)
    cycle=$((cycle + 1))
done
last=$(rss)
echo "cycles: $cycle, resident memory after cycle 2: ${first} kB, at the end: ${last} kB"
((first > 0)) || fail "too short to measure memory"
((last <= first + first / 10 + 2048)) || fail "memory grew from ${first} kB to ${last} kB"

click 1024  # Exit
ended "$work/soak.log" 1024
echo "passed: $cycle cycles, memory flat, exit code 1024"
