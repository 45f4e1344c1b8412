#!/bin/sh
# The hub's answer dispatch fed random bodies of every answer for as long as
# asked: the managed harness of the test group HubFuzz (whose ctest entry is
# a bounded, seeded run) in the engine's managed test host. Prints its
# figures at the end; a fault fails with the answer's bytes and the seed.
# usage: fuzz/hub_answers/run.sh [build folder] [seconds] [seed]
set -eu
build="${1:-build}"
seconds="${2:-600}"
seed="${3:-94}"
host="$build/Runtime/Mono/TestHost/TavroManagedTestHost"
tests="$build/ManagedTests/TavroGameTests.dll"
for f in "$host" "$tests"; do
    [ -e "$f" ] || { echo "$f is missing: build TavroManagedTestHost and managed_TavroGameTests first" >&2; exit 2; }
done
MONO_ENV_OPTIONS=--debug TAVRO_HUB_FUZZ_SECONDS="$seconds" TAVRO_HUB_FUZZ_SEED="$seed" \
    "$host" --data "$build/Data" --tests "$tests" --group HubFuzz
