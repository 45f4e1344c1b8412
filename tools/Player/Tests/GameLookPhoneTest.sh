#!/bin/sh
# The newcomer's road (sign-in, hall, room list, table) on a phone's
# landscape screen, 1136x640, the interface scaled to its height: frames of
# each screen are judged as GameTableMouseTest.sh judges the 1024x768 ones
# (LookCheck.py with LookChecksPhone.txt: label contrast, opaque panels, the
# table's tile faces and compass). TAVRO_KEEP_SHOTS=DIR keeps the frames.
# Skips (77) without xvfb-run.
# usage: GameLookPhoneTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
. "$(dirname "$0")/GameServersSupport.sh"
# The sign-in road's clicks of GameServersSupport.sh, at 640/768 of their
# distance from the window's middle (568, 320).
cat >"$out/events" <<'EVENTS'
60 down 568 428
62 up 568 428
150 down 401 320
152 up 401 320
220 down 293 270
222 up 293 270
EVENTS
shots="$out/shots"
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 200 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 180 "$shell" --data "$data" --size 1136x640 --frames 760 --capture-framerate 60 \
    --input-events "$out/events" --screenshot-every 20 "$shots" >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi
if [ -n "${TAVRO_KEEP_SHOTS:-}" ]; then mkdir -p "$TAVRO_KEEP_SHOTS"; cp "$shots"/*.png "$out/log" "$TAVRO_KEEP_SHOTS"; fi
refuse_in_log "Exception" "could not be loaded" "SpriteWidget: no sprite"
python3 "$(dirname "$0")/LookCheck.py" "$(dirname "$0")/LookChecksPhone.txt" "$shots" || exit 1
exit 0
