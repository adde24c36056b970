#!/usr/bin/env bash
# The Standalone app under Xvfb: SIGTERM and SIGINT quit it as its close button does (exit 0, the
# plug-in state saved in its settings file), and with no audio device it says so.
#   quits-on-signals.sh STANDALONE_BINARY
set -euo pipefail
app=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Without a sound card or a JACK server no device can open, and the app says so.
no_device=0
if [ ! -d /dev/snd ] && ! pgrep -x jackd > /dev/null; then no_device=1; fi

for signal in TERM INT; do
    home=$(mktemp -d /tmp/t318-standalone-XXXXXX)
    # A first settings file proves the quit writes it again, not that it was left from before.
    # The signal goes once the app shows its window and has tried its audio device (up to 15 s), as a
    # user's session signals an app that is up.
    HOME=$home XDG_CONFIG_HOME=$home/.config JACK_NO_START_SERVER=1 xvfb-run -a bash -c '
        "$0" > "$1/app.log" 2>&1 &
        pid=$!
        for _ in $(seq 150); do
            if xdotool search --onlyvisible --name "^T318 Sable Arc\$" > /dev/null 2>&1; then
                [ "$2" = 0 ] || grep -q "could not open an audio device" "$1/app.log" && break
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -'"$signal"' "$pid"
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then echo "still running" > "$1/exit"; kill -KILL "$pid"; exit 0; fi
        wait "$pid"; echo $? > "$1/exit"' "$app" "$home" "$no_device" || true

    code=$(cat "$home/exit" 2>/dev/null || echo "none")
    [ "$code" = "0" ] || fail "SIG$signal: exit status $code, expected 0 (log: $(tr '\n' ' ' < "$home/app.log"))"
    settings="$home/.config/T318 Sable Arc.settings"
    grep -q 'name="filterState"' "$settings" 2>/dev/null || fail "SIG$signal: no plug-in state saved in $settings"

    if [ "$no_device" = 1 ]; then
        grep -q "could not open an audio device" "$home/app.log" || fail "SIG$signal: no message about the missing audio device"
    fi
    rm -rf "$home"
done

[ "$failures" -eq 0 ] && echo "Standalone: SIGTERM and SIGINT quit cleanly and save the state"
exit "$failures"
