#!/usr/bin/env bash
# Sets up (packages, the programs and the baked data; not the tests) and
# plays the demo. Without a display the show is rendered offline to a video
# with the capture tool instead. OMBRAL_SETUP_ONLY=1 stops after the set-up.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
"$repo/scripts/setup.sh" --demo
if [[ "${OMBRAL_SETUP_ONLY:-0}" == 1 ]]; then
  echo "Set up in $build_dir; OMBRAL_SETUP_ONLY=1, so the show is not started."
  exit 0
fi

cd "$build_dir"
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  # Loading on a CPU rasteriser faults in hundreds of megabytes page by page;
  # huge pages for the C library's heap (every thread in the main arena,
  # whose memory gets the advice) take about 40 % off the start-up there
  # (bench/README.md, Start-up). Set for the demo's process alone, and not
  # over the user's own choice.
  if [[ -z "${GLIBC_TUNABLES:-}" ]]; then
    exec env GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1 ./ombral
  fi
  exec ./ombral
fi

# No screen to watch: render the whole show with its music to a video (the
# set-up installs ffmpeg). The capture tool starts its own virtual X server.
size="${OMBRAL_CAPTURE_SIZE:-640x360}"
output="$build_dir/ombral-show.mp4"
echo "No display found: rendering the whole show at $size with ombral-capture (inside its own Xvfb) instead of playing it."
./ombral-capture --size "$size" -o "$output"
echo "The show is in $output"
