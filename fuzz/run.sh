#!/bin/sh
# Runs every libFuzzer target of a fuzz build (see docs/testing.md) for the
# given seconds each, on its seeds, keeping the inputs each finds in a corpus
# folder of its own under the work folder; stops at the first target that
# finds a fault (libFuzzer writes the input as crash-*, leak-* or timeout-*
# in the current directory).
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

# run <target> <seed folder>...
run() {
    target="$1"; shift
    mkdir -p "$work/corpus/$target"
    echo "fuzz/run.sh: $target for $seconds s"
    "$fuzz/$target/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        "$work/corpus/$target" "$@"
}

run audio_decode "$root/fuzz/audio_decode/corpus"
run data_sources "$root/fuzz/data_sources/corpus"
run load_image "$root/fuzz/load_image/corpus"
run mesh_asset "$work/seeds/mesh_asset"
run navtiles "$work/seeds/navtiles"
# The inputs of the faults it found run first, beside its seeds.
run scene_loading "$fuzz/scene_loading/seeds" "$root/fuzz/scene_loading/regressions"
run serialized_file "$root/fuzz/serialized_file/corpus" "$work/seeds/serialized_file"
run shader_text "$root/External/lumerka/Library/Tests/Shaders"
run web_download "$work/seeds/web_download"
run web_stream "$work/seeds/web_stream"
echo "fuzz/run.sh: every target ran; the corpora are in $work/corpus"
