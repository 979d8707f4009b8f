#!/usr/bin/env bash
# The farm capture (scripts/farm-capture.sh) against one run of the capture
# tool over the same two seconds: three ranges run as local jobs give the
# same PNG frames byte for byte, and a video with one frame per frame and
# the music of those two seconds. Run from the build directory with the
# demo's path as the first argument; the tool sits beside it.
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$(dirname "$1")" && pwd)"
capture="$build/ombral-capture"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -30 "$work/log"; }; exit 1; }

[[ -x "$capture" ]] || fail "no capture tool at $capture"
for tool in parallel ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

# Near the start, so that the replay before each range is short; at the
# default 30 frames per second the cut points are not exact in binary.
stretch=(--size 160x90 --from 0.5 --to 2.5)
frames=60
seconds=2

(cd "$build" && "$capture" "${stretch[@]}" --no-progress -o "$work/single") >"$work/log" 2>&1 ||
  fail "the single capture failed"
[[ "$(ls "$work/single" | wc -l)" -eq $frames ]] || fail "the single capture wrote $(ls "$work/single" | wc -l) frames"

mkdir "$work/out"
OMBRAL_BUILD_DIR="$build" bash "$repo/scripts/farm-capture.sh" "${stretch[@]}" --ranges 3 --jobs 2 \
  --keep-frames "$work/farm" -o "$work/out/show.mp4" >"$work/log" 2>&1 || fail "the farm capture failed"

# One line per range, each with the time left, and the closing line.
for range in 1 2 3; do
  grep -qE "^range $range/3 \(show [0-9.]+-[0-9.]+ s\): [0-9]+ frames in [0-9]+ s; [1-3] of 3 done, (about [0-9]+ min [0-9]+ s|none) left$" \
    "$work/log" || fail "no progress line for range $range/3"
done
grep -q "^Wrote $frames frames with the music to $work/out/show.mp4 in" "$work/log" || fail "no closing line"
[[ "$(ls -A "$work/out")" == show.mp4 ]] || fail "left beside the video: $(ls -A "$work/out" | tr '\n' ' ')"

# The frames of one run, byte for byte, and the show moves over them.
[[ "$(ls "$work/farm" | wc -l)" -eq $frames ]] || fail "the farm kept $(ls "$work/farm" | wc -l) frames, expected $frames"
for ((i = 0; i < frames; i++)); do
  name="$(printf 'frame_%05d.png' "$i")"
  cmp -s "$work/single/$name" "$work/farm/$name" || fail "$name differs from the single run's"
done
cmp -s "$work/single/frame_00000.png" "$work/single/frame_00059.png" && fail "the show did not move over the stretch"

# The video: every frame, and the music of the stretch (AAC ends on a
# whole 1024-sample block, 23 ms at 44.1 kHz).
video_frames="$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames \
  -of csv=p=0 "$work/out/show.mp4")"
[[ "$video_frames" -eq $frames ]] || fail "the video has $video_frames frames, expected $frames"
if [[ -f "$build/assets/music/Velmora_-_05_-_Siesta.mp3" ]]; then
  audio="$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,duration -of csv=p=0 "$work/out/show.mp4")"
  [[ -n "$audio" ]] || fail "the video has no audio stream"
  awk -F, -v expected=$seconds '{ d = $2 - expected; exit !(d < 0.025 && -d < 0.025) }' <<<"$audio" ||
    fail "the audio stream is '$audio', expected $seconds s"
fi

echo "PASS"
