#!/bin/sh
# Runs a command on its own Xvfb server, on the first free display from :100 up. Each server takes its
# display's lock itself, so any number of these can start at once (parallel ctest) without racing for a
# display. Never :0: processes without DISPLAY (the hosted plug-ins of the host tests) connect there, and
# die with the server when it ends. T318_XVFB_SCREEN sets the screen's size and depth (default
# 1280x1024x24), for the editor at twice its design size.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/t318-xvfb.XXXXXX") || exit 1
server=""
cleanup() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"; }
trap 'cleanup; exit 130' INT TERM

n=100
while :; do
    : > "$dir/display"
    Xvfb ":$n" -displayfd 3 -screen 0 "${T318_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
    server=$!
    tries=0
    while [ ! -s "$dir/display" ] && kill -0 "$server" 2>/dev/null && [ "$tries" -lt 200 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    [ -s "$dir/display" ] && break
    kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
    n=$((n + 1))
    if [ "$n" -ge 200 ]; then
        echo "run-with-xvfb: Xvfb did not start" >&2
        cat "$dir/log" >&2
        rm -rf "$dir"
        exit 1
    fi
done

DISPLAY=":$(head -n 1 "$dir/display")" "$@"
status=$?
cleanup
exit "$status"
