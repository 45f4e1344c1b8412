#!/bin/sh
# Two headless runs of the shell under one scratch user folder: the quality
# level chosen in the first is the one the second starts with (the saved
# settings), and neither leaves a download-cache lock behind. Then a game
# data folder named from where the shell starts (a relative TAVRO_DATA_HOME
# or XDG_DATA_HOME) holds the saved settings, the Library and the Documents
# all three, and nothing of them goes to the user's folder.
set -eu
shell="$1"
data="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run()
{
    XDG_DATA_HOME="$out/data" XDG_CACHE_HOME="$out/cache" HOME="$out" "$shell" --data "$data" --headless \
        --frames 3 --size 64x48 --unpaced --quality-level "$1" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
    grep -qF "Player shut down cleanly" "$out/log" || { echo "no clean shut-down"; cat "$out/log"; exit 1; }
}
run 1
first=$(grep -F "Quality level " "$out/log" || true)
case "$first" in "Quality level 1 set"*) ;; *) echo "first run: $first"; exit 1;; esac
run 2
second=$(grep -F "Quality level " "$out/log" || true)
[ "$second" = "Quality level 2 set (was 1)" ] || { echo "first run: $first"; echo "second run: $second"; exit 1; }
[ -f "$out/data/tavro/TavroPlayer/prefs" ] || { echo "no saved settings file"; ls -R "$out"; exit 1; }
[ -d "$out/data/tavro/TavroPlayer/Library" ] || { echo "no Library folder"; ls -R "$out"; exit 1; }
locks=$(find "$out" -name "__lock")
[ -z "$locks" ] || { echo "cache locks left: $locks"; exit 1; }
echo "quality level saved across runs"

# relative_home VARIABLE: one run started in $out/start with VARIABLE set to
# the relative "profile", the other data folder to the absolute $out/user.
relative_home()
{
    rm -rf "$out/start" "$out/user" "$out/.local"
    mkdir -p "$out/start" "$out/user"
    case "$1" in
    TAVRO_DATA_HOME) game=profile user="$out/user" ;;
    XDG_DATA_HOME) game= user=profile ;;
    esac
    (cd "$out/start" && TAVRO_DATA_HOME="$game" XDG_DATA_HOME="$user" XDG_CACHE_HOME="$out/cache" HOME="$out" \
        "$shell" --data "$data" --headless --frames 3 --size 64x48 --unpaced --quality-level 1 >"$out/log" 2>&1) \
        || { cat "$out/log"; exit 1; }
    for made in prefs Library Documents; do
        [ -e "$out/start/profile/tavro/TavroPlayer/$made" ] ||
            { echo "$1=profile: no $made in the started-from folder's profile"; ls -R "$out/start" "$out/user"; exit 1; }
    done
    stray=$(find "$out/user" "$out/.local" -mindepth 1 2>/dev/null || true)
    [ -z "$stray" ] || { echo "$1=profile: the game wrote into the user's folders:"; echo "$stray"; exit 1; }
}
relative_home TAVRO_DATA_HOME
relative_home XDG_DATA_HOME
echo "a relative data folder holds the settings, the Library and the Documents"
