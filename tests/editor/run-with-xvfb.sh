#!/bin/sh
# Runs a command on its own Xvfb server. The server picks a free display itself (-displayfd), so any number
# of these can start at once (parallel ctest) without racing for a display number. T318_XVFB_SCREEN sets the
# screen's size and depth (default 1280x1024x24), for the editor at twice its design size.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/t318-xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 "${T318_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
cleanup() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"; }
trap 'cleanup; exit 130' INT TERM

tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
        echo "run-with-xvfb: Xvfb did not start" >&2
        cat "$dir/log" >&2
        cleanup
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

DISPLAY=":$(head -n 1 "$dir/display")" "$@"
status=$?
cleanup
exit "$status"
