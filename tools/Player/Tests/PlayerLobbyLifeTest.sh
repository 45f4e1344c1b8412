#!/bin/sh
# A headless lobby run of the game's shell against the loopback sign-in
# servers: the boot level's probe loads the lobby and signs in, a typed chat
# line comes back from the server with a system notice, and the server's table reward and
# award notice are shown; the player's log shows each.
# usage: PlayerLobbyLifeTest.sh <shell> <data folder> <mono> <server exe>
player="$1"; data="$2"; mono="$3"; server="$4"
work=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT

MONO_PATH="$data/Managed" "$mono" "$server" "$work/port" 60 >"$work/server.log" 2>&1 &
server_pid=$!
for i in $(seq 1 200); do
    [ -f "$work/port" ] && break
    sleep 0.05
done
if [ ! -f "$work/port" ]; then
    echo "the servers did not start"; cat "$work/server.log"; exit 1
fi

TAVRO_LOBBY_LOGIN_PORT=$(cat "$work/port") HOME="$work" \
    "$player" --data "$data" --headless --frames 100000 --unpaced >"$work/player.log" 2>&1
status=$?
wait "$server_pid"
server_status=$?
if [ "$status" -ne 0 ] || [ "$server_status" -ne 0 ]; then
    echo "player exited with $status, servers with $server_status"; cat "$work/player.log" "$work/server.log"; exit 1
fi

line=0
for expected in \
    "LobbyLifeProbe: signing in on port" \
    "LobbyLifeProbe: in the lobby" \
    "ChatLogScreen: 【我·玩家】说：大家好" \
    "ChatLogScreen: 【系统】欢迎来到麻将大厅" \
    "TableRewardPopup: 7元宝 waits for the table to close" \
    "AwardNoticePopup: " \
    "LobbyLifeProbe: done" \
    "Player shut down cleanly"; do
    found=$(awk -v want="$expected" -v after="$line" 'NR > after && index($0, want) == 1 { print NR; exit }' "$work/player.log")
    if [ -z "$found" ]; then
        echo "missing line (after line $line): $expected"; cat "$work/player.log" "$work/server.log"; exit 1
    fi
    line=$found
done
for unwanted in "no text asset" "cannot be read" "gave up" "Exception"; do
    if grep -q "$unwanted" "$work/player.log"; then
        echo "unexpected: $unwanted"; cat "$work/player.log"; exit 1
    fi
done
exit 0
