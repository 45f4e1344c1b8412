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
run_game "$out/signin-events" 320
# Each line starts with its expected text (screen counts change as screens join the hall).
expect_in_order \
    "ServerSettings: the login server is $login" \
    "ServerSettings: the account web service is $web" \
    "Player started: level 0 loaded" \
    "HallController: Sign In is shown first (" \
    "SignInScreen: a new guest account is filled in" \
    "SignInScreen: signing in with a new guest account" \
    "HallController: signed in, Sign In is closed and the hall is shown" \
    "ListShortcutScreen: the room list is shown" \
    "RoomListScreen: the room was entered" \
    "Player shut down cleanly"
refuse_in_log "guest-1001" "no text asset" "receive failed"
exit 0
