#!/usr/bin/env bash
# Sets up (packages, build, baked data) and plays the demo. Without a display
# the demo is started inside a virtual X server.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
"$repo/scripts/setup.sh"

cd "$build_dir"
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec ./ombral
fi
echo "No display found: starting the demo inside Xvfb (press nothing; it plays until closed)."
exec xvfb-run -a -s "-screen 0 1920x1080x24" ./ombral
