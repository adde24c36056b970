#!/usr/bin/env bash
# Installs or uninstalls the built plug-ins, the Standalone app, the renderer, the desktop entry,
# the icon and the man pages.
#   scripts/install.sh install|uninstall BUILD_DIR [PREFIX] [DESTDIR]
# Without PREFIX: per user (~/.vst3, ~/.lv2, ~/.local/...). With PREFIX (e.g. /usr/local):
# system-wide under DESTDIR/PREFIX (lib/vst3, lib/lv2, bin, share/...).
set -euo pipefail

action=${1:?install or uninstall}
build=${2:?build folder}
prefix=${3:-}
destdir=${4:-}
product="T318 Sable Arc"
artefacts="$build/T318_artefacts/Release"

if [ -z "$prefix" ]; then
    vst3_dir="$HOME/.vst3"
    lv2_dir="$HOME/.lv2"
    data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
    bin_dir="$HOME/.local/bin"
    share_dir="$data_home"
    root=""
else
    case "$prefix" in
        /*) ;;
        *) echo "install: PREFIX must be an absolute path, got '$prefix'" >&2; exit 1 ;;
    esac
    root="$destdir"
    vst3_dir="$root$prefix/lib/vst3"
    lv2_dir="$root$prefix/lib/lv2"
    bin_dir="$root$prefix/bin"
    share_dir="$root$prefix/share"
fi
apps_dir="$share_dir/applications"
icon_dir="$share_dir/icons/hicolor/256x256/apps"
man_dir="$share_dir/man/man1"
# The desktop entry names the app where it runs, without DESTDIR.
exec_dir="${bin_dir#"$root"}"

installed=(
    "$vst3_dir/$product.vst3"
    "$lv2_dir/$product.lv2"
    "$bin_dir/t318-sable-arc"
    "$bin_dir/t318-render"
    "$apps_dir/t318-sable-arc.desktop"
    "$icon_dir/t318-sable-arc.png"
    "$man_dir/t318-render.1"
    "$man_dir/t318-sable-arc.1"
)

case "$action" in
install)
    for f in "$artefacts/VST3/$product.vst3" "$artefacts/LV2/$product.lv2" "$artefacts/Standalone/$product" \
             "$build/tools/render/t318-render" "$build/tools/desktop/t318-sable-arc.png"; do
        [ -e "$f" ] || { echo "install: $f is missing: build first (make build)" >&2; exit 1; }
    done
    mkdir -p "$vst3_dir" "$lv2_dir" "$bin_dir" "$apps_dir" "$icon_dir" "$man_dir"
    # Bundles are replaced whole, so no file of an older version stays behind.
    rm -rf "$vst3_dir/$product.vst3" "$lv2_dir/$product.lv2"
    cp -r "$artefacts/VST3/$product.vst3" "$vst3_dir/"
    cp -r "$artefacts/LV2/$product.lv2" "$lv2_dir/"
    install -m 755 "$artefacts/Standalone/$product" "$bin_dir/t318-sable-arc"
    install -m 755 "$build/tools/render/t318-render" "$bin_dir/t318-render"
    sed "s|@BINDIR@|$exec_dir|g" tools/desktop/t318-sable-arc.desktop.in > "$apps_dir/t318-sable-arc.desktop"
    chmod 644 "$apps_dir/t318-sable-arc.desktop"
    install -m 644 "$build/tools/desktop/t318-sable-arc.png" "$icon_dir/t318-sable-arc.png"
    install -m 644 tools/render/t318-render.1 "$man_dir/t318-render.1"
    install -m 644 tools/desktop/t318-sable-arc.1 "$man_dir/t318-sable-arc.1"
    for f in "${installed[@]}"; do echo "installed $f"; done
    ;;
uninstall)
    for f in "${installed[@]}"; do
        if [ -e "$f" ]; then
            rm -rf "$f"
            echo "removed $f"
        fi
    done
    ;;
*)
    echo "install: the action is install or uninstall, got '$action'" >&2
    exit 1
    ;;
esac
