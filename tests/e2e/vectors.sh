#!/usr/bin/env bash
# A still's lines as vectors from the capture tool: an SVG with a named
# group per kind of line on a page in millimetres, a one-page PDF, the lines'
# figures printed; the requests it refuses (a range, a model with nothing to
# draw, a path it cannot write) with one line each and nothing left under
# the output name; and the viewer's V key, which writes the view's lines
# beside the model and prints the path. Run from the build directory with
# the demo's path as the first argument; the capture tool sits beside it.
set -uo pipefail

viewer="$1"
capture="$(dirname "$1")/ombral-capture"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -40 "$work/log"; }; exit 1; }

[[ -x "$capture" ]] || fail "no capture tool at $capture"
[[ -n "${DISPLAY:-}" ]] || fail "needs an X display (run under xvfb-run)"
command -v rsvg-convert >/dev/null || fail "needs rsvg-convert (Debian's librsvg2-bin)"

# A box on a slab, as OBJ.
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
{ box 0 -0.1 0 2 0.1 2 1; box 0.5 0.8 -0.4 0.6 0.8 0.6 9; } >"$work/boxes.obj"
common=(--scene "$work/boxes.obj" --orbit 2 --size 200x100 --preroll-step 0.5 --no-progress)

# The SVG: 200 x 100 pixels at 50 per inch is 101.6 x 50.8 mm.
"$capture" "${common[@]}" --at 0.5 --dpi 50 -o "$work/boxes.svg" >"$work/log" 2>&1 || fail "SVG exit code $?"
grep -qE "^Lines: [0-9]+ paths \([0-9]+ silhouettes, [0-9]+ creases" "$work/log" || fail "no line of figures"
grep -q "pen travel between them" "$work/log" || fail "no pen travel in the figures"
grep -q 'width="101.6mm" height="50.8mm"' "$work/boxes.svg" || fail "the page is not the frame's size in mm"
for group in silhouettes creases; do
  grep -q "<g id=\"$group\" inkscape:groupmode=\"layer\" inkscape:label=\"$group\">" "$work/boxes.svg" ||
    fail "no $group group"
done
grep -q "<image" "$work/boxes.svg" && fail "the frame is under the lines without --with-shading"
rsvg-convert -w 200 -h 100 -o "$work/boxes.png" "$work/boxes.svg" || fail "rsvg-convert cannot read the SVG"

# With the frame under the lines.
"$capture" "${common[@]}" --at 0.5 --with-shading -o "$work/shaded.svg" >"$work/log" 2>&1 ||
  fail "shaded SVG exit code $?"
grep -q "<image" "$work/shaded.svg" || fail "no frame under the lines with --with-shading"
grep -q '<g id="silhouettes"' "$work/shaded.svg" || fail "no silhouettes group over the frame"

# The PDF: one page.
"$capture" "${common[@]}" --at 0.5 -o "$work/boxes.pdf" >"$work/log" 2>&1 || fail "PDF exit code $?"
head -c 5 "$work/boxes.pdf" | grep -q "%PDF-" || fail "not a PDF"
if command -v pdfinfo >/dev/null; then
  pdfinfo "$work/boxes.pdf" | grep -qE "^Pages: +1$" || fail "the PDF has not one page"
fi

# Refused: a range, a model with nothing to draw, a path that cannot be
# written; one line each on standard error (a refused option is followed by
# the pointer to --help), nothing under the name.
refused() { # expected exit code, expected text, output, arguments...
  local code=$1 text=$2 output=$3
  shift 3
  "$capture" "$@" -o "$output" >"$work/log" 2>"$work/errors"
  local status=$?
  [[ $status -eq $code ]] || fail "exit code $status, expected $code, for $*"
  [[ "$(grep -vc "^Try '" "$work/errors")" -eq 1 ]] || fail "not one line on standard error for $*: $(cat "$work/errors")"
  grep -q -- "$text" "$work/errors" || fail "no '$text' for $*: $(cat "$work/errors")"
  [[ -e "$output" || -e "$output.partial" ]] && fail "something left at $output for $*"
  return 0
}
refused 2 "one time with --at" "$work/range.svg" --scene "$work/boxes.obj" --from 0.1 --to 0.5
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\n' >"$work/points.obj"
refused 2 "points.obj" "$work/points.svg" "${common[@]}" --scene "$work/points.obj" --at 0.5
refused 1 "cannot write $work/missing/boxes.svg" "$work/missing/boxes.svg" "${common[@]}" --at 0.5

# The viewer: V writes boxes.lines.svg beside the model and prints its path.
SDL_AUDIODRIVER=dummy "$viewer" --scene "$work/boxes.obj" --size 320x180 --samples 1 --windowed >"$work/log" 2>&1 &
pid=$!
window="$(timeout 120 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^OMBRAL-2018$' | head -1)"
[[ -n "$window" ]] || fail "viewer window not found"
xdotool windowfocus --sync "$window" || fail "the viewer's window did not take the focus"
written="^Wrote the view's lines to $work/boxes.lines.svg$"
# Sent again every 10 s while no line comes: a key can be lost while a
# loaded machine is busy loading.
for tick in $(seq 1 600); do
  grep -q "$written" "$work/log" && break
  ((tick % 100 == 1)) && xdotool key v
  sleep 0.1
done
grep -q "$written" "$work/log" || fail "no line naming the view's SVG after V"
grep -q '<g id="silhouettes"' "$work/boxes.lines.svg" || fail "the view's SVG has no silhouettes group"
xdotool key --window "$window" Escape
for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
wait "$pid"; status=$?; pid=""
[[ $status -eq 0 ]] || fail "viewer exit code $status after Escape"
echo "PASS"
