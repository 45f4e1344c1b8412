#!/bin/sh
# The game run as ./run.sh runs it against the local servers, with a data
# folder of its own (TAVRO_DATA_HOME) beside the user's (XDG_DATA_HOME): a
# guest signs in, the shop's first 购买 opens the payment page through the
# URL opener, here a stub first on the PATH that notes the environment it was
# started with. The opener sees the user's own data folder, and what the
# game saved (the guest's sign-in) is in the game's folder, nothing of it in
# the user's. Skips (77) without xvfb-run.
# usage: GameLocalProfileTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
. "$(dirname "$0")/GameServersSupport.sh"
mkdir -p "$out/bin" "$out/user"
cat >"$out/bin/xdg-open" <<EOF
#!/bin/sh
env >"$out/opener-environment"
echo "\$1" >"$out/opened"
EOF
chmod +x "$out/bin/xdg-open"
# Window pixels of the 1024x768 window: the quick sign-in at (0, -130), the
# daily reward popup's button at (0, -70), the menu bar's handle at
# (470, 358) and its 商城 at (-215, 330), the shop's first 购买 at (-300, -78).
cat >"$out/shop-events" <<'EVENTS'
60 down 512 514
62 up 512 514
260 down 512 454
262 up 512 454
320 down 982 26
322 up 982 26
360 down 297 54
362 up 297 54
420 down 212 462
422 up 212 462
EVENTS
PATH="$out/bin:$PATH" TAVRO_DATA_HOME="$out/profile" XDG_DATA_HOME="$out/user" run_game "$out/shop-events" 600
expect_in_order \
    "HallController: signed in, Sign In is closed and the hall is shown" \
    "MessageLogic: the payment page opens: http://" \
    "Player shut down cleanly"
[ -f "$out/opened" ] || { echo "the URL opener was not started"; cat "$out/log"; exit 1; }
grep -qx "XDG_DATA_HOME=$out/user" "$out/opener-environment" ||
    { echo "the URL opener did not get the user's data folder:"; grep "XDG_DATA_HOME" "$out/opener-environment"; exit 1; }
[ -s "$out/profile/tavro/TavroPlayer/prefs" ] ||
    { echo "no saved settings in the game's data folder"; ls -R "$out/profile" "$out/user"; exit 1; }
if [ -n "$(ls -A "$out/user")" ]; then
    echo "the game wrote into the user's data folder:"; ls -R "$out/user"; exit 1
fi
refuse_in_log "could not start xdg-open"
exit 0
