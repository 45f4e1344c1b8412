#!/bin/sh
# Two headless runs of the shell: with the game-service kit in the device
# kits' settings the local user authenticates in a later frame (the player
# loop delivers the answer), without it the platform answers false at once.
set -u
shell="$1"
data="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat >"$out/kits.json" <<'JSON'
{"gameCenter": {"delay": 0, "localPlayer": {"playerID": "G:1", "alias": "Shell player", "photo": [8, 8]}}}
JSON
run()
{
    SHELL_PROBE_GAMECENTER=1 HOME="$out" timeout -k 5 60 "$shell" --data "$data" --headless --frames 60 \
        --size 64x48 "$@" >"$out/log" 2>&1 || { echo "the shell failed"; cat "$out/log"; exit 1; }
    grep -qF "Player shut down cleanly" "$out/log" || { echo "no clean shut-down"; cat "$out/log"; exit 1; }
}
run --device-kits "$out/kits.json"
grep -q '^ShellProbe: social platform GameCenterPlatform$' "$out/log" || { echo "not Game Center"; cat "$out/log"; exit 1; }
answer="$(grep '^ShellProbe: frame [0-9]* authenticated ' "$out/log")"
case "$answer" in
    "ShellProbe: frame 0 authenticated"*) echo "answered before a frame: $answer"; exit 1;;
    *"authenticated True as Shell player") ;;
    *) echo "with the kit: ${answer:-no answer}"; cat "$out/log"; exit 1;;
esac
run
answer="$(grep '^ShellProbe: frame [0-9]* authenticated ' "$out/log")"
[ "$answer" = "ShellProbe: frame 0 authenticated False as " ] || { echo "without the kit: ${answer:-no answer}"; cat "$out/log"; exit 1; }
echo "the player loop delivered the Game Center answer"
