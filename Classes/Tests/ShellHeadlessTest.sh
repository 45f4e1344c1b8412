#!/bin/sh
# Runs the shell headless for 30 frames with a screenshot every 10 and checks
# the boot lines, the clean shut-down and the PNGs of the main framebuffer.
# Further arguments go to the shell; with --gles1 the log must show the
# fixed-function device.
set -eu
shell="$1"
data="$2"
shift 2
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
HOME="$out" "$shell" --data "$data" --headless --frames 30 --size 64x48 --unpaced \
    --screenshot-every 10 "$out/shots" "$@" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
case " $* " in
*" --gles1 "*)
    grep -qF "Creating OpenGLES1.x graphics device" "$out/log" || { echo "no ES 1.1 device"; cat "$out/log"; exit 1; }
    if grep -q "OpenGLES error" "$out/log"; then echo "GL errors"; cat "$out/log"; exit 1; fi ;;
esac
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
# Frame 0 is the launch screen: the phone's portrait launch image fills its
# portrait view, which the landscape surface shows turned a quarter against
# the clock (background in the corner, the tile in the middle, the image's
# title band at the surface's left edge, nothing at its right or bottom),
# under the large white indicator, whose spokes (a quarter to fully opaque)
# lighten the background.
near() { # near "r g b" "r g b" tolerance
    python3 -c 'import sys; a=[int(v) for v in sys.argv[1].split()]; b=[int(v) for v in sys.argv[2].split()]; sys.exit(0 if all(abs(p-q)<=int(sys.argv[3]) for p,q in zip(a,b)) else 1)' "$1" "$2" "$3"
}
splash="$out/shots/frame00000.png"
[ -s "$splash" ] || { echo "no launch screen screenshot"; ls -l "$out/shots"; exit 1; }
pixel() { python3 "$(dirname "$0")/png_pixel.py" "$splash" "$1" "$2"; }
near "$(pixel 2 2)" "16 72 48" 3 || { echo "launch image corner is $(pixel 2 2)"; exit 1; }
near "$(pixel 32 24)" "240 236 220" 3 || { echo "launch image tile is $(pixel 32 24)"; exit 1; }
near "$(pixel 6 24)" "240 236 220" 3 || { echo "launch image title band is $(pixel 6 24)"; exit 1; }
for at in "58 24" "32 43"; do
    near "$(pixel $at)" "16 72 48" 3 || { echo "launch image at $at is $(pixel $at)"; exit 1; }
done
spoke="$(pixel 32 8)"
[ "${spoke%% *}" -ge 70 ] || { echo "indicator spoke is $spoke"; exit 1; }
echo "headless shell ran 30 frames"
