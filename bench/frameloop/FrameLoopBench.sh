#!/bin/sh
# The player's headless frame loop against a bare EGL program that clears the
# same framebuffer and flushes, frame for frame. Both print "first frame at
# <ns>" once their first frame is drawn and "last frame at <ns>" once their
# last one is; the time between, over the frames between, is the frame's
# cost (start-up and shut-down do not count). The two run in turns, so a
# change of the machine's load falls on both; the ratio is the median of the
# paired ratios.
# usage: FrameLoopBench.sh <player> <bare> <data folder> [frames] [runs]
player="$1"; bare="$2"; data="$3"; frames="${4:-600}"; runs="${5:-7}"
. "$(dirname "$0")/../common/PairedRuns.sh"
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
size=1024x768
i=0
while [ $i -lt "$runs" ]; do
    p=$(per_frame "$player" --data "$data" --gfx --size $size --frames "$frames" --unpaced --print-frame-loop-time) ||
        { echo "player run failed" >&2; exit 1; }
    b=$(per_frame "$bare" "$frames" $size) || { echo "bare run failed" >&2; exit 1; }
    echo "$p $b" >>"$pairs"
    i=$((i + 1))
done
column_median() { cut -d' ' -f"$1" "$pairs" | median; }
ratio_median() { awk '{ printf "%.4f\n", $2 / $1 }' "$pairs" | median; }
echo "player frame ($size, headless, the data set's first level): $(column_median 1) ns (median of $runs runs of $frames frames)"
echo "bare EGL clear and flush of the same framebuffer: $(column_median 2) ns (median of $runs)"
awk -v r="$(ratio_median)" 'BEGIN { printf "bare / player: %.2f (median of the paired runs; target at least 0.95)\n", r }'
