#!/usr/bin/env bash
# make screenshots: the Standalone app on its own Xvfb with music running through it, its editor as PNGs
# at 765 x 562, 1148 x 843 and 1530 x 1124 on the VU and the PEAK face, the help bar on, the settings
# menu, the about box and the preset browser open, and the whole window once. Checks on the way that the
# music comes back out of the app, that the meters move and that a resize keeps the panel's aspect.
# Installs what it needs first.
#   tests/standalone/screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness.sh"

harness_init "${1:-build}" xvfb jackd2 xdotool imagemagick
harness_need import compare
out=$(mkdir -p "${2:-out/screenshots/standalone}" && realpath "${2:-out/screenshots/standalone}")

start_x
start_jack
start_app
start_music
wait_for_music
echo "music through the app: peak $returned_peak dBFS coming back"

# A few dB of reduction, so that the LEDs light, and the output 6 dB down so that it stays below 0 dBFS:
# the printed values 3:1, -5, 148 ms and -6 clicked.
click_at 338 343.5
click_at 432.5 345
click_at 117.5 197
click_at 405 222.5

away() { xdotool mousemove 1 1; }   # the pointer off the window: no hover anywhere
meter_face() { click_at 310 192.5; }       # switches VU <-> PEAK
away
sleep 1
shoot "$out/standalone-window-765x562-vu.png" window

# The needles move: two pictures of the meter 0.7 s apart differ.
canvas_to_screen 242.5 145
meter_area="$(((EW * 135) / 765))x$(((EH * 95) / 562))+$SX+$SY"
import -window root -crop "$meter_area" +repage "$work/meter-a.png"
sleep 0.7
import -window root -crop "$meter_area" +repage "$work/meter-b.png"
changed=$(compare -metric AE "$work/meter-a.png" "$work/meter-b.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 100 ] 2>/dev/null || harness_fail "the meter did not move in 0.7 s ($changed pixels changed)"
echo "the meter moves: $changed pixels of its face changed in 0.7 s"

# A size off the panel's proportions: the window takes the largest fixed-aspect size inside it (600 high is 817 wide).
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" $((1000 + 2 * frame_side)) $((600 + frame_top + frame_side))
sleep 1.5
editor_geometry
[ "$EW" = 817 ] && [ "$EH" = 600 ] || harness_fail "asked for 1000 x 600, the editor became $EW x $EH, not 817 x 600"
echo "asked for 1000 x 600: the editor keeps its aspect inside it at 817 x 600"

for size in 765x562 1148x843 1530x1124; do
    resize_editor "${size%x*}" "${size#*x}"
    away
    sleep 0.5
    shoot "$out/standalone-$size-vu.png"
    meter_face
    away
    sleep 1
    shoot "$out/standalone-$size-peak.png"
    meter_face
done

# The help bar: a click in the band at the bottom switches it on, then the pointer rests on Ratio.
resize_editor 765 562
click_at 30 540
point_at 311 390
sleep 0.6
shoot "$out/standalone-765x562-help-bar.png"
click_at 30 540   # and off again

resize_editor 1148 843
click_at 746 11.5   # the gear
find_popup || harness_fail "the settings menu did not open"
sleep 0.3
shoot "$out/standalone-1148x843-settings-menu.png" popup
# "About", the menu's first of six rows.
eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/P/')"
xdotool mousemove $((PX + PWIDTH / 3)) $((PY + PHEIGHT / 12)) click 1
sleep 1
shoot "$out/standalone-1148x843-about.png"
click_at 20 100   # any click closes the box

click_at 308.5 11.5   # the preset name opens the browser
away
sleep 0.5
shoot "$out/standalone-1148x843-browser.png"
click_at 468 267.8    # "Close"

quit_app close
[ "$app_status" = 0 ] || harness_fail "the app ended with $app_status"
echo "screenshots: $(find "$out" -name '*.png' | wc -l) PNGs in $out"
