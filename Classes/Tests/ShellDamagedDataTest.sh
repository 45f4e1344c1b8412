#!/bin/sh
# The shell on a data folder whose first level's shared assets are cut
# short: it names the file and why, runs no frame and exits with a failure
# (it used to load the level with every script stripped and shut down
# cleanly with status 0).
# usage: ShellDamagedDataTest.sh <shell> <data folder>
set -u
shell="$1"; built="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cp -r "$built" "$out/data"
size=$(wc -c <"$built/sharedassets0.assets")
head -c $((size / 2)) "$built/sharedassets0.assets" >"$out/data/sharedassets0.assets"
HOME="$out" timeout -k 5 120 "$shell" --data "$out/data" --headless --frames 10 --size 64x48 --unpaced >"$out/log" 2>&1
status=$?
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi
for line in "The first level could not be loaded: 'sharedassets0.assets': its header gives a file of $size bytes, but $((size / 2)) are there" \
            "   first level loading failed"; do
    grep -qF -- "$line" "$out/log" || { echo "missing line: $line"; cat "$out/log"; exit 1; }
done
for refused in "Player started" "Player shut down cleanly" "The referenced script on this Behaviour is missing!"; do
    if grep -qF -- "$refused" "$out/log"; then echo "unexpected line: $refused"; cat "$out/log"; exit 1; fi
done
echo "the shell refused the damaged shared assets with status $status"
