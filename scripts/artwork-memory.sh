#!/usr/bin/env bash
# make artwork-memory: the resident memory the first editor of a process adds at 765 x 562, 1148 x 843 and
# 1530 x 1124 (on its own Xvfb server), what showing a frame for the first time costs, and the memory of an
# instance without an editor: the growth of a host's resident set over INSTANCES instances at 48 kHz, in
# the process and through JUCE's VST3 and LV2 hosting of the built plug-ins. Every figure comes from a
# fresh process in a temporary HOME. Prints the figures, asserts nothing.
#   scripts/artwork-memory.sh BUILD_DIR [INSTANCES]
set -euo pipefail
build=${1:-build}
instances=${2:-32}
root=$(cd "$(dirname "$0")/.." && pwd)
memory="$build/bench/memory/t318_memory"
hosted="$build/bench/memory/t318_hosted_instances_artefacts/Release/t318_hosted_instances"
vst3="$build/T318_artefacts/Release/VST3/T318 Sable Arc.vst3"
lv2="$build/T318_artefacts/Release/LV2/T318 Sable Arc.lv2"

home=$(mktemp -d "${TMPDIR:-/tmp}/t318-memory.XXXXXX")
trap 'rm -rf "$home"' EXIT
in_home() { env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$@"; }

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "Machine: $cpu, $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) RAM, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "The first editor of a process (in-process, on Xvfb): resident memory it adds (its heap's part in parentheses)"
printf '%-13s %22s %30s %22s\n' "window" "when it opens" "after every frame has shown" "a second editor"
for width in 765 1148 1530; do
    read -r w h opened used second heapOpened heapUsed heapSecond < <(in_home T318_XVFB_SCREEN=1920x1440x24 \
        "$root/tests/editor/run-with-xvfb.sh" "$memory" editor "$width")
    printf '%-13s %9s MiB (%6s) %17s MiB (%6s) %9s MiB (%6s)\n' "$w x $h" "$opened" "$heapOpened" "$used" "$heapUsed" "$second" "$heapSecond"
done
echo
echo "A frame shown for the first time, on the message thread (decoded, then resampled for the window's size):"
in_home DISPLAY=:65535 "$memory" frames
echo
echo "An instance without its editor: resident growth per instance over $instances instances at 48 kHz (heap growth in parentheses)"
printf '%-44s %22s %22s\n' "host" "512-sample blocks" "8192-sample blocks"
row() {   # row LABEL COMMAND...: the figures of a program that prints "resident heap" in MiB, for two block sizes
    local line=""
    for block in 512 8192; do
        local figures
        if figures=$(in_home DISPLAY=:65535 "${@:2}" "$instances" 48000 "$block" 2>/dev/null); then
            read -r resident heap <<< "$figures"
            line+=$(printf ' %13.2f MiB (%4.2f)' "$resident" "$heap")
        else
            line+=$(printf ' %22s' "failed")
        fi
    done
    printf '%-44s%s\n' "$1" "$line"
}
row "the processor in this process" "$memory" instances
row "JUCE 7.0.5's VST3 hosting of the built VST3" "$hosted" vst3 "$vst3"
row "JUCE 7.0.5's LV2 hosting of the built LV2" "$hosted" lv2 "$lv2"
