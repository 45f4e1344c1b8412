#!/bin/sh
# A newcomer registers: the loopback test servers on free ports, the game in
# a virtual display, a click on the sign-in screen's register button and one
# on the account entry's first option (手机注册), the registration form
# filled in through the on-screen keyboard (a mobile
# number, whose availability the account service confirms, a verification
# code asked for, whose 60-second countdown starts, the password twice and a
# nickname), the account created by the service, an avatar picked and
# submitted, the new account signed in through both servers into the hall,
# the room list shown and the first room entered. Skips (77) without
# xvfb-run.
# usage: GameRegistrationTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
. "$(dirname "$0")/GameServersSupport.sh"
# Window pixels of the 1024x768 window (the interface's origin in its
# middle): the register button at (200, -130), the first option at
# (-350, 232); the form's inputs at x -40
# (the code input at -120) and y 170, 110, 50, -10 and -70, the code button
# at (80, 110), submit at (-110, -200); the avatar picker's next button at
# (170, 70), its second kind at (100, -40), OK at (0, -180); then the hall's
# rooms button and the first room as in the guest's road.
cat >"$out/register-events" <<'EVENTS'
60 down 712 514
62 up 712 514
80 down 162 152
82 up 162 152
100 down 472 214
102 up 472 214
110 type 13800138000
130 down 392 274
132 up 392 274
200 down 592 274
202 up 592 274
240 down 392 274
242 up 392 274
250 type 246810
270 down 472 334
272 up 472 334
280 type secret1
300 down 472 394
302 up 472 394
310 type secret1
330 down 472 454
332 up 472 454
340 type Player7
360 down 402 584
362 up 402 584
420 down 682 314
422 up 682 314
440 down 612 424
442 up 612 424
460 down 682 314
462 up 682 314
480 down 512 564
482 up 512 564
640 down 312 384
642 up 312 384
710 down 182 324
712 up 182 324
EVENTS
game_seconds=120
run_game "$out/register-events" 800
# Each line starts with its expected text.
expect_in_order \
    "HallController: Sign In is shown first (" \
    "SignInScreen: Account Entry is shown for a registration" \
    "AccountEntryScreen: the first panel is shown" \
    "RegistrationForm: the account name is free" \
    "RegistrationForm: a verification code was sent; the code button waits 60 seconds" \
    "RegistrationForm: the code countdown runs: 59秒后可重新获取" \
    "RegistrationForm: the account was created; the avatar picker follows" \
    "AvatarPicker: shown for the new account" \
    "AvatarPicker: avatar 2 of kind 2 taken; the new account signs in" \
    "HallController: signed in, Sign In is closed and the hall is shown" \
    "ListShortcutScreen: the room list is shown" \
    "RoomListScreen: the room was entered" \
    "Player shut down cleanly"
# The password and the verification code never reach the log.
refuse_in_log "secret1" "246810" "has no button" "no text asset" "a second screen named" "no keyboard is open"
exit 0
