#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/configure.sh BUILD_DIR [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
shift
generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" "${generator[@]}" "$@"
else
    cmake -S "$root" -B "$build" "$@" >/dev/null
fi
jobs=$(nproc)
cmake --build "$build" --parallel "$jobs"
