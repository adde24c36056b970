#!/usr/bin/env bash
# The engine library and its own tests, built for aarch64 Linux with Debian's cross compiler and run under
# qemu-user; the engine's render of a fixed signal must match the x86-64 build's. Installs what it needs.
set -euo pipefail

NATIVE_DIR=${NATIVE_DIR:-build-engine-x86_64}
CROSS_DIR=${CROSS_DIR:-build-aarch64}
JOBS=${JOBS:-$(nproc)}
REFERENCE="$PWD/$NATIVE_DIR/engine-render-x86_64.bin"

packages=(g++-aarch64-linux-gnu qemu-user googletest zlib1g-dev:arm64 cmake ninja-build juce-modules-source zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "test-aarch64: installing ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    # zlib for the target comes from Debian's arm64 archive (juce_core links it).
    dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

echo "test-aarch64: the engine's tests on x86-64, writing the reference render"
cmake -S . -B "$NATIVE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT318_ENGINE_ONLY=ON
cmake --build "$NATIVE_DIR" -j "$JOBS" --target t318_engine_tests
T318_RENDER_REFERENCE_OUT="$REFERENCE" "$NATIVE_DIR/tests/engine-only/t318_engine_tests" --gtest_brief=1

echo "test-aarch64: the engine's tests on aarch64 under qemu, against the x86-64 render"
cmake -S . -B "$CROSS_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT318_ENGINE_ONLY=ON \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DT318_RENDER_REFERENCE="$REFERENCE"
cmake --build "$CROSS_DIR" -j "$JOBS" --target t318_engine_tests
aarch64-linux-gnu-readelf -h "$CROSS_DIR/tests/engine-only/t318_engine_tests" | grep -q AArch64 || { echo "test-aarch64: not an aarch64 build"; exit 1; }
cd "$CROSS_DIR" && ctest --output-on-failure
