#!/usr/bin/env bash
# How much of the frame a model shown on its own fills: for each model file,
# stills at four quarters of its turn, and for each the share of the frame
# inside the drawn outline. A pixel is drawn when it is darker than the
# paper (the light shaft only brightens paper); the paper reached from the
# frame's border without crossing a drawn pixel is outside, everything else
# (ink, pencil and the paper between the strokes) inside. Run from the build
# directory (the program's working directory):
#
#   ../tools/model_coverage.sh OUT_DIR MODEL...
#
# Prints one line per model: its name, the share at each still and their
# mean. The stills and masks stay in OUT_DIR, to be looked at. CAPTURE names
# the capture tool when it is not ./ombral-capture; SIZE the stills' size
# (default 640x360).
set -euo pipefail

out="${1:?usage: model_coverage.sh OUT_DIR MODEL...}"
shift
capture="${CAPTURE:-./ombral-capture}"
size="${SIZE:-640x360}"
# A quarter of the default 20 s turn apart (the first just after the start:
# --at takes times above 0).
times=0.05,5,10,15
# Grey level (share of white) below which a pixel counts as drawn: the
# default paper is about 94 % grey; pencil and ink lie well below 88 %.
drawn_below=88%
mkdir -p "$out"

# share_inside STILL MASK: prints the share of the frame inside the outline.
share_inside() {
  # Drawn pixels black, the rest white; a white border joins the whole
  # outside into one region that a flood fill from the corner paints red.
  convert "$1" -colorspace Gray -threshold "$drawn_below" -colorspace sRGB \
    -bordercolor white -border 1 -fill red -draw "color 0,0 floodfill" -shave 1x1 "$2"
  # Red is r - g = 1, black and white 0: the mean is the outside's share.
  convert "$2" -fx "r-g" -format "%[fx:1-mean]" info:
}

for model in "$@"; do
  name="$(basename "${model%.*}")"
  folder="$out/$name"
  "$capture" --scene "$model" --at "$times" --size "$size" --no-progress -o "$folder" >"$folder.log" 2>&1 ||
    { echo "$name: capture failed, see $folder.log" >&2; continue; }
  shares=()
  for still in "$folder"/at_*.png; do
    [[ "$still" == *_mask.png ]] && continue
    shares+=("$(share_inside "$still" "${still%.png}_mask.png")")
  done
  printf '%s' "$name"
  printf ' %.3f' "${shares[@]}"
  printf '  mean %.3f\n' "$(printf '%s\n' "${shares[@]}" | awk '{ s += $1 } END { print s / NR }')"
done
