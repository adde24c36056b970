# Sourced by the real-host runs: a private HOME in $work that holds the built bundles (all the hosts
# write, settings, caches, sessions and the plug-in's presets, stays in there), and `check`, which
# prints one line per check and counts the failures.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/.lv2" "$HOME/.vst3" "$work/export"
cp -r "$artefacts/LV2/$product.lv2" "$HOME/.lv2/"
cp -r "$artefacts/VST3/$product.vst3" "$HOME/.vst3/"
export LV2_PATH="$HOME/.lv2"

failures=0
check() {   # check CONDITION-EXIT-CODE TEXT
    if [ "$1" -eq 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=$((failures + 1)); fi
}
