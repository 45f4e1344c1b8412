#!/bin/sh
# Start-up to the first frame of the player on the built data, against a bare
# runtime start-up that maps the same files; median of several runs each.
# usage: StartupBench.sh <player> <bare> <data folder> [runs]
player="$1"; bare="$2"; data="$3"; runs="${4:-9}"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
time_runs() {
    i=0
    while [ $i -lt "$runs" ]; do
        start=$(now)
        "$@" >/dev/null 2>&1 || { echo "run failed: $*" >&2; exit 1; }
        end=$(now)
        echo $(( (end - start) / 1000 ))
        i=$((i + 1))
    done
}
player_us=$(time_runs "$player" --data "$data" --frames 1 --unpaced | median)
bare_us=$(time_runs "$bare" "$data" | median)
echo "player start-up to first frame: ${player_us} us (median of $runs)"
echo "bare runtime start-up + mapping: ${bare_us} us (median of $runs)"
awk -v p="$player_us" -v b="$bare_us" 'BEGIN { printf "ratio: %.2fx (target 1.5x)\n", p / b }'
