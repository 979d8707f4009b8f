#!/usr/bin/env bash
# What the show asks of the driver, read from apitrace traces of the capture
# tool: no shader compiled or program linked once the first frame is read
# back (a build in mid-show stalls that frame), and a frame at 100 s that
# reads no state back (a threaded driver waits out its queue on each glGet*)
# in a bounded number of calls. Run from the build directory with the demo's
# path as the first argument; the capture tool sits beside it.
set -uo pipefail

capture="$(realpath "$(dirname "$1")/ombral-capture")"
parser="$(dirname "$(realpath "$0")")/gl_trace_calls.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -20 "$work/log"; }; exit 1; }

# Moments across the show, from the skylight's beam through the lanterns,
# the contours and the hatching to its end.
still_times=8,30,52.4,79.5,100,110,124
# Calls of one whole frame, the capture's timer queries and read-back
# included: room for every pass's binds, uniforms and draws (the depth
# pre-pass draws the visible opaque meshes a second time: about 130 calls
# at 100 s), not for looking uniforms up by name or reading them back each
# frame.
most_calls_per_frame=500
# The show is played between the stills in steps of this many seconds: it
# still crosses every moment the script switches something, in a fraction
# of the calls (and of the trace's size) of playing it at the frame rate.
preroll_step=0.5
# Only the last frame of the range is counted: the way there can be coarse.
frame_preroll_step=2

command -v apitrace >/dev/null || fail "needs apitrace (Debian package apitrace)"
[[ -x "$capture" ]] || fail "no capture tool at $capture"

# Traces one capture into $work/NAME.trace and dumps it to $work/NAME.dump.
trace_capture() {  # name, capture options...
  local name="$1"; shift
  apitrace trace -o "$work/$name.trace" "$capture" "$@" --no-progress -o "$work/$name" >"$work/log" 2>&1 \
    || fail "traced capture '$*' failed"
  apitrace dump --color=never "$work/$name.trace" >"$work/$name.dump" 2>"$work/log" \
    || fail "apitrace could not dump the trace of '$*'"
  rm -f "$work/$name.trace"
}

status=0
echo "--- Builds after the first frame: stills at $still_times s"
trace_capture stills --at "$still_times" --size 160x90 --preroll-step "$preroll_step"
python3 "$parser" compiles "$work/stills.dump" "$still_times" || status=1

echo "--- One frame at 100 s (320x180)"
trace_capture frame --from 99.8 --to 100 --size 320x180 --preroll-step "$frame_preroll_step"
python3 "$parser" frame "$work/frame.dump" "$most_calls_per_frame" || status=1

((status == 0)) && echo "PASS"
exit "$status"
