#!/usr/bin/env bash
# The example host fed by its worker at 8 x 1 MS/s through QueueData for a while, with scripted
# input: freezing and unfreezing, readout moves, drag zooms, history steps and capacity changes.
# It must stay alive and answer throughout, keep its memory, its windows and its GDI objects
# flat, drop nothing but while its capacity changes, show its samples in order (it checks them
# itself as they come), and end with exit code 0.
#   example_soak.sh SESSION_DIR PROGRAM SCOPETOOL WORKDIR SECONDS
set -euo pipefail
session=$1 exe=$2 tool=$3 work=$4 seconds=$5
# shellcheck source=tests/e2e/common.sh
source "$(dirname "$0")/common.sh"
use_session "$session"
mkdir -p "$work"
title="Oscilloscope control example"
# status N: one of the example's counts (CHostWindow::Status, asked with WM_APP + 2); fails
# when the window does not answer.
status() { scopetool --window "$title" send 32770 "$1"; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$program/status"; }
# A view of 10,000 samples a channel: the drains range every batch's view, a cost that grows
# with it. Two seconds of samples queue (the default is half of one): a machine that stalls the
# window's thread for longer than half a second must not fail the run, while a control that does
# not keep up still fills any queue within the minute.
start "$work/soak.log" "$title" $((seconds + 120)) --rate 1000000 --batch 1000 --points 10000 \
    --capacity 2000000
read -r x y w h < <(scopetool --window "$title" rect 0)
drag() {  # from x1 to x2, across the upper strips
    local step
    for step in "mousemove $((x + $1)) $((y + 40))" "mousedown 1" \
        "mousemove $((x + $2)) $((y + h / 3))" "mouseup 1"; do
        # shellcheck disable=SC2086
        xdotool $step
        sleep 0.05
    done
}
# The counts that must stay flat, with the mouse away so that no readout is up.
measure() {
    xdotool mousemove 0 0
    sleep 0.5
    mem=$(rss) windows=$(status 3) gdi=$(status 4)
}

# For SECONDS, and for six cycles at least however slowly they go: what is measured after the
# third is compared with the end.
end=$((SECONDS + seconds))
cycle=0 appended=0
while ((SECONDS < end || cycle < 6)); do
    xdotool key space
    sleep 0.2
    xdotool key space
    for step in 1 2 3 4 5 6; do  # the readout over every strip row
        xdotool mousemove $((x + w * step / 7)) $((y + h * step / 7))
        sleep 0.05
    done
    drag $((w / 4)) $((w / 2))
    drag $((w / 3)) $((w * 2 / 5))
    xdotool key o key i key t
    xdotool key c
    sleep 0.3
    xdotool key c  # back to the first capacity: the memory is compared at it
    kill -0 "$program" 2>/dev/null || fail "the program died in cycle $cycle"
    now=$(status 2) || fail "the window does not answer in cycle $cycle"
    ((now != appended)) || fail "no samples appended in cycle $cycle"
    appended=$now
    ((cycle == 2)) && { measure; first_mem=$mem first_windows=$windows first_gdi=$gdi; }
    cycle=$((cycle + 1))
done
measure
failures=$(status 0) drops=$(status 1) drains=$(status 5) changes=$(status 6)
echo "cycles: $cycle, drains: $drains, capacity changes: $changes; after cycle 2 / at the end: resident memory" \
    "${first_mem} / ${mem} kB, windows ${first_windows} / ${windows}, GDI objects" \
    "${first_gdi} / ${gdi}; order failures $failures, drops outside capacity changes $drops"
((changes > 2 * cycle)) || fail "the capacity changed $changes times in $cycle cycles"
((failures == 0)) || fail "samples out of order or lost uncounted"
((drops == 0)) || fail "$drops samples dropped while the capacity sufficed"
((mem <= first_mem + first_mem / 10 + 2048)) || fail "memory grew from ${first_mem} kB to ${mem} kB"
((windows == first_windows)) || fail "windows went from $first_windows to $windows"
((gdi <= first_gdi + 16)) || fail "GDI objects went from $first_gdi to $gdi"

scopetool --window "$title" close
ended "$work/soak.log" 0
echo "passed: $cycle cycles at 8 x 1 MS/s, in order, nothing dropped, flat, exit code 0"
