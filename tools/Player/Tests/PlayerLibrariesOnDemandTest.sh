#!/bin/sh
# The player opens the physics kit's module (and Bullet with it) with the
# first physics object, FreeType with the first font face, PNG with the first
# PNG image, GL ES with the first movie frame: none of them for the boot
# level; the kit with the lobby hall, whose buttons are colliders.
# usage: PlayerLibrariesOnDemandTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

LD_DEBUG=files "$player" --data "$data" --frames 3 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
grep -q -x "Player shut down cleanly" "$log" || { echo "the boot run did not end cleanly"; cat "$log"; exit 1; }
opened="libTavroPhysicsKit.so\|libBullet\|libfreetype\|libpng\|libGLESv2"
if grep -q "file=.*\($opened\)" "$log"; then
    echo "the boot level opened:"; grep "file=.*\($opened\)" "$log"; exit 1
fi

LD_DEBUG=files "$player" --data "$data" --load-level Hall --at-frame 1 --frames 3 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
grep -q "Player loaded level 4 (Hall)" "$log" || { echo "the hall did not load"; cat "$log"; exit 1; }
grep -q "file=libBulletDynamics.* needed by .*/libTavroPhysicsKit.so" "$log" ||
    { echo "the hall's colliders did not open the physics kit"; grep "file=" "$log"; exit 1; }
grep -q -x "Player shut down cleanly" "$log" || { echo "the hall run did not end cleanly"; cat "$log"; exit 1; }
exit 0
