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
. "$(dirname "$0")/GameServersSupport.sh"
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 120 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 90 "$shell" --data "$data" --size 1024x768 --frames 320 --input-events "$out/signin-events" \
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
