#!/bin/sh
# Loads the lobby hall into the running player on the headless GL device: the
# hall controller shows the hall screen, the data tables come from their text
# assets, and the hall's probe switches the lobby group to the room list and
# confirms a notice of the message panel through its button's relay.
# usage: PlayerLobbyHallTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$player" --data "$data" --load-level Hall --at-frame 1 --frames 8 --unpaced --gfx >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi

line=0
for expected in \
    "LobbyProbe: the notice button is Message Ok" \
    "Player loaded level 4 (Hall): 773 game objects" \
    "HallController: the hall is shown (29 screens)" \
    "LobbyProbe: frame 3 before: Hall (Lobby Screens), Menu Bar" \
    "LobbyProbe: frame 3 after: Menu Bar, Room List (Lobby Screens); message panel shown" \
    "LobbyProbe: the notice was confirmed" \
    "LobbyProbe: frame 4 clicked Message Ok; message panel hidden" \
    "Player shut down cleanly"; do
    found=$(awk -v want="$expected" -v after="$line" 'NR > after && $0 == want { print NR; exit }' "$log")
    if [ -z "$found" ]; then
        echo "missing line (after line $line): $expected"; cat "$log"; exit 1
    fi
    line=$found
done
for unwanted in "no text asset" "cannot be read" "Default Shader has errors" "could not be loaded"; do
    if grep -q "$unwanted" "$log"; then
        echo "unexpected: $unwanted"; cat "$log"; exit 1
    fi
done
exit 0
