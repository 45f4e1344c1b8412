#!/bin/sh
# A data folder with a file missing: the player names a missing level file
# rather than the failures that follow from it; a script assembly whose file
# is missing is simply not asked for.
# usage: PlayerDiagnosticsTest.sh <player> <built data folder>
player="$1"; built="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect <case> <line part> <line part that must not be there> <player options>...
expect() {
    name="$1"; wanted="$2"; unwanted="$3"; shift 3
    "$player" --data "$work/data" --frames 3 --unpaced "$@" >"$work/log" 2>&1
    if ! grep -q -F -- "$wanted" "$work/log"; then
        echo "$name: missing: $wanted"; cat "$work/log"; failed=1
    fi
    if grep -q -F -- "$unwanted" "$work/log"; then
        echo "$name: misleading: $unwanted"; cat "$work/log"; failed=1
    fi
}

fresh() {
    rm -rf "$work/data"
    cp -r "$built" "$work/data"
}

fresh
rm "$work/data/Managed/TavroGame.dll"
expect "no game assembly" \
    "- Completed reload" \
    "Loading script assembly"

fresh
rm "$work/data/level0"
expect "no level0" \
    "Level 'Lobby' (1) couldn't be loaded because its file 'level0' is missing from the data folder." \
    "has not been added to the build settings" \
    --load-level Lobby --at-frame 1
exit $failed
