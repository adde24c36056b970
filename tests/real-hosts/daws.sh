#!/usr/bin/env bash
# make test-daws: the plug-in in real hosts' windows on a private X server with a window manager and a
# private JACK server. jalv.gtk3 and Ardour 7 (sessions made with its headless Lua tool, then opened in
# its window, VST3 and LV2) show the plug-in's own panel: a preset named with the keyboard and saved, the
# host's frame resized with the whole panel shown, Ardour's session clean after a save, playback and a
# pause; the Lua tool's own checks (listing, latency, values after a reload, the VST3's gain-reduction
# meter read by the host); jalv restores the state Ardour saved. One line per check, screenshots in OUT_DIR.
#   tests/real-hosts/daws.sh BUILD_DIR OUT_DIR
# No -e: a check that fails prints its line and the run goes on; what the run cannot do without stops it.
set -uo pipefail

build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-out/daws}")
here=$(cd "$(dirname "$0")" && pwd)
product="T318 Sable Arc"
uri="https://corvane-audio.example/plugins/t318-sable-arc"

packages=(ardour jalv jackd2 openbox xdotool xvfb x11-utils imagemagick lilv-utils python3)
"$here/install-packages.sh" test-daws "${packages[@]}" || exit 1

cmake --build "$build" -j "${JOBS:-3}" --target T318_LV2 T318_VST3 || exit 1
artefacts="$build/T318_artefacts/Release"

work=$(mktemp -d /tmp/t318-daws-XXXXXX)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2> /dev/null || true; wait "${pids[$i]}" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
. "$here/host-home.sh"
mkdir -p "$out"

wait_for() {   # wait_for SECONDS COMMAND...: until the command succeeds
    local until=$((SECONDS + $1)); shift
    until "$@" > /dev/null 2>&1; do
        [ $SECONDS -ge $until ] && return 1
        sleep 0.2
    done
}

# A private X server on the first free display from :180, with a window manager, and a private JACK server.
for n in $(seq 180 260); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { export DISPLAY=":$n"; break; }
done
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 xdpyinfo || { echo "FAIL no X server on $DISPLAY"; exit 1; }
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER="t318-daws-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
pids+=($!)
wait_for 10 jack_lsp || { echo "FAIL no JACK server $JACK_DEFAULT_SERVER"; exit 1; }

# The plug-in's X window inside a host window: the descendant at the panel's aspect ratio, as
# "x y width height" relative to the host window, the largest such one.
panel_geometry() {   # panel_geometry HOST_WINDOW
    xwininfo -tree -id "$1" | python3 -c '
import re, sys
best = None
for m in re.finditer(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)", sys.stdin.read()):
    w, h, ax, ay = int(m.group(1)), int(m.group(2)), int(m.group(5)), int(m.group(6))
    if h > 100 and abs(w / h - 765 / 562) < 0.004 and (best is None or w > best[2]):
        best = (ax, ay, w, h)
print(*best) if best else sys.exit(1)'
}
window_geometry() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | tr '\n' ' '; }

# Where the panel lies in a screenshot of the host window: the bounding box of the rows and columns that
# hold panel pixels (the host's and the editor's margins are black), as "x y width height".
panel_in_shot() {   # panel_in_shot PNG [TOP]: TOP rows (a host's toolbar) left out
    convert "$1" -crop "+0+${2:-0}" +repage ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
magic, size, depth, pixels = data.split(b"\n", 3)
w, h = map(int, size.split())
cols, rows = [0] * w, [0] * h
for y in range(h):
    row = pixels[y * w * 3:(y + 1) * w * 3]
    for x in range(w):
        if row[3 * x] + row[3 * x + 1] + row[3 * x + 2] > 45:
            cols[x] += 1
            rows[y] += 1
xs = [x for x in range(w) if cols[x] > h * 0.05]
ys = [y for y in range(h) if rows[y] > w * 0.05]
print(xs[0], ys[0], xs[-1] - xs[0] + 1, ys[-1] - ys[0] + 1, w, h) if xs and ys else print(0, 0, 0, 0, w, h)'
}

