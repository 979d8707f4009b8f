#!/usr/bin/env bash
# Sets up (packages, build, baked data) and runs the whole test suite on the
# real GL driver inside a virtual X server, then the fault table against the
# real program; then the same suite built with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer, with the short fuzz runs and a short
# capture (scripts/sanitize.sh).
# OMBRAL_SKIP_SANITIZE=1 leaves the second stage out (the logic tests then
# run here).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
started=$SECONDS
# Line tables only as debug information (stack traces keep function names,
# files and lines) and the test code at -O1: about a third less build time.
"$repo/scripts/setup.sh" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DOMBRAL_TEST_COMPILE_OPTIONS=-O1
echo "set-up and build: $((SECONDS - started)) s"

# Sound in tests never needs a sound card.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The pure logic tests (label "logic") run once, in the sanitizer stage,
# unless that stage is left out. The fault table runs after the suite, with
# the cores to itself, since its rows run side by side.
logic_filter=(-LE '^logic$')
[[ "${OMBRAL_SKIP_SANITIZE:-0}" == 1 ]] && logic_filter=()
started=$SECONDS
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 900 \
  -E '^e2e_fault_table$' "${logic_filter[@]}"
echo "test suite: $((SECONDS - started)) s"

started=$SECONDS
(cd "$build_dir" && bash "$repo/tests/e2e/fault_table.sh" "$build_dir/ombral")
echo "fault table: $((SECONDS - started)) s"

if [[ "${OMBRAL_SKIP_SANITIZE:-0}" != 1 ]]; then
  started=$SECONDS
  OMBRAL_BUILD_DIR="$build_dir" "$repo/scripts/sanitize.sh"
  echo "sanitizer stage: $((SECONDS - started)) s"
fi
