#!/bin/sh
# The player hands MONO_ENV_OPTIONS to the embedded runtime as the runtime's
# own launcher does: statistics come out at exit, a word that is no option is
# ignored with a warning, and an option the runtime does not know ends the
# run with the runtime's message.
# usage: PlayerRuntimeOptionsTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

MONO_ENV_OPTIONS="--stats" "$player" --data "$data" --frames 2 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ] || ! grep -q "^Compiled methods *: *[1-9]" "$log" || \
   ! grep -q -x "Player shut down cleanly" "$log"; then
    echo "--stats: status $status, expected the runtime's statistics and a clean run"; cat "$log"; exit 1
fi

MONO_ENV_OPTIONS="stats" "$player" --data "$data" --frames 2 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ] || \
   ! grep -q -F "MONO_ENV_OPTIONS: 'stats' is not an option of the runtime and is ignored" "$log" || \
   grep -q "^Compiled methods" "$log"; then
    echo "a word that is no option: status $status"; cat "$log"; exit 1
fi

MONO_ENV_OPTIONS="--no-such-runtime-option" "$player" --data "$data" --frames 2 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -eq 0 ] || ! grep -q -F "Unsupported command line option: '--no-such-runtime-option'" "$log" || \
   grep -q "Player started" "$log"; then
    echo "an unknown option: status $status"; cat "$log"; exit 1
fi
exit 0
