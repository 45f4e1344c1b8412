#!/bin/sh
# Two headless runs of the shell under one scratch user folder: the quality
# level chosen in the first is the one the second starts with (the saved
# settings), and neither leaves a download-cache lock behind.
set -eu
shell="$1"
data="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run()
{
    XDG_DATA_HOME="$out/data" XDG_CACHE_HOME="$out/cache" HOME="$out" "$shell" --data "$data" --headless \
        --frames 3 --size 64x48 --unpaced --quality-level "$1" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
    grep -qF "Player shut down cleanly" "$out/log" || { echo "no clean shut-down"; cat "$out/log"; exit 1; }
}
run 1
first=$(grep -F "Quality level " "$out/log" || true)
case "$first" in "Quality level 1 set"*) ;; *) echo "first run: $first"; exit 1;; esac
run 2
second=$(grep -F "Quality level " "$out/log" || true)
[ "$second" = "Quality level 2 set (was 1)" ] || { echo "first run: $first"; echo "second run: $second"; exit 1; }
[ -f "$out/data/tavro/TavroPlayer/prefs" ] || { echo "no saved settings file"; ls -R "$out"; exit 1; }
[ -d "$out/data/tavro/TavroPlayer/Library" ] || { echo "no Library folder"; ls -R "$out"; exit 1; }
locks=$(find "$out" -name "__lock")
[ -z "$locks" ] || { echo "cache locks left: $locks"; exit 1; }
echo "quality level saved across runs"
