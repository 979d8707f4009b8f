#!/usr/bin/env bash
# Sets up (packages, build, baked data) and runs the whole test suite on the
# real GL driver inside a virtual X server; then the same suite built with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, with the short
# fuzz runs, the fault table and a short capture (scripts/sanitize.sh).
# OMBRAL_SKIP_SANITIZE=1 leaves the second stage out.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
started=$SECONDS
"$repo/scripts/setup.sh"
echo "set-up and build: $((SECONDS - started)) s"

# Sound in tests never needs a sound card.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The fault table runs once, in the sanitizer stage, against the
# instrumented program.
started=$SECONDS
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 900 -E '^e2e_fault_table$'
echo "test suite: $((SECONDS - started)) s"

if [[ "${OMBRAL_SKIP_SANITIZE:-0}" != 1 ]]; then
  started=$SECONDS
  OMBRAL_BUILD_DIR="$build_dir" "$repo/scripts/sanitize.sh"
  echo "sanitizer stage: $((SECONDS - started)) s"
fi
