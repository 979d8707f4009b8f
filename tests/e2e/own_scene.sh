#!/usr/bin/env bash
# A person's own model as a user brings it: one turn of its orbit as an MP4
# (every frame of the turn, no sound), a still of it drawn on paper, and the
# files refused before or after import (missing, no reader for it, nothing
# to draw) with one line naming the file and exit code 2, from the capture
# tool and the viewer alike. Run from the build directory with the demo's
# path as the first argument; the capture tool sits beside it.
set -uo pipefail

viewer="$1"
capture="$(dirname "$1")/ombral-capture"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -40 "$work/log"; }; exit 1; }

[[ -x "$capture" ]] || fail "no capture tool at $capture"
[[ -n "${DISPLAY:-}" ]] || fail "needs an X display (run under xvfb-run)"
command -v ffprobe >/dev/null || fail "needs ffprobe (Debian's ffmpeg)"

# A tiny model: a box standing on a slab, 4 cm across, as OBJ.
box() { # centre x y z, half sizes x y z, first vertex number
  local cx=$1 cy=$2 cz=$3 hx=$4 hy=$5 hz=$6 first=$7
  for dx in -1 1; do for dy in -1 1; do for dz in -1 1; do
    awk "BEGIN { printf \"v %.4f %.4f %.4f\\n\", $cx + $dx * $hx, $cy + $dy * $hy, $cz + $dz * $hz }" </dev/null
  done; done; done
  local f=$first
  echo "f $((f+0)) $((f+1)) $((f+3)) $((f+2))"
  echo "f $((f+4)) $((f+6)) $((f+7)) $((f+5))"
  echo "f $((f+0)) $((f+4)) $((f+5)) $((f+1))"
  echo "f $((f+2)) $((f+3)) $((f+7)) $((f+6))"
  echo "f $((f+0)) $((f+2)) $((f+6)) $((f+4))"
  echo "f $((f+1)) $((f+5)) $((f+7)) $((f+3))"
}
{ box 0 -0.001 0 0.02 0.001 0.02 1; box 0.005 0.008 -0.004 0.006 0.008 0.006 9; } >"$work/tiny.obj"

# One turn in 2 s at 30 frames per second: 60 frames, and no audio stream.
"$capture" --scene "$work/tiny.obj" --orbit 2 --size 160x90 --no-progress -o "$work/spin.mp4" >"$work/log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "orbit video exit code $status"
grep -q "^Wrote 60 frames to $work/spin.mp4$" "$work/log" || fail "no closing line for 60 frames"
grep -q "^No music" "$work/log" && fail "an own model's video looked for the music"
frames="$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/spin.mp4")"
[[ "$frames" -eq 60 ]] || fail "$frames video frames for one 2 s turn at 30 fps, expected 60"
audio="$(ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 "$work/spin.mp4")"
[[ -z "$audio" ]] || fail "the orbit video has an audio stream"
duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/spin.mp4")"
awk -v d="$duration" 'BEGIN { exit !(d > 1.95 && d < 2.05) }' || fail "the video lasts $duration s, not 2"
# One whole turn: the last frame (6 degrees before the first again) is
# nearer the first than the frame half a turn away is.
ffmpeg -v error -i "$work/spin.mp4" -vf "select='eq(n\,0)+eq(n\,30)+eq(n\,59)'" -vsync 0 "$work/turn%d.png" ||
  fail "cannot take frames out of the video"
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/'; }
to_last="$(rmse "$work/turn1.png" "$work/turn3.png")"
to_half="$(rmse "$work/turn1.png" "$work/turn2.png")"
awk -v last="$to_last" -v half="$to_half" 'BEGIN { exit !(last < 0.85 * half) }' ||
  fail "first and last frames differ by $to_last, first and middle by $to_half: not one turn"

# Stills a quarter turn apart differ: the camera turns.
"$capture" --scene "$work/tiny.obj" --orbit 2 --size 160x90 --at 0.5,1 --no-progress -o "$work/stills" \
  >"$work/log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "stills exit code $status"
cmp -s "$work/stills/at_000.500.png" "$work/stills/at_001.000.png" && fail "the orbit did not turn"
# The corner is the paper, not the show's dark grey.
corner="$(convert "$work/stills/at_000.500.png" -format "%[fx:int(255*p{0,0}.r)]" info:)"
[[ "$corner" -gt 200 ]] || fail "the corner is $corner of 255 in red, not paper"

# Refused files: exit 2 and one line on standard error naming the file.
printf 'solid nothing\n' >"$work/notes.xyz"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\nl 1 2\n' >"$work/strokes.obj"
refusals=(
  "$work/absent.obj|no such file"
  "$work/notes.xyz|no reader for .xyz files"
  "$work/strokes.obj|no triangles"
)
for row in "${refusals[@]}"; do
  file="${row%%|*}"
  reason="${row#*|}"
  for program in "$capture" "$viewer"; do
    name="$(basename "$program")"
    arguments=(--scene "$file")
    [[ "$name" == ombral-capture ]] && arguments+=(--size 160x90 --at 1 --no-progress -o "$work/refused")
    "$program" "${arguments[@]}" >"$work/out" 2>"$work/log"
    status=$?
    [[ $status -eq 2 ]] || fail "$name on $(basename "$file"): exit code $status, expected 2"
    [[ "$(wc -l <"$work/log")" -eq 1 ]] || fail "$name on $(basename "$file"): not one line on standard error"
    grep -qx "$name: $file: $reason" "$work/log" || fail "$name on $(basename "$file"): '$(cat "$work/log")'"
    [[ -e "$work/refused" ]] && fail "$name on $(basename "$file") wrote output"
  done
done
echo "own scene: orbit video, stills and refusals as expected"
