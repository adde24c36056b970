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
# Each click waits for its knob to turn (the parts of the panel left of, between and right of the meters).
expect_change 280 310 70 70 click_at 338 343.5
expect_change 425 355 70 70 click_at 432.5 345
expect_change 95 160 138 164 click_at 117.5 197
expect_change 380 150 150 140 click_at 405 222.5

away() { xdotool mousemove 1 1; }   # the pointer off the window: no hover anywhere
# The VU and PEAK faces differ in the meter's top left corner, which no needle reaches.
face_corner=(252 163 24 14)
meter_face() { expect_change "${face_corner[@]}" click_at 310 192.5; }   # switches VU <-> PEAK
away
wait_still 0 100 245 420   # the read-outs faded on the knobs left of the meters
shoot "$out/standalone-window-765x562-vu.png" window

# The needles move: a picture of the meter changes within 10 s.
meter_area=(242.5 145 135 95)
grab_canvas "$work/region-before.png" "${meter_area[@]}"
wait_until 100 region_changed "${meter_area[@]}" || harness_fail "the meter did not move"
echo "the meter moves with the music"

# A size off the panel's proportions: the window takes the largest fixed-aspect size inside it (600 high is 817 wide).
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" $((1000 + 2 * frame_side)) $((600 + frame_top + frame_side))
editor_is() { editor_geometry; [ "$EW" = "$1" ] && [ "$EH" = "$2" ]; }
wait_until 100 editor_is 817 600 || true
[ "$EW" = 817 ] && [ "$EH" = 600 ] || harness_fail "asked for 1000 x 600, the editor became $EW x $EH, not 817 x 600"
echo "asked for 1000 x 600: the editor keeps its aspect inside it at 817 x 600"

for size in 765x562 1148x843 1530x1124; do
    resize_editor "${size%x*}" "${size#*x}"
    away
    shoot "$out/standalone-$size-vu.png"
    meter_face
    away
    shoot "$out/standalone-$size-peak.png"
    meter_face
done

# The help bar: a click in the band at the bottom switches it on, then the pointer rests on Ratio and its
# text shows in the bar.
resize_editor 765 562
help_bar=(60 515 645 41)
expect_change "${help_bar[@]}" click_at 30 540
expect_change "${help_bar[@]}" point_at 311 390
shoot "$out/standalone-765x562-help-bar.png"
expect_change "${help_bar[@]}" click_at 30 540   # and off again

resize_editor 1148 843
click_at 746 11.5   # the gear
wait_until 100 find_popup || harness_fail "the settings menu did not open"
shoot "$out/standalone-1148x843-settings-menu.png" popup
# "About", the menu's first of six rows; the box takes the place of the panel.
eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/P/')"
expect_change 0 100 245 420 xdotool mousemove $((PX + PWIDTH / 3)) $((PY + PHEIGHT / 12)) click 1
shoot "$out/standalone-1148x843-about.png"
expect_change 0 100 245 420 click_at 20 100   # any click closes the box

expect_change 118 258 381 20 click_at 308.5 11.5   # the preset name opens the browser
away
shoot "$out/standalone-1148x843-browser.png"
click_at 468 267.8    # "Close"

quit_app close
[ "$app_status" = 0 ] || harness_fail "the app ended with $app_status"
echo "screenshots: $(find "$out" -name '*.png' | wc -l) PNGs in $out"
