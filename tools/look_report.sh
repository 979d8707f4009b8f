#!/usr/bin/env bash
# The look report: captures a fixed set of shots of the show and prints the
# figures that say whether they read as pencil and ink (ombral-look-report).
# Run it from the build directory (the program's working directory):
#
#   ../tools/look_report.sh OUT_DIR
#
# The shots go to OUT_DIR (kept, to be looked at). CAPTURE and REPORT name
# the two programs when they are not beside the working directory's.
set -euo pipefail

out="${1:?usage: look_report.sh OUT_DIR}"
capture="${CAPTURE:-./ombral-capture}"
report="${REPORT:-$(dirname "$capture")/ombral-look-report}"
# A coarse pre-roll keeps the report quick; the shots are single stills.
common=(--preroll-step 1 --no-progress)
small=(--size 640x360)
large=(--size 1280x720)
mkdir -p "$out"

shoot() { # folder, capture options...
  local folder="$1"
  shift
  [[ -d "$out/$folder" ]] && return 0
  echo "capturing $folder" >&2
  "$capture" "${common[@]}" "$@" -o "$out/$folder" >"$out/$folder.log" 2>&1 ||
    { echo "capture of $folder failed, see $out/$folder.log" >&2; exit 1; }
}

# The drawn part of the show, as the script blends it.
shoot drawn "${small[@]}" --at 79.5,90,100,110,124
# One shot over the lit room (52.4 s) and one over the drawing (100 s),
# with and without contours.
shoot contours-on "${small[@]}" --at 52.4,100 --contours 1
shoot contours-off "${small[@]}" --at 52.4,100 --contours 0
shoot contours-on-large "${large[@]}" --at 100 --contours 1
shoot contours-off-large "${large[@]}" --at 100 --contours 0
# The same shot lit and drawn, at two sizes.
shoot lit "${small[@]}" --at 100 --hatching 0 --contours 0
shoot pencil "${small[@]}" --at 100 --hatching 1 --contours 0
shoot pencil-large "${large[@]}" --at 100 --hatching 1 --contours 0
# The drawn part of the show lit and drawn, the script's blends held: the
# drawing's tone and edges against the lit image's, moment by moment.
look_set=(79.5 90 100 110 124)
shoot look-lit "${small[@]}" --at "$(IFS=,; echo "${look_set[*]}")" --hatching 0 --contours 0
shoot look-drawn "${small[@]}" --at "$(IFS=,; echo "${look_set[*]}")" --hatching 1 --contours 0
look_pairs=()
for frame in "$out"/look-lit/at_*.png; do
  look_pairs+=(--lit-drawn "$frame" "$out/look-drawn/$(basename "$frame")")
done
# Half a second of a still camera while the show plays on (the first frame
# is drawn while the camera still rides its path, so it is left out).
shoot still "${small[@]}" --from 100 --to 100.5 --hold-camera --hatching 1

"$report" \
  --drawn "$out"/drawn/at_*.png \
  --contours "$out/contours-on/at_100.000.png" "$out/contours-off/at_100.000.png" \
  --contours "$out/contours-on-large/at_100.000.png" "$out/contours-off-large/at_100.000.png" \
  --contours "$out/contours-on/at_052.400.png" "$out/contours-off/at_052.400.png" \
  --tone "$out/pencil/at_100.000.png" "$out/pencil-large/at_100.000.png" \
  --lit-drawn "$out/lit/at_100.000.png" "$out/pencil/at_100.000.png" \
  "${look_pairs[@]}" \
  --still $(ls "$out"/still/frame_*.png | tail -n +2) \
  --max-width-difference 1  # prints the width difference between the two sizes
