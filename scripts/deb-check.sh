#!/usr/bin/env bash
# The Debian package as a user meets it: installed with dpkg -i, its LV2 found by lv2ls and its VST3 by
# JUCE's VST3 scan of /usr/lib/vst3 (both also loaded and run through JUCE's hosting), its programs run,
# then removed and purged, leaving none of its files. Needs root (dpkg) and the host tests' build.
#   scripts/deb-check.sh DEB [BUILD_DIR]     BUILD_DIR holds t318_host_tests (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:?the .deb to check}
build=${2:-build}
package=t318-sable-arc
uri="$(sed -n 's/^T318_COMPANY_WEBSITE:STRING=//p' "$build/CMakeCache.txt" 2> /dev/null)/plugins/t318-sable-arc"
host_tests="$build/tests/t318_host_tests_artefacts/Release/t318_host_tests"

[ "$(id -u)" -eq 0 ] || { echo "deb-check: dpkg -i needs root" >&2; exit 2; }
[[ "$uri" == http* ]] || { echo "deb-check: no T318_COMPANY_WEBSITE in $build/CMakeCache.txt" >&2; exit 2; }
[ -x "$host_tests" ] || { echo "deb-check: $host_tests is missing (build t318_host_tests)" >&2; exit 2; }
if dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q 'install ok installed'; then
    echo "deb-check: $package is installed already: dpkg -r it first, so that the check starts clean" >&2
    exit 2
fi

work=$(mktemp -d /tmp/t318-deb-check-XXXXXX)
installed=""
cleanup()
{
    [ -n "$installed" ] && dpkg --purge "$package" > /dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

echo "== dpkg -i $deb"
dpkg -i "$deb"
installed=yes
dpkg-query -L "$package" > "$work/files"
echo "   $(grep -c . "$work/files") paths; the plug-ins and programs:"
grep -E '\.(vst3|lv2)$|/usr/bin/' "$work/files" | sed 's/^/   /'

echo "== lv2ls (LV2_PATH=/usr/lib/lv2)"
LV2_PATH=/usr/lib/lv2 lv2ls | tee "$work/lv2ls"
grep -qxF "$uri" "$work/lv2ls" || { echo "deb-check: lv2ls does not list $uri" >&2; exit 1; }
LV2_PATH=/usr/lib/lv2 lv2info "$uri" | grep -E '^\s*(Name|Class|Author|Bundle):' | sed 's/^\s*/   /'

echo "== JUCE's VST3 scan of /usr/lib/vst3 and LV2 search of /usr/lib/lv2"
T318_INSTALLED_VST3=/usr/lib/vst3 T318_INSTALLED_LV2=/usr/lib/lv2 DISPLAY=:65535 \
    "$host_tests" --gtest_filter='InstalledPlugins.*' --gtest_brief=1

echo "== the programs"
t318-render --help | head -1
(cd "$work" && HOME="$work" t318-render demo demo.wav --seconds 1 --no-progress | sed -n '1,3p')
man -w t318-render t318-sable-arc
grep -E '^(Exec|Icon)=' /usr/share/applications/t318-sable-arc.desktop
ls /usr/share/icons/hicolor/256x256/apps/t318-sable-arc.png

echo "== dpkg -r $package"
dpkg -r "$package"
echo "== dpkg --purge $package"
dpkg --purge "$package"
installed=""

left=0
while IFS= read -r path; do
    # Shared folders (/usr/bin, /usr/lib/lv2, ...) stay while other packages use them; the package's own go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *"T318 Sable Arc"* || "$path" == *"$package"* ]]; }; then
        echo "deb-check: left behind: $path" >&2
        left=$((left + 1))
    fi
done < "$work/files"
if dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q 'installed'; then
    echo "deb-check: dpkg still knows $package" >&2
    left=$((left + 1))
fi
[ "$left" -eq 0 ] || exit 1
echo "   none of the package's $(grep -c . "$work/files") paths is left, and dpkg no longer knows it"
LV2_PATH=/usr/lib/lv2 lv2ls | grep -qxF "$uri" && { echo "deb-check: lv2ls still lists $uri" >&2; exit 1; }
echo "deb-check: all passed"
