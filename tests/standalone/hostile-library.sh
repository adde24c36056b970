#!/usr/bin/env bash
# The real Standalone over a library with every hostile file and name (hostile_library.py: names that are
# not UTF-8, links that loop, a FIFO, a preset nested 50,000 deep, one of 13.8 MB, an empty Default, stores
# nested 50,000 deep), then with its own settings file nested as deep. Each time: no crash and no hang
# (the window within a few seconds), the user told of the stores set aside, the rest of the library still
# listed (its third row, Alpha, loads; the fourth, nested 50,000 deep, is refused), every hostile entry
# left as it was.
#   tests/standalone/hostile-library.sh BUILD_DIR   (SESSION_SHOTS=DIR keeps the pictures there)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness.sh"

harness_init "${1:-build}"
harness_need import python3
shots=${SESSION_SHOTS:-$work}
mkdir -p "$shots"
name_x=308.5; bar_y=11.5   # the preset name display, which opens the browser
row_name_x=360
row_y() { echo "$((31 + 21 * $1)).5"; }   # centres of the list rows, 21 pixels each below the bar

window_within() {   # window_within SECONDS: starts the app and times its window
    seed_app_settings
    local start end
    start=$(date +%s%N)
    "$app" >> "$work/app.log" 2>&1 &
    app_pid=$!
    wait_until $(($1 * 10)) find_window || harness_fail "no window within $1 s (log: $(tail -5 "$work/app.log"))"
    end=$(date +%s%N)
    echo "window after $(((end - start) / 1000000)) ms"
    kill -0 "$app_pid" || harness_fail "the app died"
}

messages=0
dismiss_messages() {   # dismiss_messages N: N message boxes appear, each is photographed and closed
    local n
    for n in $(seq "$1"); do
        wait_until 50 find_popup || harness_fail "message box $n of $1 did not appear"
        messages=$((messages + 1))
        shoot "$shots/hostile-message-$messages.png" popup > /dev/null
        xdotool windowactivate --sync "$popup" key Return 2> /dev/null || xdotool key Return
        sleep 0.5
    done
}

python3 "$here/hostile_library.py" make "$HOME"
start_x
start_jack

# 1. The library and the stores.
window_within 5
measure_frame
dismiss_messages 2   # the favourites and the settings set aside
click_at $name_x $bar_y
shoot "$shots/hostile-browser.png" > /dev/null
click_at $row_name_x "$(row_y 2)"   # Alpha, after Default and default
click_at $row_name_x "$(row_y 3)"   # Deep: refused, the state stays Alpha's
shoot "$shots/hostile-third-row.png" > /dev/null
quit_app TERM
[ "$app_status" = 0 ] || harness_fail "exit status $app_status"
loaded=$(python3 "$here/library.py" state "$settings" | sed -n 's/^cv_t318_presetname //p')
[ "$loaded" = "Alpha" ] || harness_fail "the state names '$loaded', not Alpha: the list is not Default, default, Alpha, Deep"
echo "ok   Alpha loaded from the third row, Deep refused"
python3 "$here/hostile_library.py" check "$HOME"

# 2. The app's own settings file nested 50,000 deep, which JUCE's reader would overflow its stack on.
python3 - "$settings" << 'PY'
import sys
open(sys.argv[1], "wb").write(b'<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>' + b"<a>" * 50000 + b"</a>" * 50000 + b"</PROPERTIES>")
PY
cp "$settings" "$work/app-settings-nested"
window_within 5
[ -f "$settings.unreadable" ] && cmp -s "$settings.unreadable" "$work/app-settings-nested" \
    || harness_fail "the app's settings file was not set aside whole"
echo "ok   the app's settings file set aside whole"
dismiss_messages 1   # and the user is told
quit_app TERM
[ "$app_status" = 0 ] || harness_fail "exit status $app_status after the nested settings file"
echo "Standalone: no crash and no hang over the hostile library; pictures in $shots"
