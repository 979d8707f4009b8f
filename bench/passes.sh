#!/usr/bin/env bash
# Per-pass medians of the capture tool's timing table for several builds,
# timed in turn (round by round, each build once per round), so that a
# machine's changing load falls on all of them alike.
#
#   bench/passes.sh FROM TO ROUNDS BUILD_DIR...
#
# SIZE (default 1280x720) and SAMPLES (default 4) set the frame. Prints one
# line per round and build: the median milliseconds of every pass, "all
# passes" and the wall-clock frame.
set -euo pipefail

if (($# < 4)); then
  echo "usage: $0 FROM TO ROUNDS BUILD_DIR..." >&2
  exit 2
fi
from="$1" to="$2" rounds="$3"
shift 3
size="${SIZE:-1280x720}"
samples="${SAMPLES:-4}"
frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT

for ((round = 1; round <= rounds; round++)); do
  for build in "$@"; do
    table="$(cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ./ombral-capture \
      --from "$from" --to "$to" --size "$size" --samples "$samples" --preroll-step 2 \
      -o "$frames" --no-progress)"
    # The first table's rows: name, clock, frames, mean, median, ...
    medians="$(awk '/^Per-pass timing/ { on = 1; next } /^Spread/ { on = 0 }
                    on && $1 == "all" { printf "all_passes %s  ", $6; next }
                    on && $2 ~ /GPU|CPU|wall/ { printf "%s %s  ", $1, $5 }' <<<"$table")"
    echo "round $round $build: $medians"
  done
done
