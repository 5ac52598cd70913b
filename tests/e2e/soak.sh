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
resource_ids IDC_SCOPE IDC_TOP_X IDC_LEFT_Y IDC_RIGHT_Y IDC_BOTTOM_X IDC_GRID IDC_POINT_STYLE \
    IDC_RUN IDC_STOP IDC_EXIT IDC_LAST_POINTS IDC_ZOOM_IN IDC_ZOOM_OUT IDC_ZOOM_TOP
toggles=("$IDC_TOP_X" "$IDC_LEFT_Y" "$IDC_RIGHT_Y" "$IDC_BOTTOM_X" "$IDC_GRID")
resource_caption IDD_MAINDLG

start "$work/soak.log" "$title" $((seconds + 120))
read -r sx sy _ _ < <(scopetool rect "$IDC_SCOPE")

# For SECONDS, and for six cycles at least however slowly they go: the memory after the third
# is compared with that after three more.
end=$((SECONDS + seconds))
cycle=0 first=0
while ((SECONDS < end || cycle < 6)); do
    click "$IDC_RUN"
    sleep 0.3
    click "${toggles[cycle % 5]}"  # an axis or the grid
    scopetool select "$IDC_POINT_STYLE" $((cycle % 7))
    scopetool text "$IDC_LAST_POINTS" $((10 + (cycle * 37) % 1000)) >/dev/null
    sleep 0.3
    click "$IDC_STOP"
    sleep 0.1
    drag 40 140
    drag 60 90
    click "$IDC_ZOOM_OUT"
    click "$IDC_ZOOM_IN"
    click "$IDC_ZOOM_TOP"
    kill -0 "$program" 2>/dev/null || fail "the program died in cycle $cycle"
    until_true enabled "$IDC_RUN" 1 || fail "the dialog does not answer in cycle $cycle"
    ((cycle == 2)) && first=$(rss)
    cycle=$((cycle + 1))
done
last=$(rss)
echo "cycles: $cycle, resident memory after cycle 2: ${first} kB, at the end: ${last} kB"
((first > 0)) || fail "too short to measure memory"
((last <= first + first / 10 + 2048)) || fail "memory grew from ${first} kB to ${last} kB"

click "$IDC_EXIT"
ended "$work/soak.log" 1024
echo "passed: $cycle cycles, memory flat, exit code 1024"
