#!/usr/bin/env bash
# Runs libFuzzer targets from the corpus kept in tests/fuzz_corpus/.
#
#   fuzz/run.sh NAME|all [SECONDS] [FUZZER]
#
# NAME is configuration, tonal_art_map_settings or model_import (or all, one
# after the other); SECONDS per target (default 180); FUZZER the binary
# (default: $OMBRAL_FUZZ_BUILD_DIR/fuzz/NAME_fuzzer, with the build directory
# defaulting to build-sanitize, see scripts/sanitize.sh). New inputs go to a
# scratch folder; OMBRAL_FUZZ_MERGE=1 merges the ones that add coverage into
# the kept corpus. Any crash, hang, out-of-memory or sanitizer report fails
# the run and leaves the input under the scratch folder's artifacts/.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:?usage: fuzz/run.sh NAME|all [SECONDS] [FUZZER]}"
seconds="${2:-180}"
targets=(configuration tonal_art_map_settings model_import)

if [[ "$name" == all ]]; then
  for target in "${targets[@]}"; do "${BASH_SOURCE[0]}" "$target" "$seconds"; done
  exit 0
fi

build_dir="${OMBRAL_FUZZ_BUILD_DIR:-$repo/build-sanitize}"
fuzzer="${3:-$build_dir/fuzz/${name}_fuzzer}"
corpus="$repo/tests/fuzz_corpus/$name"
[[ -x "$fuzzer" ]] || { echo "no fuzzer at $fuzzer (build with scripts/sanitize.sh)"; exit 1; }
[[ -d "$corpus" ]] || { echo "no corpus at $corpus"; exit 1; }

# Limits: an input that takes longer than this many seconds counts as a
# hang; more memory than this as a leak-like failure.
per_input_seconds=10
memory_limit_mb=2048

scratch="$(mktemp -d "${TMPDIR:-/tmp}/ombral-fuzz-$name.XXXXXX")"
mkdir -p "$scratch/new" "$scratch/artifacts" "$scratch/assimp-crashes"
# Inputs that crash or hang the system's Assimp itself (see model_import_fuzzer.cpp).
export OMBRAL_FUZZ_ASSIMP_CRASHES="$scratch/assimp-crashes"
options=(
  -max_total_time="$seconds"
  -timeout="$per_input_seconds"
  -rss_limit_mb="$memory_limit_mb"
  -print_final_stats=1
  -artifact_prefix="$scratch/artifacts/"
)
[[ -f "$repo/fuzz/$name.dict" ]] && options+=(-dict="$repo/fuzz/$name.dict")

# Undefined behaviour must end the run like a crash does.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$repo/scripts/lsan.supp:print_suppressions=0}"

echo "fuzzing $name for ${seconds}s (scratch: $scratch)"
log="$scratch/fuzz.log"
status=0
"$fuzzer" "${options[@]}" "$scratch/new" "$corpus" >"$log" 2>&1 || status=$?

# The summary lines: executions, speed, coverage, corpus.
grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|stat::new_units_added|Done [0-9]+ runs|inputs that (crashed|hung))" "$log" || true
if ((status != 0)); then
  echo "FAIL: $name fuzzer exited with $status"
  grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -20 || true
  echo "full log: $log"
  exit "$status"
fi

if [[ "${OMBRAL_FUZZ_MERGE:-0}" == 1 ]]; then
  "$fuzzer" -merge=1 "$corpus" "$scratch/new" >>"$log" 2>&1
  echo "merged new inputs into $corpus"
fi
if [[ -n "$(ls -A "$scratch/assimp-crashes")" ]]; then
  kept="${TMPDIR:-/tmp}/ombral-assimp-crashes"
  mkdir -p "$kept" && cp "$scratch/assimp-crashes/"* "$kept/"
  echo "examples of files that crash or hang Assimp itself: $kept"
fi
rm -rf "$scratch"
echo "PASS: $name"
