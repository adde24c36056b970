#!/usr/bin/env bash
# Installs every system package the build, the tests and the benchmarks need. Idempotent.
#   scripts/setup.sh        what `make test` and `make run` need
#   scripts/setup.sh deb    that, and the Debian packaging tools `make deb` uses (not needed by `make test`)
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build
    juce-modules-source lv2-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libgl-dev libx11-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev libcurl4-gnutls-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    lilv-utils liblilv-dev sordi xvfb xauth libxdamage-dev
    jackd2 xdotool imagemagick
    fonts-inter fonts-roboto-unhinted
    clang libclang-rt-14-dev clang-format-14
    python3
)
if [ "${1:-}" = deb ]; then
    packages+=(dpkg-dev lintian man-db)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Two installs at once (another build on the machine) wait for the lock instead of failing.
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
