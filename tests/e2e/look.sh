#!/usr/bin/env bash
# The same shot at two frame sizes is the same drawing: the pencil's mean
# tone and the contour lines' width as a share of the frame's height agree
# between 640 x 360 and 1280 x 720 (the look report's figures on frames of
# the capture tool). Run from the build directory with the demo's path as
# the first argument; the tools sit beside it.
set -uo pipefail

tools="$(dirname "$1")"
capture="$tools/ombral-capture"
report="$tools/ombral-look-report"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -30 "$work/log"; }; exit 1; }

[[ -x "$capture" && -x "$report" ]] || fail "no capture tool or look report beside $1"
[[ -n "${DISPLAY:-}" ]] || fail "needs an X display (run under xvfb-run)"

# Both lanterns lit at 45 s: drawn in pencil with contours (for the tone),
# and lit with and without contours (the lines' width is read where they
# lie on the lit room, not broken up by strokes). Mean tone may differ by
# this much (out of 1); line widths by this share of the frame's height (a
# third of a pixel at 360 rows).
tone_tolerance=0.015
width_tolerance=0.001
# One coarse pre-roll: both sizes play the same steps, which is all the
# comparison needs.
shot=(--at 45 --preroll-step 9 --no-progress)
for size in 640x360 1280x720; do
  for blend in "1 1" "0 1" "0 0"; do
    read -r hatching contours <<<"$blend"
    "$capture" "${shot[@]}" --size "$size" --hatching "$hatching" --contours "$contours" \
      -o "$work/$size-$hatching$contours" >"$work/log" 2>&1 || fail "capture at $size, blends $blend"
  done
done

"$report" \
  --contours "$work/640x360-01/at_045.000.png" "$work/640x360-00/at_045.000.png" \
  --contours "$work/1280x720-01/at_045.000.png" "$work/1280x720-00/at_045.000.png" \
  --tone "$work/640x360-11/at_045.000.png" "$work/1280x720-11/at_045.000.png" \
  --max-tone-difference "$tone_tolerance" --max-width-difference "$width_tolerance" >"$work/log" 2>&1
status=$?
cat "$work/log"
[[ $status -eq 0 ]] || fail "the two sizes do not give the same drawing"
echo "PASS: one drawing at two sizes"
