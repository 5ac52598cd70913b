#!/usr/bin/env bash
# Our installed headers (those host.cpp includes) mean the same to every host:
#  - each compiles as the first and only include of a translation unit, with a host's warnings;
#  - what they compile to is token for token the same in an ANSI and in a Unicode translation
#    unit (an inline function or type that differs would break the one-definition rule);
#  - a macro they define that a platform header defines too has the platform's definition, so
#    that either may be included first.
#   same_everywhere.sh SOURCE_DIR WORKDIR CXX [OPTION...]   (the compiler as the build runs it)
set -euo pipefail
src=$1 work=$2
shift 2
cxx=("$@")
roots=("$src/framework/include" "$src/control/include" "$src/core/include")
includes=()
for root in "${roots[@]}"; do includes+=("-I$root"); done
mkdir -p "$work"

# The lines (or with -dD the definitions) of a preprocessed translation unit that come from our
# headers, or with "theirs" from every other file; with "located", ours each after its place.
ours() {
    awk -v whose="${2:-ours}" -v roots="${roots[*]}" '
        BEGIN { n = split(roots, r, " ") }
        /^# [0-9]+ "/ {
            mine = 0
            for (i = 1; i <= n; ++i) if (index($3, "\"" r[i] "/") == 1) mine = 1
            file = $3; line = $2
            next
        }
        whose == "located" && mine { print file ":" line ": " $0 }
        whose != "located" && (whose == "ours") == mine
        { ++line }' "$1"
}

status=0
mapfile -t headers < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$src/tests/headers/host.cpp")
for i in "${!headers[@]}"; do
    echo "#include \"${headers[i]}\"" | "${cxx[@]}" -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic \
        -Wshadow -Wnon-virtual-dtor -Werror "${includes[@]}" -x c++ - >"$work/alone$i.log" 2>&1 &
done
for i in "${!headers[@]}"; do
    wait -n || true
done
for i in "${!headers[@]}"; do
    if [ -s "$work/alone$i.log" ]; then
        echo "FAIL: ${headers[i]} does not compile alone:"
        head -20 "$work/alone$i.log"
        status=1
    fi
done

for charset in ansi unicode; do
    defines=(-D_MBCS)
    [ "$charset" = unicode ] && defines=(-DUNICODE -D_UNICODE)
    "${cxx[@]}" -std=c++17 -E "${includes[@]}" "${defines[@]}" "$src/tests/headers/host.cpp" \
        -o "$work/$charset.i"
    ours "$work/$charset.i" located | grep -v ': *$' >"$work/$charset.tokens"
done
if ! diff "$work/ansi.tokens" "$work/unicode.tokens" >"$work/charsets.diff"; then
    echo "FAIL: the headers differ between the ANSI and the Unicode character set:"
    head -40 "$work/charsets.diff"
    status=1
fi

# Every macro ours and the platform's define, and whether the definitions agree.
"${cxx[@]}" -std=c++17 -E -dD "${includes[@]}" -DUNICODE -D_UNICODE "$src/tests/headers/host.cpp" \
    -o "$work/macros.i"
ours "$work/macros.i" | grep '^#define ' | sort -u >"$work/ours.macros"
ours "$work/macros.i" theirs | grep '^#define ' | sort -u >"$work/theirs.macros"
names() { awk '{ sub(/\(.*/, "", $2); print $2 }' "$1" | sort -u; }
shared=$(comm -12 <(names "$work/ours.macros") <(names "$work/theirs.macros"))
for name in $shared; do
    mine=$(grep -E "^#define $name([ (]|$)" "$work/ours.macros")
    if ! grep -qxF "$mine" "$work/theirs.macros"; then
        echo "FAIL: $name is defined otherwise than the platform defines it:"
        echo "  ours:     $mine"
        grep -E "^#define $name([ (]|$)" "$work/theirs.macros" | sed 's/^/  platform: /'
        status=1
    fi
done
echo "macros shared with the platform headers, defined alike: $(wc -w <<<"$shared")"
exit $status
