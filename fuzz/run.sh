#!/bin/sh
# Runs every libFuzzer target of a fuzz build (see docs/testing.md) for the
# given seconds each, on its seeds, keeping the inputs each finds in a corpus
# folder of its own under the work folder; stops at the first target that
# finds a fault (libFuzzer writes the input as crash-*, oom-*, leak-* or
# timeout-* in the current directory).
# usage: fuzz/run.sh [fuzz build folder] [seconds per target] [work folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-fuzz}" && pwd)
seconds=${2:-60}
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# The script runtime keeps its memory until the process ends.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fuzz="$build/fuzz"

# The targets whose seeds are written by a generator of the build.
for generated in mesh_asset navtiles serialized_file web_download web_stream; do
    mkdir -p "$work/seeds/$generated"
    "$fuzz/$generated/${generated}_seeds" "$work/seeds/$generated" >/dev/null
done

# run <target> <allocation limit in MiB> <time limit in s> <seed folder>...
# One allocation past the limit is a fault (libFuzzer reports an
# out-of-memory "malloc(N)" and writes the input as oom-*): each target's
# limit lies just above the largest single allocation a legitimate input may
# need, so that a reader reserving what its input only claims is caught at
# once, not only when the claim passes the machine's memory. So is an input
# that runs past the time limit (libFuzzer writes it as timeout-*): each
# target's lies just above what its slowest legitimate input takes, so that
# a reader spending time its input cannot back is caught as well.
run() {
    target="$1"; limit="$2"; timeout="$3"; shift 3
    mkdir -p "$work/corpus/$target"
    echo "fuzz/run.sh: $target for $seconds s, allocations up to $limit MiB, $timeout s an input"
    "$fuzz/$target/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -malloc_limit_mb="$limit" -timeout="$timeout" "$work/corpus/$target" "$@"
}

# The allocation limits, as the test suite's replays have them (fuzz/replay).
# A clip holds at most 256 MiB of float samples; an image, or a level of a
# texture of a level or a bundle, at most 10000x10000 ARGB32 (381.5 MiB).
# What the other readers allocate is what their input holds, a few times over
# at most: 64 MiB is far above any input of a run.
clip=257
image=382
input=64

# The time limits, as the replays have them too, each a few times what the
# slowest legitimate input of the target takes in this build (measured, see
# docs/testing.md): ten minutes of stereo Vorbis decode in 1.8 s, a
# 10000x10000 progressive JPEG of full-resolution colour in 3.5 s (6.7 s as
# noise), a bundle of 16 MiB in 0.9 s, a level pair in a tenth of a second,
# the other readers' inputs in milliseconds (1 s is libFuzzer's least).
sound_time=5
image_time=8
bundle_time=3
level_time=2
quick=1

# The inputs of the faults a target found run first, beside its seeds.
run audio_decode $clip $sound_time "$root/fuzz/audio_decode/regressions" "$root/fuzz/audio_decode/corpus"
run data_sources $input $quick "$root/fuzz/data_sources/corpus"
run load_image $image $image_time "$root/fuzz/load_image/regressions" "$root/fuzz/load_image/corpus"
run mesh_asset $input $quick "$work/seeds/mesh_asset"
run navtiles $input $quick "$work/seeds/navtiles"
run scene_loading $image $level_time "$root/fuzz/scene_loading/regressions" "$fuzz/scene_loading/seeds"
run serialized_file $image $quick "$root/fuzz/serialized_file/corpus" "$work/seeds/serialized_file"
run shader_text $input $quick "$root/External/lumerka/Library/Tests/Shaders"
run web_download $image $bundle_time "$work/seeds/web_download"
run web_stream $image $bundle_time "$work/seeds/web_stream"
echo "fuzz/run.sh: every target ran; the corpora are in $work/corpus"
