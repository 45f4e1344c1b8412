#!/bin/sh
# Runs the windowed shell in a virtual X display, opens the keyboard from the
# probe behaviour and clicks the editing bar: a click on Done ends the edit,
# the game never sees touches that began on the bar, and one above the bar
# reaches the game. Skips (77) without
# xvfb-run.
set -u
shell="$1"
data="$2"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# frame phase x y, in window pixels from the top-left corner: the bar is the
# bottom 48 rows of 240, Done at x 182 to 243 on a 320-wide view.
cat > "$out/events" <<'END'
5 down 20 100
6 up 20 100
7 down 200 215
8 up 200 215
END
HOME="$out" SHELL_PROBE_KEYBOARD='3 Hello' timeout -k 5 90 xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
    timeout -k 5 60 "$shell" --data "$data" --frames 12 --size 320x240 --unpaced --input-events "$out/events" \
    >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell under xvfb-run ended with status $status"
    cat "$out/log"
    exit 1
fi
fail() { echo "$1"; grep '^ShellProbe: ' "$out/log"; exit 1; }
grep -q '^ShellProbe: frame 5 touch 0 Began at 20,140' "$out/log" || fail "the touch above the bar did not reach the game"
grep -q '^ShellProbe: frame 8 keyboard done, canceled False, text Hello$' "$out/log" || fail "Done did not end the edit"
if grep -q '^ShellProbe: frame [78] touch' "$out/log"; then fail "a touch on the bar reached the game"; fi
exit 0
