# What the game's runs against the loopback test servers share; sourced by
# their scripts after they set shell, data, servers and assemblies (and
# server_args, the test servers' options, if any; the servers serve the data
# folder's badge bundle). Skips
# (77) without xvfb-run; starts the test servers on free ports and stops
# them on exit; sets out (a scratch folder), login and web (the servers'
# addresses), and writes out/signin-events: the clicks of a newcomer's road,
# in window pixels of a 1024x768 window whose middle is the interface's
# origin (the interface camera shows 768 units from top to bottom): the quick
# sign-in button at (0, -130), the hall's rooms button at (-200, 0), the
# first room's slot at (-330, 60).
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
out="$(mktemp -d)"
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
    rm -rf "$out"
}
trap cleanup EXIT

MONO_PATH="$assemblies" mono "$servers" ${server_args:-} --bundle "$data/badges.tavro3d" --pictures "$data" >"$out/servers" 2>&1 &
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

cat >"$out/signin-events" <<'EVENTS'
60 down 512 514
62 up 512 514
150 down 312 384
152 up 312 384
220 down 182 324
222 up 182 324
EVENTS

# Runs the game's shell on the data folder in a virtual display against the
# servers: run_game EVENTS FRAMES [shell options...]; the log is out/log, and
# a shell that does not end cleanly within game_seconds (default 90) fails
# the test.
run_game() {
    events="$1"; frames="$2"; shift 2
    seconds=${game_seconds:-90}
    HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
        timeout -k 5 $((seconds + 30)) xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        timeout -k 5 "$seconds" "$shell" --data "$data" --size 1024x768 --frames "$frames" "$@" \
            --input-events "$events" >"$out/log" 2>&1
    status=$?
    if [ $status -ne 0 ]; then
        echo "the shell ended with status $status"; cat "$out/log"; exit 1
    fi
}

# Each argument begins a line of out/log, in the order given.
expect_in_order() {
    line=0
    for expected in "$@"; do
        found=$(awk -v want="$expected" -v after="$line" 'NR > after && index($0, want) == 1 { print NR; exit }' "$out/log")
        if [ -z "$found" ]; then
            echo "missing line (after line $line): $expected"; cat "$out/log"; exit 1
        fi
        line=$found
    done
}

# No line of out/log holds any of the arguments, nor any of the texts the
# game's log never holds (GameLogErrors.txt, shared with the lobby tours).
refuse_in_log() {
    for unwanted in "$@"; do
        if grep -q "$unwanted" "$out/log"; then
            echo "unexpected: $unwanted"; cat "$out/log"; exit 1
        fi
    done
    grep -v -e '^#' -e '^$' "$(dirname "$0")/GameLogErrors.txt" >"$out/log-errors"
    if grep -F -f "$out/log-errors" "$out/log" >"$out/log-errors-found"; then
        echo "unexpected:"; cat "$out/log-errors-found"; echo "in the log:"; cat "$out/log"; exit 1
    fi
}

# in_order FILE LINE...: each LINE is a whole line of FILE, after the line
# of the one before it; else names the missing one, shows the game's and the
# servers' logs and exits 1.
in_order() {
    file="$1"; shift
    at=0
    for want in "$@"; do
        found=$(awk -v want="$want" -v after="$at" 'NR > after && $0 == want { print NR; exit }' "$file")
        if [ -z "$found" ]; then
            echo "missing line (after line $at of $file): $want"; cat "$out/log" "$out/servers"; exit 1
        fi
        at=$found
    done
}

# check FRAME X Y "R_LO R_HI G_LO G_HI B_LO B_HI" WHAT: the pixel (X, Y) of
# the shot FRAME in $shots lies in the ranges; else names WHAT and exits 1.
check() {
    rgb=$(python3 "$(dirname "$0")/../../../Classes/Tests/png_pixel.py" "$shots/$1" "$2" "$3") || { echo "no frame $1"; exit 1; }
    if ! echo "$rgb" | awk -v want="$4" '{ split(want, w, " "); for (i = 1; i <= 3; i++) if ($i < w[2 * i - 1] || $i > w[2 * i]) exit 1 }'; then
        echo "$5: pixel ($2, $3) of $1 is $rgb"; exit 1
    fi
}
