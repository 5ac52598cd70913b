#!/usr/bin/env bash
# The scripts find the sample program's controls and window through its resources: every symbol
# they name resolves, a renumbered control and a new caption are followed, a symbol that is gone
# stops a script with its name, and no script names a control by its number.
#   resources_test.sh SOURCE_DIR WORKDIR
set -euo pipefail
source_dir=$1 work=$2
# shellcheck source=tests/e2e/common.sh
source "$source_dir/tests/e2e/common.sh"
rm -rf "$work"
mkdir -p "$work"

scripts=()
for script in "$source_dir"/tests/e2e/*.sh "$source_dir/scripts/run" "$source_dir/scripts/bench"; do
    [ "$(basename "$script")" = "$(basename "$0")" ] || scripts+=("$script")
done
mapfile -t symbols < <(grep -ohE '\bID[CD]_[A-Z0-9_]+' "${scripts[@]}" | sort -u)
[ "${#symbols[@]}" -gt 0 ] || fail "the scripts name no resource"

# Every symbol resolves in the real header.
declare -A original
for symbol in "${symbols[@]}"; do
    resource_ids "$symbol"
    original[$symbol]=${!symbol}
done
echo "resolved: ${symbols[*]}"

# Renumbered controls and a new caption (with a quote, as the resource compiler writes one).
awk '$1 == "#define" && $2 ~ /^IDC_/ && $3 ~ /^[0-9]+$/ { $3 += 3000 } { print }' \
    "$resource_header" >"$work/resource.h"
sed 's/^CAPTION ".*"/CAPTION "Renamed ""scope"""/' "$resource_script" >"$work/oscilloscope.rc"
real_header=$resource_header
resource_header=$work/resource.h resource_script=$work/oscilloscope.rc
for symbol in "${symbols[@]}"; do
    resource_ids "$symbol"
    want=${original[$symbol]}
    [[ $symbol == IDC_* ]] && want=$((want + 3000))
    [ "${!symbol}" = "$want" ] || fail "$symbol is ${!symbol} in the renumbered header, not $want"
done
resource_caption IDD_MAINDLG
[ "$title" = 'Renamed "scope"' ] || fail "the new caption reads as [$title]"
echo "renumbered and renamed: followed"

# A symbol gone, while a longer one that starts with its name stays.
grep -v '^#define IDC_LAST_POINTS ' "$real_header" >"$work/missing.h"
grep -q '^#define IDC_LAST_POINTS_SPIN ' "$work/missing.h" || fail "the fixture lost IDC_LAST_POINTS_SPIN"
resource_header=$work/missing.h
if out=$(resource_ids IDC_LAST_POINTS_SPIN IDC_LAST_POINTS); then
    fail "a missing symbol resolved: $out"
fi
[ "$out" = "FAIL: missing.h defines no IDC_LAST_POINTS" ] || fail "a missing symbol said: $out"
echo "a missing symbol: $out"

# A control addressed by its number would not follow a renumbering.
command='(^|[;&|(]|until_true)[[:space:]]*'
control='(click|enabled|scopetool( --window "[^"]*")? (rect|enabled|text|select|position))'
if grep -nE "$command$control +[1-9]" "${scripts[@]}"; then
    fail "the lines above name a control by its number"
fi
echo "passed"
