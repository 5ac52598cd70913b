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
# Untriggered, so that every picture of the live channels moves.
start "$work/run.log" "$title" 300 --trigger off

# Pictures of the client area, a live one changing as its samples come: $1 is the last one taken.
area() { read -r x y w h < <(scopetool --window "$title" rect 0) && grab "$1" "$x" "$y" "$w" "$h"; }
# moves FILE: the client area shows another picture than FILE, which then takes it.
moves() { area "$work/next.png" && ! same_pictures "$1" "$work/next.png" && mv "$work/next.png" "$1"; }
# holds FILE: four pictures in a row are the same, FILE the last; a live picture never holds so.
holds() {
    local _
    area "$1" || return 1
    for _ in 1 2 3; do area "$work/next.png" && same_pictures "$1" "$work/next.png" || return 1; done
}

for size in "300 200" "400 30" "1000 700" "720 560"; do
    # shellcheck disable=SC2086
    got=$(scopetool --window "$title" resize $size)
    area "$work/size.png"
    until_true moves "$work/size.png" || fail "the picture does not move at $size (client $got)"
    kill -0 "$program" 2>/dev/null || fail "the program died at $size (client $got)"
    echo "client area $got: alive and drawing"
done

sleep "${EXAMPLE_SETTLE_SECONDS:-0}"  # some for a picture with the window full of data
# The eight line colours as RGB.
shown() {
    area "$work/example.png" && traces_drawn "$work/example.png" 50 '#80FF80' '#FF8080' '#8080FF' \
        '#FFFF80' '#80FFFF' '#FF80FF' '#FFC040' '#C0C0C0'
}
until_true shown || fail "${why:-no picture of the example}"
echo "eight traces drawn: $work/example.png"

# Space freezes the live picture while samples go on arriving, and unfreezes it.
xdotool key space
until_true holds "$work/frozen.png" || fail "the picture kept moving after Space"
xdotool key space
until_true moves "$work/frozen.png" || fail "the picture did not move on after unfreezing"
echo "space froze and unfroze the picture"

scopetool --window "$title" close
ended "$work/run.log" 0
echo "passed: eight channels at every size, exit code 0"
