#!/usr/bin/env bash
# Builds the libFuzzer targets in their own clang build folder and runs each for FUZZ_SECONDS with
# its seed corpus. New corpus entries go to $FUZZ_DIR/corpus/<target> (never into the committed
# seeds), crashing inputs to $FUZZ_DIR/crashes/. Fails when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/../.."

FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-300}
FUZZ_TARGETS=${FUZZ_TARGETS:-state preset_files settings_files parameter_text audio_files file_names xml_documents}
SEEDS=tests/fuzz/corpus

if [ ! -f "$FUZZ_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DT318_FUZZ=ON -DT318_BUILD_TESTS=OFF -DT318_BUILD_BENCH=OFF
fi
flock /tmp/t318-build.lock cmake --build "$FUZZ_DIR" -j 2 --target t318_fuzzers

# Undefined behaviour stops the run like a crash; leaks are checked at the end of each input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/fuzz/ubsan.supp}

mkdir -p "$FUZZ_DIR/crashes" "$FUZZ_DIR/logs"
failed=()
for target in $FUZZ_TARGETS; do
    mkdir -p "$FUZZ_DIR/corpus/$target"
    echo "== fuzzing $target for $FUZZ_SECONDS s"
    if ! "$FUZZ_DIR/tests/fuzz/t318_fuzz_$target" "$FUZZ_DIR/corpus/$target" "$SEEDS/$target" \
        -dict="$SEEDS/$target.dict" -max_total_time="$FUZZ_SECONDS" -timeout=30 \
        -artifact_prefix="$FUZZ_DIR/crashes/$target-" -print_final_stats=1 \
        >"$FUZZ_DIR/logs/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$FUZZ_DIR/logs/$target.log"
    fi
done

echo "== summary (logs in $FUZZ_DIR/logs)"
for target in $FUZZ_TARGETS; do
    log="$FUZZ_DIR/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) .*/\1 edges, \2 features/p' "$log" | tail -n 1)
    crashes=$(find "$FUZZ_DIR/crashes" -type f -name "$target-*" | wc -l)
    corpus=$(find "$FUZZ_DIR/corpus/$target" -type f | wc -l)
    echo "$target: ${runs:-?} executions in ${FUZZ_SECONDS} s, coverage ${cov:-?}, $crashes crashing inputs," \
        "$corpus entries in its corpus folder"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: crashes in ${failed[*]} (inputs in $FUZZ_DIR/crashes/)"
    exit 1
fi
