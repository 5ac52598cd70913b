# shellcheck shell=bash
# shellcheck disable=SC2154  # tool and exe come from the script that sources this
# What the scripts that run a program under Wine and drive it from outside share (the e2e and
# package tests, scripts/run, scripts/bench). $tool is scopetool.exe and $exe the program, set by
# the script. A process is known by the PID its script got when starting it, never by a name or a
# command line that a concurrent run may share.
common_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { echo "FAIL: $*"; exit 1; }

# The sample program's resources, which name its controls and its window.
resource_header=$common_dir/../../app/res/resource.h
resource_script=$common_dir/../../app/res/oscilloscope.rc

# resource_ids SYMBOL...: sets a variable of each name to the number the resource header defines
# for it, and fails, naming the symbol, where it defines none: a control renumbered there is
# followed, and one renamed or gone stops the script.
resource_ids() {
    local symbol value
    [ -r "$resource_header" ] || fail "cannot read $resource_header"
    for symbol in "$@"; do
        value=$(tr -d '\r' <"$resource_header" |
            awk -v s="$symbol" '$1 == "#define" && $2 == s { print $3; exit }')
        [[ $value =~ ^-?[0-9]+$ ]] || fail "$(basename "$resource_header") defines no $symbol"
        printf -v "$symbol" '%s' "$value"
    done
}

# resource_caption DIALOG: sets $title to the CAPTION of dialog DIALOG in the resource script, or
# fails naming the dialog.
resource_caption() {
    local caption
    [ -r "$resource_script" ] || fail "cannot read $resource_script"
    caption=$(tr -d '\r' <"$resource_script" | awk -v d="$1" '
        $1 == d && ($2 == "DIALOG" || $2 == "DIALOGEX") { inside = 1; next }
        inside && $1 == "BEGIN" { exit }
        inside && $1 == "CAPTION" && match($0, /"(""|[^"])*"/) {
            text = substr($0, RSTART + 1, RLENGTH - 2); gsub(/""/, "\"", text); print text; exit
        }')
    [ -n "$caption" ] || fail "$(basename "$resource_script") gives dialog $1 no CAPTION"
    # shellcheck disable=SC2034  # read by the script that sources this
    title=$caption
}

# What is started in the background is recorded here and ended by its PID on exit; then the
# sessions opened here are stopped.
started=() sessions=()
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    local pid session
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    for session in "${sessions[@]}"; do
        "$common_dir/../wine/session" stop "${session%|*}" "${session#*|}" || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

forget() {  # PID: it has ended, so its number may be reused and must not be killed later
    local pid kept=()
    for pid in "${started[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    started=("${kept[@]}")
}

# use_session DIR: the environment of the Wine session in DIR (its display, prefix and loader).
use_session() {
    # shellcheck disable=SC1091
    source "$1/env"
}

# open_session DIR PREFIX LOADER [DPI]: starts a Wine session of this script's own, stopped on exit,
# and uses it. close_session stops the one opened last.
open_session() {
    sessions+=("$1|$2")
    "$common_dir/../wine/session" start "$@"
    use_session "$1"
}
close_session() {
    local last=${sessions[-1]}
    "$common_dir/../wine/session" stop "${last%|*}" "${last#*|}"
    unset 'sessions[-1]'
}

scopetool() { timeout 60 "$WINELOADER_FOR_TESTS" "$tool" "$@" </dev/null 2>/dev/null | tr -d '\r'; }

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

# until_true COMMAND...: tries a condition 100 times, 0.1 s apart (each try starts Wine, so this
# is some ten seconds and more).
until_true() {
    local _
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

enabled() { [ "$(scopetool enabled "$1")" = "$2" ]; }  # ID 1|0

click() {  # ID: the centre of a control of the dialog
    local cx cy cw ch
    read -r cx cy cw ch < <(scopetool rect "$1")
    xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
}

grab() {  # FILE X Y WIDTH HEIGHT: a picture of that part of the screen
    timeout 20 /usr/bin/import -window root -crop "${4}x${5}+${2}+${3}" +repage "$1"
}

# traces_drawn FILE MIN COLOUR...: each line colour (as RGB) covers more than MIN pixels of FILE;
# else false, with the first colour that does not in $why.
traces_drawn() {
    local file=$1 min=$2 colours colour count
    shift 2
    colours=$(/usr/bin/convert "$file" -depth 8 txt:- | awk '{print $3}' | sort | uniq -c)
    for colour in "$@"; do
        count=$(awk -v c="$colour" '$2 == c {print $1}' <<<"$colours")
        # shellcheck disable=SC2034  # read by the script that sources this
        ((${count:-0} > min)) || { why="trace colour $colour has ${count:-0} pixels"; return 1; }
    done
}

same_pictures() { cmp -s <(/usr/bin/convert "$1" rgb:-) <(/usr/bin/convert "$2" rgb:-); }  # A B

# launch LOG SECONDS PROGRAM ARGS...: runs a Windows program under the session's Wine in the
# background for at most SECONDS and sets $launcher: a `timeout`, the leader of a process group of
# its own. The program stays in that group, and so does one that Wine spawns for scopetool (though
# no child of either), so a signal to the launcher reaches them all.
launch() {
    local log=$1 limit=$2
    shift 2
    timeout "$limit" "$WINELOADER_FOR_TESTS" "$@" </dev/null >"$log" 2>&1 &
    launcher=$!
    started+=("$launcher")
}

# await_program TITLE: waits for a window of that title and sets $program to the process of the
# launcher's group that runs $exe (the group may also hold Wine's desktop process and scopetool).
await_program() {
    local pid argv0
    window_up "$1" || fail "the program did not open its window"
    program=""
    for pid in $(pgrep -g "$launcher"); do
        IFS= read -r -d '' argv0 2>/dev/null <"/proc/$pid/cmdline" || continue
        [ "${argv0##*[/\\]}" = "${exe##*/}" ] && program=$pid
    done
    [ -n "$program" ] || fail "cannot find the program's process"
}

# start LOG TITLE [SECONDS [ARGS...]]: runs $exe with ARGS through scopetool, which ends it
# after SECONDS (300 by default) and prints its real exit code into LOG; waits for its window and
# sets $launcher and $program.
start() {
    local log=$1 title=$2 seconds=${3:-300}
    shift $(($# < 3 ? $# : 3))
    launch "$log" $((seconds + 30)) "$tool" run "$exe" "$seconds" "$@"
    await_program "$title"
}

finished() {  # SECONDS: waits that long at most for the launcher to end
    timeout "$1" tail --pid="$launcher" -f /dev/null || return 1
    forget "$launcher"
}

# ended LOG CODE: the program ends within 30 s with exit code CODE.
ended() {
    finished 30 || fail "the program did not end"
    grep -q "^exit code $2\$" <(tr -d '\r' <"$1") || fail "$(cat "$1")"
}
