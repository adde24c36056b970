#!/usr/bin/env bash
# The Standalone's editor is its window: the app started and quit N times while music plays into it,
# by its close button and by SIGTERM in turn. Each run must bring the music back out, end with status 0
# and leave its settings file whole: the plug-in state with the threshold and the window size set in the
# first run, the JACK device and the unmuted input. Installs what it needs first.
#   tests/standalone/open-close.sh BUILD_DIR [N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness.sh"

harness_init "${1:-build}" xvfb jackd2 xdotool
runs=${2:-10}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_x
start_jack
start_music
for run in $(seq "$runs"); do
    rm -f "$work/loop.report"
    start_app
    wait_for_music
    if [ "$run" -eq 1 ]; then
        expect_change 425 355 70 70 click_at 411.5 362.5   # the printed -10 of the threshold turns its knob
        resize_editor 1148 843
    fi
    how=close
    [ $((run % 2)) -eq 0 ] && how=TERM
    quit_app "$how"
    [ "$app_status" = 0 ] || fail "run $run ($how): exit status $app_status"

    state=$(python3 "$here/library.py" state "$settings" 2>&1) || { fail "run $run: no readable state: $state"; continue; }
    value() { echo "$state" | sed -n "s/^$1 //p"; }
    [ "$(value cv_t318_vth_s)" = "-10.0" ] || fail "run $run: threshold in the saved state is '$(value cv_t318_vth_s)', not -10"
    [ "$(value cv_t318_wwidth)" = "1148" ] || fail "run $run: window width in the saved state is '$(value cv_t318_wwidth)', not 1148"
    grep -q 'deviceType="JACK"' "$settings" || fail "run $run: the audio setup is gone from $settings"
    grep -q 'name="shouldMuteInput" val="0"' "$settings" || fail "run $run: the input is muted again"
    echo "run $run: quit by $how, music came back at $returned_peak dBFS peak, settings whole"
done

if grep -nE "JUCE Assertion|Segmentation|AddressSanitizer|LeakSanitizer|runtime error" "$work/app.log"; then
    fail "the app's log reports a fault"
fi
[ "$failures" -eq 0 ] || { echo "open-close: $failures FAILED"; exit 1; }
echo "open-close: $runs runs with music, every one quit cleanly and left its settings whole"
