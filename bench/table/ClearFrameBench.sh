#!/bin/sh
# The camera's clear frame into a 1024x768 render texture of 16-bit depth
# (the paired frame of the table and lobby benches: camera render with
# nothing culled in, one pixel read back) against a bare EGL program that
# clears a colour texture and a 16-bit depth texture of the same size and
# reads one pixel back, frame for frame. Both print "first frame at <ns>"
# and "last frame at <ns>"; the time between, over the 599 frames between,
# is the frame's cost. The two run in turns, so a change of the machine's
# load falls on both; the ratio is the median of the paired ratios.
# usage: ClearFrameBench.sh <test host> <tests dll> <data folder> <bare> [runs]
host="$1"; tests="$2"; data="$3"; bare="$4"; runs="${5:-7}"; frames=600
. "$(dirname "$0")/../common/PairedRuns.sh"
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
i=0
while [ $i -lt "$runs" ]; do
    e=$(per_frame "$host" --gfx --data "$data" --tests "$tests" --group ClearFrames) ||
        { echo "engine run failed" >&2; exit 1; }
    b=$(per_frame "$bare" "$frames" 1024x768 --render-texture) || { echo "bare run failed" >&2; exit 1; }
    echo "$e $b" >>"$pairs"
    i=$((i + 1))
done
column_median() { cut -d' ' -f"$1" "$pairs" | median; }
ratio_median() { awk '{ printf "%.4f\n", $2 / $1 }' "$pairs" | median; }
echo "camera clear and read-back of a 1024x768 render texture: $(column_median 1) ns (median of $runs runs of $frames frames)"
echo "bare EGL clear and read-back of the same targets: $(column_median 2) ns (median of $runs)"
awk -v r="$(ratio_median)" 'BEGIN { printf "bare / engine: %.2f (median of the paired runs)\n", r }'
