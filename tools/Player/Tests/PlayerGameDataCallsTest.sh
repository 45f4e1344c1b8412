#!/bin/sh
# The players run the game's own data: every internal call its scripts make
# on the way to the sign-in screen is registered (no MissingMethodException),
# whichever player runs it.
# usage: PlayerGameDataCallsTest.sh <game data folder> <player> [--gfx] ...
data="$1"; shift
player="$1"; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Saved settings of the run's own, never the user's.
HOME="$work" XDG_DATA_HOME="$work" "$player" --data "$data" --frames 40 --unpaced "$@" >"$work/log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$work/log"; exit 1
fi
if grep -q "MissingMethodException\|is not registered" "$work/log"; then
    echo "calls the player does not register:"
    grep -A2 "MissingMethodException\|is not registered" "$work/log" | head -40
    exit 1
fi
if ! grep -q -F -x "Player shut down cleanly" "$work/log"; then
    echo "no clean shut-down"; cat "$work/log"; exit 1
fi
exit 0
