#!/usr/bin/env bash
# Before/after CPU of two builds of the product, measured in one alternating run so that a busy spell on
# the machine falls on both: the processBlock rows of t318_bench (realtime_x, higher is faster) and our
# rows of t318_peer_bench (thread CPU seconds per second of audio through the LV2, lower is faster).
# Each round runs both builds, in turn first; each row keeps its best round.
#
# Usage: scripts/bench-compare.sh BEFORE_BUILD AFTER_BUILD [rounds]
#   BEFORE_BUILD, AFTER_BUILD  build folders holding the t318_bench and t318_peer_bench targets
#                              (cmake --build DIR --target t318_bench t318_peer_bench)
#   rounds                     default 5
# Environment: PEER_SECONDS, the audio measured per peer-bench row (default 20 s, as the peer bench itself).
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
rounds=${3:-5}
peerSeconds=${PEER_SECONDS:-20}

for dir in "$before" "$after"; do
    for exe in bench/t318_bench bench/peers/t318_peer_bench_artefacts/Release/t318_peer_bench; do
        [ -x "$dir/$exe" ] || { echo "bench-compare: $dir/$exe is missing (build t318_bench and t318_peer_bench)"; exit 2; }
    done
done

work=$(mktemp -d /tmp/t318-bench-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The benchmark's processor installs its Default preset under HOME: keep it out of the user's library.
export HOME="$work/home"
mkdir -p "$HOME"

# One measurement at a time under the lock the project's builds and `make bench-peers` take, so that
# builds sharing the machine do not run inside a measurement.
measure() { flock /tmp/t318-build.lock "$@"; }

run() # side dir round
{
    local side=$1 dir=$2 round=$3
    echo "bench-compare: round $round, $side ($dir)" >&2
    # name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message,realtime_x
    measure "$dir/bench/t318_bench" --benchmark_filter='^processBlock' --benchmark_format=csv 2>/dev/null \
        | awk -F, -v side="$side" 'NR > 1 && $1 ~ /^"?processBlock/ { gsub (/"/, "", $1); sub (/\/min_time:.*/, "", $1); print side "\tbench\t" $1 "\t" $NF }' \
        >> "$work/results"
    measure "$dir/bench/peers/t318_peer_bench_artefacts/Release/t318_peer_bench" --only "T318" --rounds 1 \
        --seconds "$peerSeconds" 2>/dev/null \
        | awk -v side="$side" '/^T318 Sable Arc/ {
              label = substr ($0, 1, 34); sub (/ +$/, "", label)
              split (substr ($0, 35), f, " ")
              if (f[2] != "not") print side "\tpeer\t" label " @ " f[1] "\t" f[2] }' \
        >> "$work/results"
}

for ((r = 1; r <= rounds; ++r)); do
    if ((r % 2 == 1)); then
        run before "$before" "$r"; run after "$after" "$r"
    else
        run after "$after" "$r"; run before "$before" "$r"
    fi
done

echo
echo "Before: $before"
echo "After:  $after"
echo "$rounds rounds, best of rounds per row; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
awk -F'\t' '
    {
        key = $2 "\t" $3
        if (! (key in seen)) { seen[key] = 1; order[++n] = key }
        # realtime_x: the highest; CPU seconds per second: the lowest.
        if ($2 == "bench") better = ! ((key, $1) in best) || $4 + 0 > best[key, $1]
        else better = ! ((key, $1) in best) || $4 + 0 < best[key, $1]
        if (better) best[key, $1] = $4 + 0
    }
    END {
        printf "%-40s %12s %12s %12s\n", "row", "before", "after", "after/before"
        printf "t318_bench (realtime_x, higher is faster):\n"
        for (i = 1; i <= n; ++i)
        {
            split (order[i], k, "\t")
            if (k[1] == "peer" && ! header) { printf "\nPeer bench, our LV2 (CPU s/s, lower is faster):\n"; header = 1 }
            b = best[order[i], "before"]; a = best[order[i], "after"]
            fmt = k[1] == "bench" ? "%-40s %11.1fx %11.1fx %12.3f\n" : "%-40s %12.5f %12.5f %12.3f\n"
            printf fmt, k[2], b, a, (b > 0 ? a / b : 0)
        }
    }' "$work/results"
