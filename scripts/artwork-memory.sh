#!/usr/bin/env bash
# make artwork-memory: the resident memory the first editor of a process adds at 765 x 562, 1148 x 843 and
# 1530 x 1124 (on its own Xvfb server), and the memory of an instance without an editor: the growth of a
# host's resident set over INSTANCES instances at 48 kHz with 512-sample blocks, in the process and through
# JUCE's VST3 and LV2 hosting of the built plug-ins. Every figure comes from a fresh process in a
# temporary HOME. Prints the figures, asserts nothing.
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
echo "The first editor of a process (in-process, on Xvfb): resident memory it adds"
printf '%-13s %14s %26s %16s\n' "window" "when it opens" "after every frame shown" "second editor"
for width in 765 1148 1530; do
    read -r w h opened used second < <(in_home T318_XVFB_SCREEN=1920x1440x24 "$root/tests/editor/run-with-xvfb.sh" "$memory" editor "$width")
    printf '%-13s %10s MiB %22s MiB %12s MiB\n' "$w x $h" "$opened" "$used" "$second"
done
echo
echo "An instance without its editor: resident growth per instance over $instances instances, 48 kHz, 512-sample blocks"
printf '%-44s %12s %12s\n' "host" "resident" "heap"
row() {   # row LABEL COMMAND...: one line from a program that prints "resident heap" in MiB
    local figures
    if figures=$(in_home DISPLAY=:65535 "${@:2}" 2>/dev/null); then
        read -r resident heap <<< "$figures"
        printf '%-44s %8.2f MiB %8.2f MiB\n' "$1" "$resident" "$heap"
    else
        printf '%-44s %12s\n' "$1" "failed"
    fi
}
row "the processor in this process" "$memory" instances "$instances"
row "JUCE 7.0.5's VST3 hosting of the built VST3" "$hosted" vst3 "$vst3" "$instances"
row "JUCE 7.0.5's LV2 hosting of the built LV2" "$hosted" lv2 "$lv2" "$instances"
