#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs the whole test suite.
#   ./test.sh          normal build in build/
#   ./test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
build=build
options=()
if [[ "${1:-}" == "--asan" ]]; then
    build=build-asan
    options=(-DTAVRO_SANITIZE=ON -DTAVRO_BUILD_BENCH=OFF)
    shift
fi
# Set before the build too: the build runs the data tool, which starts the
# script runtime, whose own allocations are still held at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
scripts/install-deps.sh
scripts/configure.sh "$build" "${options[@]}"
cd "$build"
# A test that fails counts as failed the first time: a rerun would hide a
# flaky test, which is a fault to find.
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
