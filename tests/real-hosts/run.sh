#!/usr/bin/env bash
# make test-hosts: the built LV2 and VST3 in real Linux hosts, Ardour 7 (its headless Lua session
# tool) and jalv (on JACK's dummy driver). Installs them first. Not part of `make test`.
#   tests/real-hosts/run.sh BUILD_DIR
set -euo pipefail

build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
product="T318 Sable Arc"
uri="https://corvane-audio.example/plugins/t318-sable-arc"
seconds=6

packages=(ardour jalv jackd2 lilv-utils python3 xvfb xauth)
"$here/install-packages.sh" test-hosts "${packages[@]}"

cmake --build "$build" --target T318_LV2 T318_VST3 t318_render
artefacts="$build/T318_artefacts/Release"
render="$build/tools/render/t318-render"

# Everything the hosts write (settings, caches, sessions, the plug-in's presets) stays in here.
work=$(mktemp -d /tmp/t318-hosts-XXXXXX)
jack_pid=""
cleanup() {
    if [ -n "$jack_pid" ]; then kill "$jack_pid" 2>/dev/null || true; wait "$jack_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
. "$here/host-home.sh"

# Defaults as the plug-in states them (t318-render --list: columns two spaces apart, the default fourth).
declare -A defaults
while read -r id value; do defaults[$id]=$value; done < <("$render" --list | python3 -c '
import re, sys
for line in sys.stdin.read().splitlines()[1:]:
    columns = re.split(r"\s{2,}", line)
    print(columns[0], columns[3].split()[0])')

echo "== lv2info"
info=$(lv2info "$uri")
sidechain=$(echo "$info" | grep -c "isSideChain" || true)
check $([ "$sidechain" -eq 2 ]; echo $?) "lv2info: two ports flagged lv2:isSideChain ($sidechain)"

# JUCE inside the plug-ins opens an X display (":0.0" when DISPLAY is unset): each host gets its own Xvfb.
echo "== Ardour 7"
# Ardour takes a VST3 from its scanner's cache only when the cache is newer than the module.
find "$HOME/.vst3" -exec touch -d "1 minute ago" {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/$product.vst3" > "$work/vst3-scan.log" 2>&1 || true
vst3_id=$(cat "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null | sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' | head -1)
check $([ -n "$vst3_id" ]; echo $?) "Ardour's VST3 scanner: class ${vst3_id:-not found}"
for format in LV2 VST3; do
    id=$uri
    [ "$format" = VST3 ] && id=$vst3_id
    out=$(T318_FORMAT=$format T318_PLUGIN_ID=$id T318_SESSION_DIR="$work/session-$format" T318_EXPORT_DIR="$work/export" \
          T318_SECONDS=$seconds timeout 300 xvfb-run -a ardour7-lua "$here/ardour-session.lua" 2>&1 || true)
    echo "$out" | grep -E "^(ok|FAIL|     )" || true
    if ! echo "$out" | grep -q "^ALL PASSED"; then
        echo "     ardour7-lua's last words:"; echo "$out" | grep -vE "^(ok|FAIL|     )" | tail -8 | sed 's/^/       /'
    fi
    check $(echo "$out" | grep -q "^ALL PASSED"; echo $?) "Ardour: $format session checks"
done

# jalv's console shows no patch parameters at all, so its GTK front end runs under Xvfb with the
# plug-in's own UI and dumps what the plug-in tells its UI: the values as jalv sees them.
jalv_values() {   # jalv_values [STATE_DIR] -> "id value" lines, the last value of each parameter
    local state=()
    [ -n "${1:-}" ] && state=(-l "$1")
    # Line-buffered: the dump must survive the timeout that ends jalv.
    timeout 15 xvfb-run -a stdbuf -oL jalv.gtk3 -d -x -n t318-jalv "${state[@]}" "$uri" > "$work/jalv.log" 2>&1 || true
    python3 - "$work/jalv.log" <<'PY'
import re, sys
values = {}
# Floats and integers come quoted with their type, the switches as Turtle's booleans.
for m in re.finditer(r'patch:property <[^>]*:(cv_t318_\w+)> ;\s*patch:value (?:"([^"]+)"|(true|false))', open(sys.argv[1]).read()):
    values[m.group(1)] = m.group(2) if m.group(2) is not None else ("1" if m.group(3) == "true" else "0")
for k, v in values.items():
    print(k, v)
PY
}

jalv_check() {   # jalv_check WHAT [STATE_DIR] with "id expected" pairs in $expected
    local seen=0 right=0
    while read -r id value; do
        seen=$((seen + 1))
        want=${expected[$id]:-nan}
        if python3 -c "import sys; sys.exit(0 if abs(float('$value') - float('$want')) < 1e-4 else 1)"; then
            right=$((right + 1))
        else
            echo "     jalv: $id = $value, expected $want"
        fi
    done < <(jalv_values "${2:-}")
    check $([ "$seen" -eq 23 ] && [ "$right" -eq 23 ]; echo $?) "jalv: $1 ($right of $seen parameters)"
}

echo "== jalv on JACK's dummy driver"
export JACK_DEFAULT_SERVER="t318-hosts-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 2
declare -A expected
for id in "${!defaults[@]}"; do expected[$id]=${defaults[$id]}; done
jalv_check "every parameter at its default on load"
# jalv hands the plug-in's reported latency to JACK as its ports' latency.
sleep 8 | timeout 10 jalv -x -n t318-jalv-console "$uri" > /dev/null 2>&1 &
jalv_pid=$!
sleep 4
ports=$(jack_lsp -l t318-jalv-console 2>/dev/null || true)
wait "$jalv_pid" || true
latency=$(echo "$ports" | sed -n '/audio_out_1/,/capture/s/.*playback latency = \[ \([0-9]*\) .*/\1/p' | head -1)
check $([ "${latency:-0}" = "65" ]; echo $?) "jalv: latency 65 on its JACK ports (${latency:-none})"

# The plug-in state Ardour saved with its session, loaded into jalv: the values set in Ardour.
state_dir=$(dirname "$(find "$work/session-LV2/plugins" -name state.ttl | sort | tail -1)")
expected[cv_t318_ratio_s]=3; expected[cv_t318_vth_s]=-10; expected[cv_t318_trimout_s]=-6
expected[cv_t318_stckdrv_s]=1; expected[cv_t318_rls_s]=200
jalv_check "the values set in Ardour, from its saved session state" "$state_dir"
kill "$jack_pid" 2>/dev/null || true; wait "$jack_pid" 2>/dev/null || true; jack_pid=""

echo "== the exports against t318-render"
"$render" sine "$work/reference.wav" --seconds $seconds --block 1024 --bits 32 --no-progress \
    --set "Ratio=3:1" --set "Vth=-10" --set "Trim Out=-6 dB" --set "Stock&Drive=Drive" --set "Release=200" > /dev/null
for format in lv2 vst3; do
    result=$(python3 "$here/rms.py" "$work/reference.wav" "$work/export/t318-$format.wav" 2>&1 || true)
    echo "     $result"
    check $(echo "$result" | grep -q "^same" ; echo $?) "Ardour's $format export compresses the sine as t318-render does"
done

if [ "$failures" -ne 0 ]; then
    echo "test-hosts: $failures FAILED"
    exit 1
fi
echo "test-hosts: all passed"
