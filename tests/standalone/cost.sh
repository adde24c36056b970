#!/usr/bin/env bash
# What the Standalone costs with its editor on screen: CPU of the app (its message thread, which paints,
# JUCE's timer thread, and the rest, mostly JACK's audio thread), of the X server and of the music player over SECONDS (20)
# from /proc/PID/stat, idle (JACK running, no music) and with music, at 765 x 562 and 1148 x 843; and the
# app's resident memory in each case. Prints the figures, asserts nothing. Installs what it needs first.
#   tests/standalone/cost.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness.sh"

harness_init "${1:-build}" xvfb jackd2 xdotool
seconds=${2:-20}

start_x
start_jack
start_app
xdotool mousemove 1 1   # no hover: the help bar and the buttons at rest

# The message thread (which paints) is the process's first thread, JUCE's timer thread wakes it for every
# timer, and the rest is mostly JACK's audio thread running the plug-in.
measure() {   # measure WHAT: one line of figures
    local timer="" tid
    for tid in $(ls "/proc/$app_pid/task"); do
        [ "$(cat "/proc/$app_pid/task/$tid/comm")" = "JUCE Timer" ] && timer="$app_pid/task/$tid"
    done
    local pids=("$app_pid" "$app_pid/task/$app_pid" "${timer:-$app_pid/task/$app_pid}" "$x_pid")
    [ -n "$music_pid" ] && pids+=("$music_pid")
    local figures
    mapfile -t figures < <(cpu_percent "$seconds" "${pids[@]}")
    [ -n "$timer" ] || figures[2]=0
    local rest
    rest=$(awk -v all="${figures[0]}" -v main="${figures[1]}" -v timer="${figures[2]}" 'BEGIN { printf "%.2f", all - main - timer }')
    printf '%-15s app %5.2f %% of a core (message thread %5.2f, timer thread %5.2f, audio and other threads %5.2f), Xvfb %5.2f %%%s; app resident %d MiB\n' \
        "$1" "${figures[0]}" "${figures[1]}" "${figures[2]}" "$rest" "${figures[3]}" "${figures[4]:+, player ${figures[4]} %}" \
        $(($(resident_kib "$app_pid") / 1024))
}

for size in 765x562 1148x843; do
    resize_editor "${size%x*}" "${size#*x}"   # and its panel holds still
    measure "$size idle"
    start_music
    wait_for_music
    measure "$size music"
    stop_music
done
quit_app close
