#!/usr/bin/env bash
# The example host as an instrument, from outside: its trigger on CH1's square gives frames, and
# on the screen every frame puts the square's rising edge at the same column of CH1's strip, at
# the trigger's position in the middle; its measurements read the generator's parameters; M
# steps the trigger to normal and single, A arms again.
# example_trigger.sh SESSION_DIR PROGRAM SCOPETOOL WORKDIR
set -euo pipefail
session=$1 exe=$2 tool=$3 work=$4
# shellcheck source=tests/e2e/common.sh
source "$(dirname "$0")/common.sh"
use_session "$session"
mkdir -p "$work"
title="Oscilloscope control example"
# Without the cursors, whose box covers the top strip's right half, and with the mouse away, so
# that no readout line crosses the trace: the measurements are then of the whole view.
xdotool mousemove 0 0
start "$work/run.log" "$title" 300 --cursors off
# status N: one of the example's counts (CHostWindow::Status, asked with WM_APP + 2); a number
# that no count has when the window does not answer, so that arithmetic on it stays valid.
status() {
    local value
    value=$(scopetool --window "$title" send 32770 "$1")
    [[ $value =~ ^-?[0-9]+$ ]] && echo "$value" || echo -999999
}
frames() { status 7; }

framing() { (($(frames) > 5)); }
until_true framing || fail "no triggered frames"
read -r x y _ _ < <(scopetool --window "$title" rect 0)
left=$(status 8) top=$(status 9) right=$(status 10)
# CH1's trace colour, on the row of the level, within a few columns of the strip's middle.
middle=$(((left + right) / 2))
# crossing FILE: the leftmost column of the trace on the level's row near the middle, or none.
crossing() {
    local row
    row=$(status 12)
    grab "$1" $((x + middle - 12)) $((y + top + row)) 25 1
    /usr/bin/convert "$1" -depth 8 txt:- |
        awk -F'[,: ]+' '/#80FF80/ {print $1 + 0; exit}'
}

columns=()
for shot in 1 2 3 4 5 6 7 8; do
    before=$(frames)
    until_true eval '(($(frames) > before))' || fail "no new frame for shot $shot"
    column=$(crossing "$work/row$shot.png")
    [ -n "$column" ] || fail "no trace on the level's row near the middle in shot $shot"
    columns+=("$column")
done
lo=$(printf '%s\n' "${columns[@]}" | sort -n | head -1)
hi=$(printf '%s\n' "${columns[@]}" | sort -n | tail -1)
# The points' rounding to pixels leaves a column of play; a frame that started at a whole
# sample would move the edge by up to the pixels of a sample.
((hi - lo <= 1)) || fail "the edge moved between frames: columns ${columns[*]}"
echo "eight frames put the rising edge at columns ${columns[*]} of $((right - left))"

# The measurements, read through the window, against the generator's parameters at 100 kS/s:
# the square of 250.3 samples high for 30.004 % of them, over the one whole period (between its
# falling edges) that a view of 400 samples holds, an edge's crossing within half a sample; the
# noisy sine's RMS over 3.2 periods, sqrt(1/2 + 0.05^2/3), the part period and the noise
# within 5 %.
near() {  # VALUE EXPECTED TOLERANCE NAME
    (($1 >= $2 - $3 && $1 <= $2 + $3)) || fail "$4 reads $1, not $2 +- $3"
}
near "$(status 13)" 399521 4000 "CH1's frequency (mHz)"
near "$(status 14)" 3000 100 "CH1's duty cycle (1/10000)"
near "$(status 15)" 70770 3500 "CH2's RMS (1/100000)"
echo "measured: CH1 $(status 13) mHz, duty $(status 14)/10000; CH2 RMS $(status 15)/100000"
read -r _ _ w h < <(scopetool --window "$title" rect 0)
grab "$work/instrument.png" "$x" "$y" "$w" "$h"
echo "the instrument: $work/instrument.png"

# M: normal, then single, which stops after one frame; A arms it for one more.
xdotool key m
xdotool key m
sleep 0.5
stopped=$(frames)
sleep 1
(($(frames) == stopped)) || fail "single mode went on triggering"
xdotool key a
until_true eval '(($(frames) == stopped + 1))' || fail "arming gave no single frame"
echo "single mode stopped after one frame and took one more when armed"

scopetool --window "$title" close
ended "$work/run.log" 0
echo "passed: frames still to the column, single capture, exit code 0"