# The frame resized to W x H: the panel grows, keeps 765:562 within a pixel and fills one side of the
# window, all of it inside.
frame_check() {   # frame_check HOST WINDOW W H SHOT [TOP]
    local host=$1 window=$2 shot=$5 top=${6:-0}
    xdotool windowsize "$window" "$3" "$4"
    wait_for 10 bash -c "[ \"\$(xdotool getwindowgeometry --shell $window | sed -n 's/^WIDTH=//p')\" = $3 ]"
    sleep 2
    import -window "$window" "$shot"
    read -r x y w h iw ih <<< "$(panel_in_shot "$shot" "$top")"
    local fits
    fits=$(python3 -c "
import sys
x, y, w, h, iw, ih = map(int, sys.argv[1:])
aspect = abs(w / max(h, 1) - 765 / 562) < 0.004
fills = abs(w - iw) <= 1 or abs(h - ih) <= 1
sys.exit(0 if w > 765 and aspect and fills and x + w <= iw and y + h <= ih else 1)" "$x" "$y" "$w" "$h" "$iw" "$ih"; echo $?)
    check "$fits" "$host: frame $iw x $ih: the whole panel shows at $w x $h, its aspect kept ($(basename "$shot"))"
}


# Names a preset in the panel's browser as a user does, at points of the 765 x 562 design canvas: the
# preset name opens the browser, "Save as" its panel, a click in the name field and the keyboard do the
# rest; Return saves. The panel starts TOP pixels below the window's top.
# The keyboard is the plug-in's when the X focus is on a window of another X client than the host's
# window: JUCE opens its own connection (window IDs carry their client in the bits above the 21st).
plugin_has_keyboard() {   # plugin_has_keyboard HOST_WINDOW
    local focus
    focus=$(xdotool getwindowfocus -f)
    [ $((focus >> 21)) -ne $(($1 >> 21)) ]
}

# Clicks at X Y of the window until the area CROP (WxH+X+Y) shows something else: a busy host or plug-in
# may miss a click or take a while to open what it opens.
click_until_changed() {   # click_until_changed WINDOW X Y CROP
    import -window "$1" -crop "$4" +repage "$work/area-before.png"
    local attempt
    for attempt in 1 2 3; do
        xdotool mousemove --window "$1" "$2" "$3" click 1
        local until=$((SECONDS + 4))
        while [ $SECONDS -lt $until ]; do
            sleep 0.3
            import -window "$1" -crop "$4" +repage "$work/area-after.png"
            local changed
            changed=$(compare -metric AE "$work/area-before.png" "$work/area-after.png" null: 2>&1 || true)
            [ "${changed%% *}" -gt 200 ] 2> /dev/null && return 0
        done
    done
    return 1
}

save_preset_by_keyboard() {   # save_preset_by_keyboard WINDOW TOP NAME
    local window=$1 top=$2
    click_until_changed "$window" 308 $((top + 11)) "130x100+250+$((top + 60))"    # the browser opens (clear of the meters)
    sleep 0.5
    click_until_changed "$window" 283 $((top + 267)) "280x80+170+$((top + 90))"     # its Save as panel
    sleep 0.5
    xdotool mousemove --window "$window" 250 $((top + 102)) click 1
    # Typed only once the plug-in's window has the keyboard: the host would take the letters as shortcuts.
    wait_for 10 plugin_has_keyboard "$window" || true
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 60 "$3"
    sleep 0.5
    xdotool key Return
    wait_for 10 eval "! plugin_has_keyboard $window" || true
    sleep 2 # the host settles its own focus
}
presets="$HOME/Documents/Corvane Audio/T318 Sable Arc/Presets"

# The panel's own keys: the preset name opens the browser, whose list takes the keyboard; the Up arrow
# loads the preset above the current one (the name display changes), Down the one saved before again,
# and Return closes the browser.
arrow_check() {   # arrow_check HOST WINDOW TOP SHOT
    local host=$1 window=$2 top=$3
    import -window "$window" -crop "210x19+203+$top" +repage "$work/name-before.png"
    click_until_changed "$window" 308 $((top + 11)) "130x100+250+$((top + 60))"
    wait_for 10 plugin_has_keyboard "$window" || true
    sleep 1
    if ! plugin_has_keyboard "$window"; then
        echo "     $host: the host took the keyboard back after the browser opened; a click in the list again"
        xdotool mousemove --window "$window" 385 $((top + 200)) click 1
        wait_for 10 plugin_has_keyboard "$window" || true
    fi
    xdotool key Up
    local until=$((SECONDS + 8)) changed=0
    while [ $SECONDS -lt $until ]; do
        sleep 0.5
        import -window "$window" "$4"
        convert "$4" -crop "210x19+203+$top" +repage "$work/name-after.png"
        changed=$(compare -metric AE "$work/name-before.png" "$work/name-after.png" null: 2>&1 || true)
        [ "${changed%% *}" -gt 50 ] 2> /dev/null && break
    done
    xdotool key Down
    sleep 1
    xdotool key Return
    sleep 1
    check $([ "${changed%% *}" -gt 50 ] 2> /dev/null; echo $?) "$host: the Up arrow in the browser's list loads the preset above ($changed pixels of the name changed)"
}

echo "== jalv.gtk3"
lv2ls | grep -qx "$uri"
check $? "jalv: the plug-in is listed (lv2ls)"
jalv.gtk3 -n t318-daws "$uri" > "$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=($jalv_pid)
wait_for 30 xdotool search --name "^$product"
window=$(xdotool search --name "^$product" | head -1)
check $(wait_for 20 panel_geometry "$window"; echo $?) "jalv: the plug-in's own panel is open"
read -r px py pw ph <<< "$(panel_geometry "$window" || echo 0 0 0 0)"
check $([ "$pw" = 765 ] && [ "$ph" = 562 ]; echo $?) "jalv: the panel opens at 765 x 562 ($pw x $ph)"
sleep 1
import -window "$window" "$out/jalv-open.png"
save_preset_by_keyboard "$window" 0 "Jalv Verse"
check $([ -f "$presets/Jalv Verse.T318Preset" ]; echo $?) "jalv: a preset name typed in the panel and saved (Jalv Verse)"
check $(plugin_has_keyboard "$window"; [ $? -ne 0 ]; echo $?) "jalv: the keyboard goes back to the host after the name"
arrow_check jalv "$window" 0 "$out/jalv-browser-up.png"

# The host's frame, wider and then taller than the panel's aspect: the panel takes the largest size at
# its aspect inside the window, all of it visible, centred.
frame_check jalv "$window" 1165 712 "$out/jalv-frame-1165x712.png"
frame_check jalv "$window" 1200 1000 "$out/jalv-frame-1200x1000.png"
kill "$jalv_pid" 2> /dev/null || true
wait "$jalv_pid" 2> /dev/null || true

echo "== Ardour 7"
find "$HOME/.vst3" -exec touch -d "1 minute ago" {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/$product.vst3" > "$work/vst3-scan.log" 2>&1 || true
vst3_id=$(cat "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2> /dev/null | sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' | head -1)
check $([ -n "$vst3_id" ]; echo $?) "Ardour: the VST3 is listed by its scanner (${vst3_id:-none})"
# Ardour's own settings: JACK (our private server) as its engine, no first-run wizard and no memory
# warning, the main window at 1900 x 1040 at the top left.
mkdir -p "$XDG_CONFIG_HOME/ardour7"
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat > "$XDG_CONFIG_HOME/ardour7/config" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config/>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000" buffer-size="256" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML
cat > "$XDG_CONFIG_HOME/ardour7/instant.xml" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <no-memory-warning/>
  <Main x="0" y="0" w="1900" h="1040" current-tab="mixer"/>
</instant>
XML

title_clean() { ! xdotool getwindowname "$1" | grep -q '^\*'; }

# The session the Lua tool made and saved, opened in Ardour's window: the plug-in's own panel from the
# mixer strip, a preset named with the keyboard, the frame resized, and the session clean after a save,
# playback and a pause (Ardour's title starts with "*" while it holds unsaved changes).
ardour_gui() {   # ardour_gui FORMAT
    local format=$1
    ardour --no-splash "$work/session-$format/t318.ardour" > "$work/ardour-gui-$format.log" 2>&1 &
    local ardour_pid=$!
    pids+=($ardour_pid)
    if ! wait_for 120 xdotool search --name '^\*?t318 - Ardour$'; then
        check 1 "Ardour: $format session opens in Ardour's window"
        kill "$ardour_pid" 2> /dev/null || true
        return
    fi
    local main
    main=$(xdotool search --name '^\*?t318 - Ardour$' | head -1)
    xdotool windowmove "$main" 0 0
    xdotool windowsize "$main" 1900 1040
    sleep 3
    xdotool mousemove 1879 92 click 1             # the Mix button
    sleep 2
    xdotool mousemove 451 294 click --repeat 2 --delay 80 1   # the plug-in in the strip's processor box
    wait_for 30 xdotool search --name "^Sine: $product .*\\[$format\\]"
    local panel
    panel=$(xdotool search --name "^Sine: $product .*\\[$format\\]" | head -1)
    check $([ -n "$panel" ]; echo $?) "Ardour: the $format plug-in's own panel opens from the mixer strip"
    if [ -z "$panel" ]; then
        import -window root "$out/ardour-$format-no-panel.png"
        kill "$ardour_pid" 2> /dev/null || true
        return
    fi
    sleep 2
    read -r _ _ pw ph <<< "$(window_geometry "$panel")"
    local top=$((ph - 562))                       # Ardour's toolbar above the panel
    check $([ "$pw" = 765 ] && [ "$top" -ge 0 ] && [ "$top" -lt 100 ]; echo $?) "Ardour: the $format panel opens at 765 x 562 under a toolbar of $top"
    import -window "$panel" "$out/ardour-$format-open.png"
    save_preset_by_keyboard "$panel" "$top" "Ardour $format"
    check $([ -f "$presets/Ardour $format.T318Preset" ]; echo $?) "Ardour: a preset name typed in the $format panel and saved (Ardour $format)"
    check $(plugin_has_keyboard "$panel"; [ $? -ne 0 ]; echo $?) "Ardour: the keyboard goes back to Ardour after the name"
    arrow_check "Ardour $format" "$panel" "$top" "$out/ardour-$format-browser-up.png"
    frame_check "Ardour $format" "$panel" 1165 $((712 + top)) "$out/ardour-$format-frame-1165x$((712 + top)).png" "$top"
    frame_check "Ardour $format" "$panel" 1300 $((1000 + top)) "$out/ardour-$format-frame-1300x$((1000 + top)).png" "$top"

    xdotool windowmove "$panel" 700 300
    xdotool windowactivate --sync "$main" 2> /dev/null || true
    xdotool key --window "$main" ctrl+s
    sleep 2
    title_clean "$main"
    check $? "Ardour: $format session clean after a save ($(xdotool getwindowname "$main"))"
    xdotool windowactivate --sync "$main" 2> /dev/null || true
    xdotool key space
    sleep 4
    import -window root "$out/ardour-$format-playing.png"
    local playing_title
    playing_title=$(xdotool getwindowname "$main")
    xdotool key space
    sleep 3
    title_clean "$main" && ! echo "$playing_title" | grep -q '^\*'
    check $? "Ardour: $format session clean through playback and a pause ($(xdotool getwindowname "$main"))"
    kill "$ardour_pid" 2> /dev/null || true
    wait "$ardour_pid" 2> /dev/null || true
}

for format in LV2 VST3; do
    id=$uri
    [ "$format" = VST3 ] && id=$vst3_id
    result=$(T318_BACKEND=JACK T318_FORMAT=$format T318_PLUGIN_ID=$id T318_SESSION_DIR="$work/session-$format" \
        T318_SECONDS=4 timeout 300 ardour7-lua "$here/ardour-session.lua" 2>&1 || true)
    echo "$result" | grep -E "^(ok|FAIL) " | sed 's/^\(ok  \|FAIL\) /&Ardour: /'
    failures=$((failures + $(echo "$result" | grep -c "^FAIL" || true)))
    if ! echo "$result" | grep -q "^ALL PASSED"; then
        echo "FAIL Ardour: $format session did not finish; ardour7-lua's last words:"
        echo "$result" | grep -vE "^(ok|FAIL) " | tail -6 | sed 's/^/       /'
        failures=$((failures + 1))
    fi
    ardour_gui "$format"
done

echo "== jalv.gtk3 restores the state Ardour saved"
state_dir=$(dirname "$(find "$work/session-LV2/plugins" -name state.ttl | sort | tail -1)")
timeout 20 stdbuf -oL jalv.gtk3 -d -n t318-daws-state -l "$state_dir" "$uri" > "$work/jalv-state.log" 2>&1 &
state_pid=$!
pids+=($state_pid)
wait_for 15 grep -q "cv_t318_ratio_s" "$work/jalv-state.log"
sleep 2
ratio=$(python3 -c '
import re, sys
values = re.findall(r"patch:property <[^>]*:cv_t318_ratio_s> ;\s*patch:value \"?([-\d.]+)", open(sys.argv[1]).read())
print(values[-1] if values else "none")' "$work/jalv-state.log")
check $([ "$ratio" = 3 ] || [ "$ratio" = 3.0 ]; echo $?) "jalv: Ardour's saved Ratio 3:1 restored ($ratio)"
kill "$state_pid" 2> /dev/null || true

# Qtractor's audio/MIDI engine does not start without the ALSA sequencer; what Qtractor reads of the
# plug-in (the parameters' value types, the latency port before the first run) is checked through a bare
# LV2 host in make test (Lv2ValueReport).
echo "== Qtractor"
if [ ! -e /dev/snd/seq ]; then
    echo "skip Qtractor: its engine needs the ALSA sequencer (/dev/snd/seq), which this machine lacks"
else
    echo "skip Qtractor: not driven here; its inputs are checked by Lv2ValueReport"
fi

echo "   screenshots in $out"
if [ "$failures" -ne 0 ]; then
    echo "test-daws: $failures FAILED"
    exit 1
fi
echo "test-daws: all passed"
