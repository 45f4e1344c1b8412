#!/bin/sh
# The game as a newcomer starts it: the loopback test servers on free ports,
# the shell on the game's data folder in a virtual display with the servers'
# addresses, the sign-in screen first with a new guest account filled in,
# a click on the quick sign-in button, the hub's sign-in through both
# servers into the hall, a click on its rooms button and one on the first
# room, which is entered. Skips (77) without xvfb-run.
# usage: GameSignInTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
out="$(mktemp -d)"
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
    rm -rf "$out"
}
trap cleanup EXIT

MONO_PATH="$assemblies" mono "$servers" >"$out/servers" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    grep -q '^TestServers: login' "$out/servers" && break
    sleep 0.1
done
login=$(sed -n 's/^TestServers: login \([^ ]*\) web .*/\1/p' "$out/servers")
web=$(sed -n 's/^TestServers: login [^ ]* web \(.*\)/\1/p' "$out/servers")
if [ -z "$login" ] || [ -z "$web" ]; then
    echo "the test servers did not start"; cat "$out/servers"; exit 1
fi

# Window pixels of a 1024x768 window, whose middle is the interface's origin
# (the interface camera shows 768 units from top to bottom): the quick
# sign-in button at (0, -130), the hall's rooms button at (-200, 0), the
# first room's slot at (-330, 60).
cat >"$out/events" <<'EVENTS'
60 down 512 514
62 up 512 514
150 down 312 384
152 up 312 384
220 down 182 324
222 up 182 324
EVENTS
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 120 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 90 "$shell" --data "$data" --size 1024x768 --frames 320 --input-events "$out/events" \
    >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi

line=0
# Each line starts with its expected text (screen counts change as screens join the hall).
for expected in \
    "ServerSettings: the login server is $login" \
    "ServerSettings: the account web service is $web" \
    "Player started: level 0 loaded" \
    "HallController: Sign In is shown first (" \
    "SignInScreen: a new guest account is filled in" \
    "SignInScreen: signing in with a new guest account" \
    "HallController: signed in, Sign In is closed and the hall is shown" \
    "ListShortcutScreen: the room list is shown" \
    "RoomListScreen: the room was entered" \
    "Player shut down cleanly"; do
    found=$(awk -v want="$expected" -v after="$line" 'NR > after && index($0, want) == 1 { print NR; exit }' "$out/log")
    if [ -z "$found" ]; then
        echo "missing line (after line $line): $expected"; cat "$out/log"; exit 1
    fi
    line=$found
done
for unwanted in "Exception" "guest-1001" "could not be loaded" "no text asset"; do
    if grep -q "$unwanted" "$out/log"; then
        echo "unexpected: $unwanted"; cat "$out/log"; exit 1
    fi
done
exit 0
