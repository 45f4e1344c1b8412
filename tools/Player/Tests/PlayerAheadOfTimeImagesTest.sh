#!/bin/sh
# Each managed library of the data folder comes with ahead-of-time code the
# runtime accepts: one frame with the runtime's log of its images, which
# names every image found and every image it refuses (one that no longer
# matches its assembly is refused silently otherwise, and the start-up
# compiles its methods again).
# usage: PlayerAheadOfTimeImagesTest.sh <player> <data folder>
player="$1"; data=$(cd "$2" && pwd) || exit 1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
MONO_LOG_LEVEL=info MONO_LOG_MASK=aot "$player" --data "$data" --frames 1 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
libraries=0
for assembly in "$data"/Managed/*.dll; do
    libraries=$((libraries + 1))
    if ! grep -q -F "AOT: image '$assembly.so' found." "$log"; then
        echo "no ahead-of-time image loaded for $assembly"; grep "AOT" "$log"; exit 1
    fi
done
if [ "$libraries" -eq 0 ]; then
    echo "no managed library in $data/Managed"; exit 1
fi
if grep -q "is unusable" "$log"; then
    echo "an image was refused"; grep "is unusable" "$log"; exit 1
fi
exit 0
