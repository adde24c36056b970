#!/usr/bin/env bash
# Builds the Debian package with dpkg-deb from a staged /usr tree and checks it with lintian, which must
# report no error and no warning. The binaries come from a build folder of their own, compiled with
# Debian's build flags (hardening on), then stripped as Debian packages ship them.
#   scripts/make-deb.sh [BUILD_DIR] [OUT_DIR]     defaults build-deb and out/deb
# Needs the packaging tools: scripts/setup.sh deb (make deb runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-deb}
out=${2:-out/deb}
jobs=${JOBS:-3}
package=t318-sable-arc
version=$(sed -n 's/^project (T318 VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="$out/${package}_${version}_${arch}.deb"
[ -n "$version" ] || { echo "make-deb: no version in CMakeLists.txt" >&2; exit 1; }

# Debian's flags for a package: stack protector, fortified functions, read-only relocations bound at
# load, position-independent executables. Without -g: the package ships stripped binaries.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
eval "$(dpkg-buildflags --export=sh)"
# Reproducible: the compiler's __DATE__ (JUCE's compilation date) and the archive's file times are the
# changelog's date.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l packaging/deb/changelog -STimestamp)}
export SOURCE_DATE_EPOCH
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT318_BUILD_TESTS=OFF -DT318_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs" --target T318_VST3 T318_LV2 T318_Standalone t318_render t318_desktop_icon

work=$(mktemp -d /tmp/t318-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
./scripts/install.sh install "$build" /usr "$stage" > /dev/null

doc="$stage/usr/share/doc/$package"
install -d "$doc"
install -m 644 packaging/deb/copyright "$doc/copyright"
gzip -9n < packaging/deb/changelog > "$doc/changelog.gz"
gzip -9n "$stage/usr/share/man/man1/"*.1

# Stripped as dh_strip strips: everything but what the dynamic linker needs.
mapfile -t elves < <(find "$stage" -type f -exec sh -c 'head -c 4 "$1" | grep -q "^.ELF"' _ {} \; -print | sort)
for f in "${elves[@]}"; do
    case "$f" in
        *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
        *) strip --remove-section=.comment --remove-section=.note "$f" ;;
    esac
done

# Owner-only write everywhere; only the programs are executable (a plug-in is loaded, not run).
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/usr/bin/"*

# Dependencies: the libraries the binaries link, as dpkg-shlibdeps finds their packages, and the X11
# libraries JUCE opens at run time for its windows (libX11, libXext, libXcursor, libXinerama, libXrandr,
# libXrender), which no ELF header names.
mkdir -p "$work/shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${elves[@]}" 2> "$work/shlibdeps.log") || { cat "$work/shlibdeps.log" >&2; exit 1; }
depends="${shlibs#shlibs:Depends=}, libx11-6, libxcursor1, libxext6, libxinerama1, libxrandr2, libxrender1"

install -d -m 755 "$stage/DEBIAN"
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@DEPENDS@|$depends|" \
    -e "s|@INSTALLED_SIZE@|$(du -sk --apparent-size "$stage/usr" | cut -f1)|" packaging/deb/control.in > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" > /dev/null
echo "make-deb: built $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "make-deb: lintian $deb"
lintian --fail-on error,warning --display-info --show-overrides "$deb"
echo "make-deb: lintian reports no error and no warning"
