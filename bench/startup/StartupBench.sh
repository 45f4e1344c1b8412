#!/bin/sh
# The player on the built data against a bare runtime start-up that maps the
# same files, side by side, in two measures:
# - start-up: to the player's first frame, and to the moment the bare program's
#   work is done. Each program prints that moment ("... at <ns>", on the wall
#   clock), so neither side's shut-down counts;
# - the whole run: from start to the process's exit, shut-down included (the
#   player runs one frame and quits).
# The two run in turns, so that a change of the machine's load falls on both
# alike; each ratio is the median of the paired ratios.
# usage: StartupBench.sh <player> <bare> <data folder> [runs]
player="$1"; bare="$2"; data="$3"; runs="${4:-9}"
. "$(dirname "$0")/../common/PairedRuns.sh"
now() { date +%s%N; }
# Prints "<start-up us> <whole run us>".
time_run() {
    start=$(now)
    done_at=$("$@" 2>/dev/null | sed -n 's/.* at \([0-9][0-9]*\)$/\1/p' | head -1)
    exited=$(now)
    [ -n "$done_at" ] || { echo "run failed: $*" >&2; exit 1; }
    echo "$(( (done_at - start) / 1000 )) $(( (exited - start) / 1000 ))"
}
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
# One untimed run each fills the page cache.
time_run "$player" --data "$data" --frames 1 --unpaced --print-first-frame-time >/dev/null || exit 1
time_run "$bare" "$data" >/dev/null || exit 1
i=0
while [ $i -lt "$runs" ]; do
    p=$(time_run "$player" --data "$data" --frames 1 --unpaced --print-first-frame-time) || exit 1
    b=$(time_run "$bare" "$data") || exit 1
    echo "$p $b" >>"$pairs"
    i=$((i + 1))
done
# Columns: player start-up, player whole run, bare start-up, bare whole run.
column_median() { cut -d' ' -f"$1" "$pairs" | median; }
ratio_median() { awk -v a="$1" -v b="$2" '{ printf "%.4f\n", $a / $b }' "$pairs" | median; }
echo "player start-up to first frame: $(column_median 1) us (median of $runs)"
echo "bare runtime start-up + mapping: $(column_median 3) us (median of $runs)"
awk -v r="$(ratio_median 1 3)" 'BEGIN { printf "start-up ratio: %.2fx (median of the paired runs; target 2x)\n", r }'
echo "player whole run, one frame, to exit: $(column_median 2) us (median of $runs)"
echo "bare runtime whole run to exit: $(column_median 4) us (median of $runs)"
awk -v r="$(ratio_median 2 4)" 'BEGIN { printf "whole-run ratio: %.2fx (median of the paired runs; target 1.6x)\n", r }'
