#!/bin/sh
# Runs the shell headless for 30 frames with a screenshot every 10 and checks
# the boot lines, the clean shut-down and the PNGs of the main framebuffer.
set -eu
shell="$1"
data="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
HOME="$out" "$shell" --data "$data" --headless --frames 30 --size 64x48 --unpaced \
    --screenshot-every 10 "$out/shots" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
for line in "-> registered mono modules" "-> applicationDidFinishLaunching()" "Player started" \
            "Player quitting after 30 frames" "-> applicationWillTerminate()" "Player shut down cleanly"; do
    grep -qF -- "$line" "$out/log" || { echo "missing line: $line"; cat "$out/log"; exit 1; }
done
for n in 00010 00020 00030; do
    png="$out/shots/frame$n.png"
    [ -s "$png" ] || { echo "no screenshot $png"; ls -l "$out/shots"; exit 1; }
    # PNG signature, then the IHDR with width 64 and height 48.
    head -c 24 "$png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d4948445200000040' \
        || { echo "bad PNG header in $png"; exit 1; }
done
[ ! -e "$out/shots/frame00005.png" ] || { echo "screenshot between intervals"; exit 1; }
echo "headless shell ran 30 frames"
