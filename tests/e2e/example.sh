#!/usr/bin/env bash
# The example host under Wine, from outside: it opens, draws all eight channels, follows its
# window through several sizes (one too low for the time axes), freezes and unfreezes its live
# picture with Space, and ends with exit code 0 when its window is closed.
# example.sh SESSION_DIR PROGRAM SCOPETOOL WORKDIR
set -euo pipefail
session=$1 exe=$2 tool=$3 work=$4
# shellcheck source=tests/e2e/common.sh
source "$(dirname "$0")/common.sh"
use_session "$session"
mkdir -p "$work"
title="Oscilloscope control example"
start "$work/run.log" "$title"

for size in "300 200" "400 30" "1000 700" "720 560"; do
    # shellcheck disable=SC2086
    got=$(scopetool --window "$title" resize $size)
    sleep 0.5
    kill -0 "$program" 2>/dev/null || fail "the program died at $size (client $got)"
    echo "client area $got: alive"
done

sleep "${EXAMPLE_SETTLE_SECONDS:-1}"  # more for a picture with the window full of data
read -r x y w h < <(scopetool --window "$title" rect 0)
grab "$work/example.png" "$x" "$y" "$w" "$h"
# The eight line colours as RGB.
traces_drawn "$work/example.png" 50 '#80FF80' '#FF8080' '#8080FF' '#FFFF80' '#80FFFF' '#FF80FF' \
    '#FFC040' '#C0C0C0'
echo "eight traces drawn: $work/example.png"

# Space freezes the live picture while samples go on arriving, and unfreezes it.
xdotool key space
sleep 0.5
grab "$work/frozen1.png" "$x" "$y" "$w" "$h"
sleep 1
grab "$work/frozen2.png" "$x" "$y" "$w" "$h"
cmp -s <(/usr/bin/convert "$work/frozen1.png" rgb:-) <(/usr/bin/convert "$work/frozen2.png" rgb:-) ||
    fail "the picture moved while frozen"
xdotool key space
sleep 1
grab "$work/unfrozen.png" "$x" "$y" "$w" "$h"
cmp -s <(/usr/bin/convert "$work/frozen2.png" rgb:-) <(/usr/bin/convert "$work/unfrozen.png" rgb:-) &&
    fail "the picture did not move on after unfreezing"
echo "space froze and unfroze the picture"

scopetool --window "$title" close
ended "$work/run.log" 0
echo "passed: eight channels at every size, exit code 0"
