# shellcheck shell=bash
# shellcheck disable=SC2154  # session, exe, tool and work come from the script that sources this
# What the scripts that drive a program from outside share; sourced after session, exe, tool
# and work are set.
# shellcheck disable=SC1091
source "$session/env"
mkdir -p "$work"
wine() { timeout 60 "$WINELOADER_FOR_TESTS" "$@" 2>/dev/null | tr -d '\r'; }
fail() { echo "FAIL: $*"; exit 1; }

# window_up TITLE: polls for up to 60 s for a window of that title. A search aborts when a window
# it is reading vanishes (the windows of a program that just ended go away late), so it is
# simply tried again.
window_up() {
    local deadline=$((SECONDS + 60))
    until xdotool search --name "$1" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# start LOG TITLE [SECONDS]: runs the program through scopetool (which prints its real exit code
# into LOG, and ends the program after SECONDS, 300 by default), waits for its window and sets
# $launcher and $program (the program's own process).
start() {
    "$WINELOADER_FOR_TESTS" "$tool" run "$exe" "${3:-300}" >"$1" 2>&1 &
    launcher=$!
    trap 'kill $launcher 2>/dev/null || true' EXIT
    window_up "$2" || fail "no window"
    program=""
    local pid
    for pid in $(pgrep -f "$(basename "$exe")"); do
        grep -q scopetool "/proc/$pid/cmdline" || program=$pid
    done
    [ -n "$program" ] || fail "cannot find the program's process"
}

# ended LOG CODE: the program ends within 30 s with exit code CODE.
ended() {
    timeout 30 tail --pid="$launcher" -f /dev/null || fail "the program did not end"
    grep -q "^exit code $2\$" <(tr -d '\r' <"$1") || fail "$(cat "$1")"
}
