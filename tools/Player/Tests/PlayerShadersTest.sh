#!/bin/sh
# The player builds the shaders its registry names when its graphics device
# is up: with the shipped data every one is found in the built-in resources
# file and builds without a word; without that file the player does not
# start, and says which file is missing.
# usage: PlayerShadersTest.sh <player> <data folder>
player="$1"; data="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/log"

run() {
    "$player" --data "$1" --frames 2 --unpaced --gfx >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "player exited with $status on $1"; cat "$log"; exit 1
    fi
}

run "$data"
for unwanted in "could not be loaded" "Unsupported:" "Default Shader has errors" "No valid subshaders"; do
    if grep -q "$unwanted" "$log"; then
        echo "unexpected: $unwanted"; cat "$log"; exit 1
    fi
done
grep -q "Player started: level 0 loaded" "$log" || { echo "the player did not start"; cat "$log"; exit 1; }

cp -R "$data" "$work/Data"
rm "$work/Data/tavro default resources"
"$player" --data "$work/Data" --frames 2 --unpaced --gfx >"$log" 2>&1 &&
    { echo "the player started without its built-in resources"; cat "$log"; exit 1; }
grep -q -F "the built-in resources file '$work/Data/tavro default resources' is missing" "$log" ||
    { echo "the missing built-in resources file was not named"; cat "$log"; exit 1; }
if grep -q "Player started: level 0 loaded" "$log"; then
    echo "the player ran on"; cat "$log"; exit 1
fi
exit 0
