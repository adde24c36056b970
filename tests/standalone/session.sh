#!/usr/bin/env bash
# A session as a user would have it, in the real Standalone on its own Xvfb and JACK server, driven with
# xdotool only: open the preset browser, make a folder, save two presets that differ into it, favourite
# one, rename it, step with the preset bar's arrows, delete the other, close; enlarge the window and quit.
# Then the library on disk: the files, the favourites store, the trash and its .trashinfo, and the state
# the app saved. Positions are the design canvas's (src/editor/PanelLayout.h, the browser's layout).
#   tests/standalone/session.sh BUILD_DIR   (SESSION_SHOTS=DIR keeps a PNG of every step there)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness.sh"

harness_init "${1:-build}"
harness_need import compare
[ -n "${SESSION_SHOTS:-}" ] && mkdir -p "$SESSION_SHOTS"
step=0
after() {   # after TEXT: a step done; its picture when asked for
    step=$((step + 1))
    echo "step $step: $1"
    if [ -n "${SESSION_SHOTS:-}" ]; then shoot "$SESSION_SHOTS/$(printf %02d $step)-${1// /-}.png" popup > /dev/null; fi
}

# The browser's region on the canvas is (117.5, 2, 382.5, 281); its parts at the design size:
bar_y=11.5;  previous_x=195;  name_x=308.5;  next_x=421.5
buttons_y=267.8                                 # the six buttons, each a sixth of the region wide
new_folder_x=149.4; save_as_x=276.9; rename_x=340.6; delete_x=404.4; close_x=468.1
row_y() { echo "$((31 + 21 * $1)).5"; }          # centres of the list rows, 21 pixels each below the bar
star_x=281; row_name_x=360                       # the star at the row's start, then the name
confirm_x=339.4; confirm_y=179                   # ✔ of the confirmation panel
threshold_minus_10=(411.5 362.5); ratio_5_to_1=(311 337); threshold_knob=(459 390)

plate() {   # plate FILE: a picture of the preset name display, to compare loads by
    canvas_to_screen 205 3
    import -window root -crop "$(((EW * 207) / 765))x$(((EH * 17) / 562))+$SX+$SY" +repage "$1"
}
same_plate() { same_image "$1" "$2"; }

# What each step waits for: the browser's button row showing or going, the browser below its bar (where
# its panels open and its list changes; the meter under it is covered while it is open), the name display
# for a load, a knob, or the files on disk. A click whose part of the canvas must change: click_changes CX CY PART.
buttons_row=(118 258 381 20); inside=(118 24 381 232); plate_area=(205 3 207 17)
threshold_area=(425 355 70 70); ratio_area=(280 310 70 70)
click_changes() { expect_change "${@:3}" click_at "$1" "$2"; }
key_changes() { local key=$1; shift; expect_change "$@" press_key "$key"; }

start_x
start_jack
start_app
start_music
wait_for_music

click_changes $name_x $bar_y "${buttons_row[@]}";           after "browser open"
click_at $new_folder_x $buttons_y
wait_for_path "$presets/New Folder"
xdotool key ctrl+a; type_text "Mix Bus"; press_key Return
wait_for_path "$presets/Mix Bus"
after "folder named"

click_changes "${threshold_minus_10[@]}" "${threshold_area[@]}"; after "threshold at -10"
click_changes $save_as_x $buttons_y "${inside[@]}"
xdotool key ctrl+a; type_text "Verse"; press_key Return
wait_for_path "$presets/Mix Bus/Verse.T318Preset"
after "Verse saved"

click_changes "${ratio_5_to_1[@]}" "${ratio_area[@]}"
expect_change "${threshold_area[@]}" drag_vertically "${threshold_knob[@]}" 60; after "ratio and threshold turned"
click_changes $name_x $bar_y "${buttons_row[@]}"
click_changes $save_as_x $buttons_y "${inside[@]}"
xdotool key ctrl+a; type_text "Chorus"
expect_change "${plate_area[@]}" press_key Return   # the bar names the saved preset
wait_for_path "$presets/Mix Bus/Chorus.T318Preset"
after "Chorus saved"
wait_still "${plate_area[@]}"
plate "$work/plate-chorus.png"

click_changes $name_x $bar_y "${buttons_row[@]}";            after "browser open at Chorus"
click_changes $star_x "$(row_y 1)" "${inside[@]}";           after "Verse favourited"
click_changes $row_name_x "$(row_y 1)" "${plate_area[@]}";    after "Verse loaded"
click_changes $rename_x $buttons_y "${inside[@]}"
xdotool key ctrl+a; type_text "Verse Tight"
expect_change "${plate_area[@]}" press_key Return   # the bar names the renamed preset
wait_for_path "$presets/Mix Bus/Verse Tight.T318Preset"
wait_gone "$presets/Mix Bus/Verse.T318Preset";               after "Verse renamed"
click_changes $close_x $buttons_y "${buttons_row[@]}";        after "browser closed"
wait_still "${plate_area[@]}"
plate "$work/plate-verse-tight.png"

# In the folder's list order, Chorus then Verse Tight: the arrows step between them and stop at the ends.
arrow_failures=0
plate_is() { plate "$work/plate-now.png" && same_plate "$work/plate-now.png" "$1"; }
arrow() {   # arrow X EXPECTED-PLATE TEXT: the plate must show the expected preset, and keep it
    click_at "$1" $bar_y
    if wait_until 100 plate_is "$2" && wait_still "${plate_area[@]}" && plate_is "$2"; then
        after "$3"
    else
        echo "FAIL: $3: the name display shows another preset"; arrow_failures=$((arrow_failures + 1))
    fi
}
arrow $previous_x "$work/plate-chorus.png" "left arrow to Chorus"
arrow $previous_x "$work/plate-chorus.png" "left arrow at the first preset stays"
arrow $next_x "$work/plate-verse-tight.png" "right arrow to Verse Tight"
arrow $next_x "$work/plate-verse-tight.png" "right arrow at the last preset stays"

click_changes $name_x $bar_y "${buttons_row[@]}";            after "browser open at Verse Tight"
click_changes $row_name_x "$(row_y 0)" "${plate_area[@]}";    after "Chorus loaded"
click_changes $delete_x $buttons_y "${inside[@]}";            after "delete asked"
click_at $confirm_x $confirm_y
wait_gone "$presets/Mix Bus/Chorus.T318Preset";              after "Chorus deleted"
click_changes $row_name_x "$(row_y 0)" "${plate_area[@]}";    after "Verse Tight loaded"
click_changes $close_x $buttons_y "${buttons_row[@]}";        after "browser closed"

resize_editor 1148 843;                     after "window enlarged"
quit_app close
[ "$app_status" = 0 ] || harness_fail "the app ended with $app_status"

failures=$arrow_failures
python3 "$here/library.py" session "$HOME" || failures=$((failures + 1))
state=$(python3 "$here/library.py" state "$settings")
width=$(echo "$state" | sed -n 's/^cv_t318_wwidth //p')
if [ "${width%.0}" = 1148 ]; then echo "ok   the saved state keeps the enlarged window (1148 wide)"; else echo "FAIL the saved state has window width '$width', not 1148"; failures=$((failures + 1)); fi
[ "$failures" -eq 0 ] || { echo "session: $failures FAILED"; exit 1; }
echo "session: the library on disk is as the user left it"
