#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and runs the game on
# the game's data folder the build made, with the loopback test servers
# (login, game and account web service, which also serves the data build's
# badge bundle and catalogue pictures) started on free ports for it and
# stopped when it quits; the servers log every request they receive in
# build/TestServers.log, and print a registration's verification code here
# (in place of the text message a real service sends).
#   ./run.sh              run until the game quits
#   ./run.sh --server HOST:PORT [--web-service http://HOST:PORT]
#                         sign in at a real login server (and account web
#                         service) instead; no local servers are started
#   ./run.sh --frames N   stop after N frames
#   ./run.sh --headless --size WxH --screenshot-every N DIR
#   ./run.sh --orientation 1-4 --pacing-thread --input-events FILE
#   ./run.sh --gles1      render through OpenGL ES 1.1 (the fixed-function device)
# Without a display (or with --headless) the shell runs headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
build=build
scripts/install-deps.sh
# Only the player and what it runs on: the data files and the assemblies.
generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" "${generator[@]}"
else
    cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target TavroShell game_data managed_TavroTestServers

server=""
web_service=""
shell_args=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --server) [[ $# -ge 2 ]] || { echo "run.sh: --server needs HOST:PORT" >&2; exit 2; }
                  server="$2"; shift 2 ;;
        --web-service) [[ $# -ge 2 ]] || { echo "run.sh: --web-service needs an http address" >&2; exit 2; }
                       web_service="$2"; shift 2 ;;
        *) shell_args+=("$1"); shift ;;
    esac
done

servers_pid=""
stop_servers() {
    if [[ -n "$servers_pid" ]]; then
        kill "$servers_pid" 2>/dev/null || true
        wait "$servers_pid" 2>/dev/null || true
    fi
}
if [[ -z "$server" ]]; then
    servers_log="$build/TestServers.log"
    : >"$servers_log"
    trap 'stop_servers' EXIT
    # What the servers tell the player (the text message with a
    # registration's verification code) comes here, on standard error, as
    # well as into their log.
    MONO_PATH="$build/Data/Managed:$build/ManagedTests" mono "$build/ManagedTests/TavroTestServers.exe" \
        --bundle "$build/GameData/badges.tavro3d" --pictures "$build/GameData" >>"$servers_log" 2> >(tee -a "$servers_log" >&2) &
    servers_pid=$!
    for _ in $(seq 1 100); do
        grep -q '^TestServers: login' "$servers_log" && break
        kill -0 "$servers_pid" 2>/dev/null || break
        sleep 0.1
    done
    server=$(sed -n 's/^TestServers: login \([^ ]*\) web .*/\1/p' "$servers_log")
    web_service=$(sed -n 's/^TestServers: login [^ ]* web \(.*\)/\1/p' "$servers_log")
    if [[ -z "$server" ]]; then
        echo "run.sh: the local test servers did not start:" >&2
        cat "$servers_log" >&2
        exit 1
    fi
    echo "run.sh: local test servers: login $server, web service $web_service"
    # The local servers know only the accounts made while they run, so the
    # game keeps what it saves for them (the signed-in account, the guest
    # account, its settings) beside them, made anew at each start: a saved
    # sign-in of an earlier run would name an account nobody knows. Only the
    # game reads TAVRO_DATA_HOME: what it starts (the browser of the payment
    # page) keeps the user's own data folder and handlers.
    local_profile="$root/$build/LocalProfile"
    rm -rf "$local_profile"
    mkdir -p "$local_profile"
    export TAVRO_DATA_HOME="$local_profile"
fi
export TAVRO_LOGIN_SERVER="$server"
if [[ -n "$web_service" ]]; then
    export TAVRO_WEB_SERVICE="$web_service"
fi
status=0
"$build/Classes/TavroShell" --data "$build/GameData" ${shell_args[@]+"${shell_args[@]}"} || status=$?
exit $status
