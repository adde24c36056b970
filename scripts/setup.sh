#!/usr/bin/env bash
# Installs the system packages the build, the tests and the opt-in targets below need, each group saying
# which target uses it (make test-hosts and make test-daws install their hosts themselves). Idempotent.
#   scripts/setup.sh        what `make test` and `make run` need
#   scripts/setup.sh deb    that, and the Debian packaging tools `make deb` uses (not needed by `make test`)
set -euo pipefail

packages=(
    # the build: the toolchain, JUCE, LV2, and the system libraries JUCE's modules link (audio, fonts, X11,
    # GL, the image and FLAC/Ogg codecs JUCE takes from the system)
    build-essential cmake pkg-config ninja-build
    juce-modules-source lv2-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libgl-dev libx11-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    fonts-inter fonts-roboto-unhinted             # the artwork's and the panel's embedded typefaces
    # make test: GoogleTest; the LV2 bundle checks (lv2_validate, lv2info, sordi); the editor tests on
    # their own Xvfb with real X events (XTest, XDamage); the Standalone runs on JACK's dummy driver,
    # photographed with ImageMagick's import; the mutants list check and the hostile-library script (python3)
    libgtest-dev libgmock-dev googletest
    lilv-utils liblilv-dev sordi
    xvfb xauth libxtst-dev libxdamage-dev xdotool
    jackd2 imagemagick
    python3
    # make bench, make fuzz and the sanitizer targets, make format
    libbenchmark-dev
    clang libclang-rt-14-dev clang-format-14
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
