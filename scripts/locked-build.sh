#!/usr/bin/env bash
# Builds targets in the shared build folder, one build at a time (several people may share a machine).
# Usage: scripts/locked-build.sh [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
exec 9>/tmp/t318-build.lock
flock 9
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ $# -eq 0 ]; then
    cmake --build build -j 2
else
    cmake --build build -j 2 --target "$@"
fi
