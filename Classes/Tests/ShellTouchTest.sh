#!/bin/sh
# Runs the windowed shell in a virtual X display with scripted mouse events
# and checks that the probe behaviour sees one touch begin, move, stay and
# end, and the emulated mouse button with it. Skips (77) without xvfb-run.
set -u
shell="$1"
data="$2"
events="$3"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# Both the display server's wrapper and the shell inside it have a bounded
# life, so a display that never comes up or a shell that never ends cannot
# hang the suite; -a picks a free display number.
HOME="$out" timeout -k 5 90 xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
    timeout -k 5 60 "$shell" --data "$data" --frames 12 --size 320x240 --unpaced --input-events "$events" \
    >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell under xvfb-run ended with status $status"
    cat "$out/log"
    exit 1
fi
# Window pixels (origin top-left, height 240) become screen pixels with the
# origin bottom-left: (100, 60) is (100, 180), (120, 80) is (120, 160).
expected="ShellProbe: screen 320x240 orientation 3 refresh 60
ShellProbe: frame 5 touch 0 Began at 100,180 taps 1
ShellProbe: frame 5 mouse down at 100,180
ShellProbe: frame 6 touch 0 Moved at 120,160 taps 1
ShellProbe: frame 7 touch 0 Stationary at 120,160 taps 1
ShellProbe: frame 8 touch 0 Ended at 120,160 taps 1"
seen="$(grep '^ShellProbe: ' "$out/log" | grep -v 'mouse up' | head -6)"
if [ "$seen" != "$expected" ]; then
    echo "the probe saw:"
    grep '^ShellProbe: ' "$out/log"
    echo "expected:"
    echo "$expected"
    exit 1
fi
grep -q '^ShellProbe: frame 8 mouse up$' "$out/log" || { echo "no emulated mouse up"; cat "$out/log"; exit 1; }
[ "$(grep -c ' touch ' "$out/log")" -eq 4 ] || { echo "touches outside frames 5-8"; grep '^ShellProbe' "$out/log"; exit 1; }
grep -qF "Player shut down cleanly" "$out/log" || { echo "no clean shut-down"; cat "$out/log"; exit 1; }

# A portrait choice on a landscape window turns the window with the screen.
HOME="$out" timeout -k 5 90 xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
    timeout -k 5 60 "$shell" --data "$data" --frames 3 --size 320x240 --orientation 1 --unpaced \
    >"$out/portrait" 2>&1 || { echo "the portrait run failed"; cat "$out/portrait"; exit 1; }
grep -q '^ShellProbe: screen 240x320 orientation 1 refresh 60$' "$out/portrait" \
    || { echo "the window did not turn"; cat "$out/portrait"; exit 1; }
echo "the probe saw the scripted touch and the turned window"
