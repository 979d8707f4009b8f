#!/usr/bin/env bash
# Sets up (packages, build, baked data) and plays the demo. Without a display
# the show is rendered offline to a video with the capture tool instead.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
"$repo/scripts/setup.sh"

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

# No screen to watch: render the whole show with its music to a video. The
# capture tool starts its own virtual X server.
if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "Installing ffmpeg for the video of the show."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends ffmpeg
fi
size="${OMBRAL_CAPTURE_SIZE:-640x360}"
output="$build_dir/ombral-show.mp4"
echo "No display found: rendering the whole show at $size with ombral-capture (inside its own Xvfb) instead of playing it."
./ombral-capture --size "$size" -o "$output"
echo "The show is in $output"
