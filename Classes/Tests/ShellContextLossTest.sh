#!/bin/sh
# Runs the game headless twice at a fixed game frame rate: once straight
# through, once with the GL context dropped after frame 40 (its sign-in
# screen is up) as a device reset drops it. The second run makes its surface again, and with it every
# texture, shader program, vertex buffer and render texture, so its frames
# after the loss match the first run's. Further arguments (--gles1) go to
# both runs.
set -eu
shell="$1"
data="$2"
shift 2
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
compare="$(dirname "$0")/../../tools/Player/Tests/CompareImages.py"
run() { # run NAME [options]
    name="$1"
    shift
    mkdir -p "$out/$name/home"
    HOME="$out/$name/home" "$shell" --data "$data" --headless --frames 80 --size 240x160 --unpaced \
        --capture-framerate 30 --screenshot-every 20 "$out/$name/shots" "$@" >"$out/$name/log" 2>&1 \
        || { cat "$out/$name/log"; exit 1; }
    if grep -q "OpenGLES error" "$out/$name/log"; then echo "GL errors in $name"; cat "$out/$name/log"; exit 1; fi
}
run straight "$@"
run lost --lose-context-at 40 "$@"
grep -qF "The GL context was lost; the surface is made again" "$out/lost/log" \
    || { echo "the context was not dropped"; cat "$out/lost/log"; exit 1; }
grep -qF "Player quitting after 80 frames" "$out/lost/log" || { echo "frames stopped after the loss"; cat "$out/lost/log"; exit 1; }
# The frame before the loss and the ones after it, against the run without.
for n in 00040 00060 00080; do
    python3 "$compare" "$out/lost/shots/frame$n.png" "$out/straight/shots/frame$n.png" 2 0.002 \
        || { echo "frame $n differs after the context was made again"; exit 1; }
done
# The frames compared show the screen: more than a few colours.
python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
from CompareImages import read_png
width, height, channels, rows = read_png(sys.argv[2])
colours = {bytes(row[x * channels:x * channels + 3]) for row in rows for x in range(width)}
sys.exit(0 if len(colours) > 8 else 1)
' "$(dirname "$compare")" "$out/lost/shots/frame00080.png" || { echo "frame 80 is nearly flat"; exit 1; }
echo "the surface was made again after the context loss and draws the same frames"
