#!/usr/bin/env bash
# Sets up (packages, build, baked data) and runs the whole test suite on the
# real GL driver inside a virtual X server.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
"$repo/scripts/setup.sh"

# Sound in tests never needs a sound card.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 900
