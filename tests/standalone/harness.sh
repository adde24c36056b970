# The Standalone app as a user's desktop runs it, for the scripts beside this file (sourced, bash):
# its own Xvfb and JACK server (dummy driver, 48 kHz) in a temporary HOME, music looped into the app's
# main inputs by t318-jack-loop (which also measures what the app sends back), and the window found,
# resized, clicked and typed into with xdotool and photographed with ImageMagick's import.
#
# Positions are on the editor's 765 x 562 design canvas and scaled to the editor's size on screen.
#   . "$(dirname "$0")/harness.sh"; harness_init BUILD_DIR; start_x; start_jack; start_app; start_music; ...

screen_size=2560x1600   # 200 % of the design size fits inside 90 % of it
canvas_w=765
canvas_h=562
jack_rate=48000
app_name="T318 Sable Arc"

harness_fail() { echo "FAIL: $*" >&2; exit 1; }

harness_install() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

harness_need() {   # harness_need COMMAND...
    local c
    for c in "$@"; do command -v "$c" > /dev/null || harness_fail "$c is missing (make setup installs it)"; done
}

# Installs the given packages when missing (the opt-in targets; `make setup` installs what `make test`
# needs), checks the binaries and tools and makes the temporary HOME.
harness_init() {   # harness_init BUILD_DIR [PACKAGE...]
    local build
    build=$(realpath "$1")
    shift
    [ $# -gt 0 ] && harness_install "$@"
    app="$build/T318_artefacts/Release/Standalone/$app_name"
    loop="$build/tests/t318-jack-loop"
    render="$build/tools/render/t318-render"
    local f
    for f in "$app" "$loop" "$render"; do [ -x "$f" ] || harness_fail "not built: $f"; done
    harness_need Xvfb jackd jack_lsp xdotool

    work=$(mktemp -d /tmp/t318-standalone-XXXXXX)
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
    export XDG_CACHE_HOME="$work/home/.cache"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    settings="$XDG_CONFIG_HOME/$app_name.settings"
    presets="$HOME/Documents/Corvane Audio/$app_name/Presets"
    favourites="$XDG_CONFIG_HOME/Corvane Audio/${app_name}_Presets.settings"
    trash="$XDG_DATA_HOME/Trash"
    x_pid="" jack_pid="" app_pid="" music_pid=""
    trap harness_cleanup EXIT
    trap 'exit 130' INT TERM
}

harness_cleanup() {
    local pid
    for pid in "$music_pid" "$app_pid" "$jack_pid" "$x_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "${keep_work:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
    return 0
}

# Up to N tenths of a second for a command to succeed; a command's status 2 means it never will.
wait_until() {   # wait_until TENTHS COMMAND...
    local tries=$1 status
    shift
    while true; do
        status=0
        "$@" 2> /dev/null || status=$?
        [ "$status" -eq 0 ] && return 0
        [ "$status" -eq 2 ] && return 2
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.1
    done
}

# Its own X server on the first free display from :200 up. Never :0: processes without DISPLAY (the
# hosted plug-ins of other tests running beside this one) connect there and fail when this server ends.
start_x() {
    local n
    for n in $(seq 200 299); do
        rm -f "$work/display"
        Xvfb ":$n" -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
        x_pid=$!
        wait_until 100 xvfb_ready && break
        kill "$x_pid" 2>/dev/null || true
        wait "$x_pid" 2>/dev/null || true
        x_pid=""
    done
    [ -n "$x_pid" ] || harness_fail "no Xvfb could start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# Ready once it names its display; gone at once when the display is taken.
xvfb_ready() {
    kill -0 "$x_pid" 2>/dev/null || return 2
    test -s "$work/display"
}

start_jack() {
    export JACK_DEFAULT_SERVER="t318-standalone-$$" JACK_NO_START_SERVER=1
    jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r "$jack_rate" -p 512 > "$work/jackd.log" 2>&1 &
    jack_pid=$!
    wait_until 100 jack_lsp > /dev/null || harness_fail "jackd did not start: $(tail -5 "$work/jackd.log")"
}

# The app's first start: JACK, and the input not muted (JUCE's Standalone mutes it until the user
# unticks "Mute audio input" in its audio settings, which is what this writes).
seed_app_settings() {
    [ -f "$settings" ] && return 0
    cat > "$settings" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF
}

# Starts the app and waits for its window and its JACK ports; sets app_pid and window.
start_app() {
    seed_app_settings
    "$app" >> "$work/app.log" 2>&1 &
    app_pid=$!
    wait_until 150 find_window || harness_fail "no window of the app: $(tail -5 "$work/app.log")"
    wait_until 100 port_exists "$app_name:out_2" || harness_fail "the app has no JACK ports: $(tail -5 "$work/app.log")"
    measure_frame
}

find_window() {
    window=$(xdotool search --onlyvisible --name "^$app_name\$" 2> /dev/null | head -1)
    [ -n "$window" ]
}

port_exists() { jack_lsp 2> /dev/null | grep -qxF "$1"; }

# The window frame around the editor (JUCE's own title bar and border), measured once at the design size
# of a fresh start: frame_side on the left, right and bottom, frame_top above the editor.
measure_frame() {
    [ -n "${frame_top:-}" ] && return 0
    window_geometry
    frame_side=$(((WIDTH - canvas_w) / 2))
    frame_top=$((HEIGHT - canvas_h - frame_side))
    [ "$frame_side" -ge 0 ] && [ "$frame_top" -gt 0 ] || harness_fail "unexpected first window size ${WIDTH}x$HEIGHT"
}

window_geometry() {   # sets X Y WIDTH HEIGHT of the window
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

editor_geometry() {   # sets EX EY (screen position) and EW EH of the editor
    window_geometry
    EX=$((X + frame_side))
    EY=$((Y + frame_top))
    EW=$((WIDTH - 2 * frame_side))
    EH=$((HEIGHT - frame_top - frame_side))
}

resize_editor() {   # resize_editor W H, then waits until the editor has that size and its panel holds still
    xdotool windowmove "$window" 0 0   # all of it on the screen at every size
    xdotool windowsize "$window" $(($1 + 2 * frame_side)) $(($2 + frame_top + frame_side))
    editor_has_size() { editor_geometry; [ "$EW" -eq "$1" ] && [ "$EH" -eq "$2" ]; }
    wait_until 100 editor_has_size "$1" "$2" || harness_fail "asked for an editor of $1 x $2, got $EW x $EH"
    wait_still 10 120 230 420 || harness_fail "the panel at $1 x $2 never held still"   # left of the meters
}

canvas_to_screen() {   # canvas_to_screen CX CY -> sets SX SY
    editor_geometry
    read -r SX SY < <(awk -v cx="$1" -v cy="$2" -v ex="$EX" -v ey="$EY" -v ew="$EW" -v eh="$EH" -v w="$canvas_w" -v h="$canvas_h" \
        'BEGIN { printf "%d %d\n", ex + cx * ew / w, ey + cy * eh / h }')
}

# XTEST events reach the app in order, so a click needs no wait for the move before it (and --sync
# would wait for ever on a move to where the pointer already is).
point_at() {   # point_at CX CY
    canvas_to_screen "$1" "$2"
    xdotool mousemove "$SX" "$SY"
}

click_at() {   # click_at CX CY: a left click at a point of the canvas
    point_at "$1" "$2"
    xdotool click 1
}

# What the scripts wait for after a click or a key: a part of the canvas (CX CY CW CH) that changes, or
# holds still. The meters move with the music, so a part waited on leaves them out. A change on the screen
# means the app has handled the event: it repaints after its handler has run.
grab_canvas() {   # grab_canvas FILE CX CY CW CH
    canvas_to_screen "$2" "$3"
    local w h
    w=$(awk -v c="$4" -v ew="$EW" -v cw="$canvas_w" 'BEGIN { printf "%d", c * ew / cw }')
    h=$(awk -v c="$5" -v eh="$EH" -v ch="$canvas_h" 'BEGIN { printf "%d", c * eh / ch }')
    import -window root -crop "${w}x${h}+$SX+$SY" +repage "$1"
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
region_changed() { grab_canvas "$work/region-now.png" "$@" && ! same_image "$work/region-before.png" "$work/region-now.png"; }
region_still() {   # the part as it was at the last call, a poll ago
    grab_canvas "$work/region-now.png" "$@" || return 1
    if [ -f "$work/region-last.png" ] && same_image "$work/region-last.png" "$work/region-now.png"; then return 0; fi
    mv "$work/region-now.png" "$work/region-last.png"
    return 1
}
wait_still() {   # wait_still CX CY CW CH: up to 10 s for that part of the canvas to hold still
    rm -f "$work/region-last.png"
    wait_until 100 region_still "$@"
}
# expect_change CX CY CW CH COMMAND...: runs the command (a click, a key) and waits up to 10 s for the part
# to change.
expect_change() {
    local region=("$1" "$2" "$3" "$4")
    shift 4
    grab_canvas "$work/region-before.png" "${region[@]}"
    "$@"
    wait_until 100 region_changed "${region[@]}" || harness_fail "no change at ${region[*]} after: $*"
}

drag_vertically() {   # drag_vertically CX CY PIXELS: press, move up (negative: down) in steps, release
    point_at "$1" "$2"
    xdotool mousedown 1
    local step
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove "$SX" $((SY - $3 * step / 10))
    done
    xdotool mouseup 1
}

type_text() { xdotool type --delay 40 "$1"; }
press_key() { xdotool key "$@"; }

wait_for_path() { wait_until 100 test -e "$1" || harness_fail "never appeared: $1"; }
wait_gone() { wait_until 100 test ! -e "$1" || harness_fail "never went: $1"; }

# The newest visible window other than the app's (a menu or a message box), as popup=ID or empty.
find_popup() {
    popup=$(xdotool search --onlyvisible --maxdepth 1 --name '.' 2> /dev/null | grep -vx "$window" | tail -1)
    [ -n "$popup" ]
}

# A PNG of the editor, or with "window" of the whole window with its title bar, or with "popup" of the
# editor and the newest other window together.
shoot() {   # shoot FILE [window|popup]
    editor_geometry
    local x=$EX y=$EY w=$EW h=$EH
    if [ "${2:-}" = window ]; then
        x=$X y=$Y w=$WIDTH h=$HEIGHT
    elif [ "${2:-}" = popup ] && find_popup; then
        local px py pw ph
        eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/P/')"
        px=$PX py=$PY pw=$PWIDTH ph=$PHEIGHT
        local right=$((x + w > px + pw ? x + w : px + pw)) bottom=$((y + h > py + ph ? y + h : py + ph))
        x=$((x < px ? x : px)) y=$((y < py ? y : py))
        w=$((right - x)) h=$((bottom - y))
    fi
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
    echo "wrote $1 (${w}x$h)"
}

# Music: the renderer's demo signal (bypassed, so dry) looped into the app's main inputs.
start_music() {
    if [ ! -f "$work/music.wav" ]; then
        "$render" demo "$work/music.wav" --rate "$jack_rate" --seconds 8 --set Bypass=ON --bits 32 --no-progress > /dev/null \
            || harness_fail "the renderer could not write the music"
    fi
    rm -f "$work/loop.report"
    "$loop" "$work/music.wav" --to "$app_name:in_1" "$app_name:in_2" --from "$app_name:out_1" "$app_name:out_2" \
        --report "$work/loop.report" >> "$work/loop.log" 2>&1 &
    music_pid=$!
}

stop_music() {
    if [ -n "$music_pid" ]; then
        kill "$music_pid" 2>/dev/null || true
        wait "$music_pid" 2>/dev/null || true
    fi
    music_pid=""
}

report_value() { sed -n "s/^$1 //p" "$work/loop.report" 2>/dev/null; }

# Waits until the app sends the music back: a report with all four ports connected, then a whole second
# after it (the next report, so none of it is from an earlier run of the app) with a peak above -40 dBFS.
# Sets returned_peak.
all_connected() {
    [ "$(report_value connected)" = 4 ] || return 1
    connected_report=$(report_value report)
}

music_returns() {
    [ "$(report_value connected)" = 4 ] && [ "$(report_value report)" -gt "$connected_report" ] || return 1
    returned_peak=$(report_value peak_db)
    awk -v p="$returned_peak" 'BEGIN { exit !(p > -40) }'
}

wait_for_music() {
    wait_until 100 all_connected && wait_until 100 music_returns \
        || harness_fail "no music comes back from the app (last report: $(tr '\n' ' ' < "$work/loop.report" 2>/dev/null))"
}

# Quits the app by its window's close button (JUCE's title bar: the rightmost button, 1.2 title bars
# wide) or by a signal; waits for it to end and sets app_status to its exit status.
quit_app() {   # quit_app close|TERM|INT
    if [ "$1" = close ]; then
        window_geometry
        local title=$((frame_top - frame_side))
        xdotool mousemove $((X + WIDTH - frame_side - title * 6 / 10)) $((Y + frame_side + title / 2)) click 1
    else
        kill -"$1" "$app_pid"
    fi
    local tries=100
    while kill -0 "$app_pid" 2>/dev/null && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -KILL "$app_pid"
        wait "$app_pid" 2>/dev/null || true
        app_status="still running after 10 s"
    else
        app_status=0
        wait "$app_pid" || app_status=$?
    fi
    app_pid=""
}

# Percent of one core a process (or one of its threads: PID/task/TID) used over the given seconds.
cpu_percent() {   # cpu_percent SECONDS PID...; prints one figure per PID
    local seconds=$1
    shift
    local ticks
    ticks=$(getconf CLK_TCK)
    local before=() pid
    for pid in "$@"; do before+=("$(proc_ticks "$pid")"); done
    sleep "$seconds"
    local i=0
    for pid in "$@"; do
        awk -v a="${before[$i]}" -v b="$(proc_ticks "$pid")" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f\n", 100 * (b - a) / t / s }'
        i=$((i + 1))
    done
}

proc_ticks() {   # utime + stime from /proc/PID/stat (fields after the command name in parentheses)
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
