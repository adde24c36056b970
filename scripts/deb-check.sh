#!/usr/bin/env bash
# The Debian package as a user meets it: installed with dpkg -i, its LV2 found by lv2ls and its VST3 by
# JUCE's VST3 scan of /usr/lib/vst3 (both also loaded and run through JUCE's hosting), its programs run,
# then removed with dpkg -r, installed again and purged with dpkg --purge, each leaving none of its
# files. Needs root (dpkg) and the host tests' build.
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
    if [ -n "$installed" ]; then
        dpkg --purge "$package" > /dev/null 2>&1
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Every path of the package that is gone after a removal: shared folders (/usr/bin, /usr/lib/lv2, ...)
# stay while other packages use them, the package's own go.
check_nothing_left()
{
    local left=0 path
    while IFS= read -r path; do
        if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *"T318 Sable Arc"* || "$path" == *"$package"* ]]; }; then
            echo "deb-check: left behind: $path" >&2
            left=$((left + 1))
        fi
    done < "$work/files"
    local status
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null || true)
    if [ -n "$status" ] && [ "$status" != not-installed ]; then
        echo "deb-check: dpkg still has $package as $status" >&2
        left=$((left + 1))
    fi
    [ "$left" -eq 0 ] || exit 1
    echo "   none of the package's $(grep -c . "$work/files") paths is left; dpkg: ${status:-no longer known}"
    if LV2_PATH=/usr/lib/lv2 lv2ls | grep -qxF "$uri"; then
        echo "deb-check: lv2ls still lists $uri" >&2
        exit 1
    fi
}

echo "== dpkg -i $deb"
dpkg -i "$deb"
installed=yes
dpkg-query -L "$package" > "$work/files"
echo "   $(grep -c . "$work/files") paths; the plug-ins and programs:"
grep -E '\.(vst3|lv2)$|/usr/bin/' "$work/files" | sed 's/^/   /'

echo "== lv2ls (LV2_PATH=/usr/lib/lv2)"
LV2_PATH=/usr/lib/lv2 lv2ls | tee "$work/lv2ls"
grep -qxF "$uri" "$work/lv2ls" || { echo "deb-check: lv2ls does not list $uri" >&2; exit 1; }
LV2_PATH=/usr/lib/lv2 lv2info "$uri" | awk '/^[ \t]*(Name|Class|Author|Bundle):/ && n < 4 { sub (/^[ \t]*/, "   "); print; n++ }'

echo "== JUCE's VST3 scan of /usr/lib/vst3 and LV2 search of /usr/lib/lv2"
# (lilv warns of every bundle JUCE's LV2 hosting loads twice, its default paths and then the folder: left out)
T318_INSTALLED_VST3=/usr/lib/vst3 T318_INSTALLED_LV2=/usr/lib/lv2 DISPLAY=:65535 \
    "$host_tests" --gtest_filter='InstalledPlugins.*' --gtest_brief=1 2> >(grep -v 'warning: Reloading plugin' >&2)

echo "== the programs"
while IFS= read -r path; do
    if [ -f "$path" ] && head -c 4 "$path" | grep -q '^.ELF' && ldd "$path" | grep -q 'not found'; then
        echo "deb-check: $path lacks libraries:" >&2
        ldd "$path" | grep 'not found' >&2
        exit 1
    fi
done < "$work/files"
echo "   every binary finds its libraries (ldd)"
t318-render --help | head -1
(cd "$work" && HOME="$work" t318-render demo demo.wav --seconds 1 --no-progress | sed -n '1,3p')
man -w t318-render t318-sable-arc
grep -E '^(Exec|Icon)=' /usr/share/applications/t318-sable-arc.desktop
ls /usr/share/icons/hicolor/256x256/apps/t318-sable-arc.png

echo "== dpkg -r $package"
dpkg -r "$package"
installed=""
check_nothing_left

echo "== dpkg -i again, then dpkg --purge $package"
dpkg -i "$deb" > /dev/null
installed=yes
dpkg --purge "$package"
installed=""
check_nothing_left
echo "deb-check: all passed"
