#!/bin/sh
# Start-up to the first frame of the player on the built data, against a bare
# runtime start-up that maps the same files. Each program prints the moment
# its work is done ("... at <ns>", on the wall clock), so neither side's
# shut-down counts. The two run in turns, so that a change of the machine's
# load falls on both alike; the ratio is the median of the paired ratios.
# usage: StartupBench.sh <player> <bare> <data folder> [runs]
player="$1"; bare="$2"; data="$3"; runs="${4:-9}"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
time_run() {
    start=$(now)
    done_at=$("$@" 2>/dev/null | sed -n 's/.* at \([0-9][0-9]*\)$/\1/p' | head -1)
    [ -n "$done_at" ] || { echo "run failed: $*" >&2; exit 1; }
    echo $(( (done_at - start) / 1000 ))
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
player_us=$(cut -d' ' -f1 "$pairs" | median)
bare_us=$(cut -d' ' -f2 "$pairs" | median)
ratio=$(awk '{ printf "%.4f\n", $1 / $2 }' "$pairs" | median)
echo "player start-up to first frame: ${player_us} us (median of $runs)"
echo "bare runtime start-up + mapping: ${bare_us} us (median of $runs)"
awk -v r="$ratio" 'BEGIN { printf "ratio: %.2fx (median of the paired runs; target 1.5x)\n", r }'
