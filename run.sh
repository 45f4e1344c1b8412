#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and runs the player on
# the data folder the build made.
#   ./run.sh              run until the game quits
#   ./run.sh --frames N   stop after N frames
#   ./run.sh --headless --size WxH --screenshot-every N DIR
#   ./run.sh --orientation 1-4 --pacing-thread --input-events FILE
#   ./run.sh --gles1      render through OpenGL ES 1.1 (the fixed-function device)
# Without a display (or with --headless) the shell runs headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
build=build
scripts/install-deps.sh
# Only the player and what it runs on: the data files and the assemblies.
generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" "${generator[@]}"
else
    cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target TavroShell
exec "$build/Classes/TavroShell" --data "$build/Data" "$@"
