#!/usr/bin/env bash
# The program on drivers stricter than the one it is developed on: Mesa posing
# as plain OpenGL 4.4 (no 4.5 entry point), and as 4.4 without direct state
# access. On both, the capture tool's stills are the same pixels as on the
# full driver and the viewer draws, takes keys and quits cleanly, with no GL
# error. A driver below 4.4 is refused at start-up as before. Run from the
# build directory with the program's path as the first argument; the capture
# tool sits beside it.
set -uo pipefail

program="$(realpath "$1")"
capture="$(dirname "$program")/ombral-capture"
work="$(mktemp -d)"
log="$work/log"
trap '[[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; [[ -n "${server:-}" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
# On standard error, so that a failure inside a call whose output is taken
# still shows.
fail() { { echo "FAIL: $*"; [[ -f "$log" ]] && { echo "--- program output:"; tail -30 "$log"; }; } >&2; exit 1; }

strict_44="MESA_GL_VERSION_OVERRIDE=4.4 MESA_GLSL_VERSION_OVERRIDE=440"
strict_44_no_dsa="$strict_44 MESA_EXTENSION_OVERRIDE=-GL_ARB_direct_state_access"
below_44="MESA_GL_VERSION_OVERRIDE=3.3"
# The beam with its dust, the first ink contours, the drawn room with
# hatching and contours, and the end; the way there is drawn every half
# second, so every program the show builds is built on each driver.
still_times=8,52.4,100,124
still_size=320x180
# Stills compare across drivers, not with a full run: a coarse way to the
# stills keeps each capture short.
preroll_step=0.5
# The viewer starts where hatching and contours are both on, and runs this
# many seconds of the show before and after the stats overlay is shown.
viewer_start=88
viewer_seconds=2

[[ -x "$capture" ]] || fail "no capture tool at $capture"
for tool in Xvfb xdotool glxinfo compare; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done

# Keys go to the focused window, so the checks take an X server of their own.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 1 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

# --- The driver really poses as asked -------------------------------------
# Read whole before searching: grep -q stopping early would make glxinfo fail.
glxinfo_of() { env $1 glxinfo 2>/dev/null; }
for driver in "$strict_44" "$strict_44_no_dsa"; do
  grep -q "^OpenGL core profile version string: 4\.4 " <<<"$(glxinfo_of "$driver")" ||
    fail "with $driver the driver does not offer 4.4 core"
done
# Extension lists are indented. Mesa warns that this extension "cannot be
# disabled" (its functions stay), but drops it from the lists, which is what
# the program's GL loader goes by.
dsa_listed='^ .*GL_ARB_direct_state_access'
grep -qE "$dsa_listed" <<<"$(glxinfo_of "$strict_44")" || fail "direct state access missing on plain 4.4"
grep -qE "$dsa_listed" <<<"$(glxinfo_of "$strict_44_no_dsa")" &&
  fail "with $strict_44_no_dsa the driver still offers direct state access"

no_gl_errors() {  # what
  grep -q "Mesa: User error" "$log" && fail "$1: GL errors: $(grep -m1 "Mesa: User error" "$log")"
  grep -q "No provider of" "$log" && fail "$1: an entry point the driver lacks: $(grep -m1 "No provider of" "$log")"
  return 0
}

# --- Stills: the same pixels on every driver ------------------------------
capture_stills() {  # folder, driver
  env $2 MESA_DEBUG=1 "$capture" --at "$still_times" --size "$still_size" --preroll-step "$preroll_step" \
    --no-progress -o "$work/$1" >"$log" 2>&1
  local status=$?
  [[ $status -eq 0 ]] || fail "capture with '${2:-the full driver}' exit code $status"
  no_gl_errors "capture with '${2:-the full driver}'"
}
capture_stills full ""
stills=("$work"/full/*.png)
[[ ${#stills[@]} -eq 4 ]] || fail "${#stills[@]} stills on the full driver, expected 4"
strict_runs=0
for driver in "$strict_44" "$strict_44_no_dsa"; do
  strict_runs=$((strict_runs + 1))
  capture_stills "strict$strict_runs" "$driver"
  grep -q "^OpenGL 4\.4 " "$log" || fail "capture with '$driver' did not run on 4.4: $(grep -m1 "^OpenGL" "$log")"
  for still in "${stills[@]}"; do
    name="$(basename "$still")"
    [[ -s "$work/strict$strict_runs/$name" ]] || fail "no $name with '$driver'"
    differing="$(compare -metric AE "$still" "$work/strict$strict_runs/$name" null: 2>&1)"
    [[ "$differing" == 0 ]] || fail "$name with '$driver' differs from the full driver's in $differing pixels"
  done
done

# --- The viewer: frames, keys, Escape -------------------------------------
wait_for_line() {  # pattern, seconds
  local waited=0
  until grep -qE "$1" "$log"; do
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2; waited=$((waited + 1))
    ((waited > $2 * 5)) && return 1
  done
  return 0
}
frame_rate_line='^[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?$'
frame_rate_lines() { grep -cE "$frame_rate_line" "$log"; }
wait_for_seconds_of_show() {  # seconds; one frame-rate line per second
  local until_count=$(( $(frame_rate_lines) + $1 ))
  for _ in $(seq 1 $((60 * 5))); do
    (( $(frame_rate_lines) >= until_count )) && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
run_viewer() {  # driver
  env $1 MESA_DEBUG=1 SDL_AUDIODRIVER=dummy "$program" --start "$viewer_start" --size 320x180 --windowed \
    >"$log" 2>&1 &
  pid=$!
  wait_for_line "^Loading assets finished" 120 || fail "viewer with '$1': no loading lines"
  grep -q "^OpenGL 4\.4 " "$log" || fail "viewer with '$1' did not run on 4.4: $(grep -m1 "^OpenGL" "$log")"
  wait_for_seconds_of_show "$viewer_seconds" || fail "viewer with '$1' does not draw"
  local window
  window="$(xdotool search --sync --onlyvisible --pid "$pid" --name '^OMBRAL-2018$' | head -1)"
  [[ -n "$window" ]] || fail "viewer with '$1': window OMBRAL-2018 not found"
  xdotool windowfocus --sync "$window" || fail "viewer with '$1': the window did not take the focus"
  # The overlay draws and times each pass; F5 rebuilds every program.
  xdotool key F3
  wait_for_line "^Stats overlay on$" 30 || fail "viewer with '$1': F3 did not show the overlay"
  xdotool key F5
  wait_for_line "^Shaders reloaded: " 60 || fail "viewer with '$1': F5 did not rebuild the shaders"
  grep "^Shaders reloaded: " "$log" | grep -q " 0 kept" || fail "viewer with '$1': F5 kept a program"
  wait_for_seconds_of_show "$viewer_seconds" || fail "viewer with '$1' stopped drawing after F3 and F5"
  xdotool key Escape
  for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "viewer with '$1': Escape did not close the window"
  wait "$pid"; local status=$?; pid=""
  [[ $status -eq 0 ]] || fail "viewer with '$1': exit code $status after Escape"
  no_gl_errors "viewer with '$1'"
}
run_viewer "$strict_44"
run_viewer "$strict_44_no_dsa"

# --- Below 4.4: refused at start-up ---------------------------------------
# The viewer says nothing and exits with -1; the capture tool gives one line
# on standard error and exit code 1.
env $below_44 "$program" --size 320x180 --windowed >"$log" 2>&1; status=$?
[[ $status -eq 255 ]] || fail "viewer below 4.4: exit code $status, expected 255 (-1)"
[[ ! -s "$log" ]] || fail "viewer below 4.4 printed something"
env $below_44 "$capture" --at 1 --size 64x36 --no-progress -o "$work/below" >"$work/out" 2>"$log"; status=$?
[[ $status -eq 1 ]] || fail "capture below 4.4: exit code $status, expected 1"
[[ ! -s "$work/out" ]] || fail "capture below 4.4 printed on standard output: $(head -3 "$work/out")"
[[ "$(cat "$log")" == "ombral-capture: cannot open a hidden OpenGL 4.4 core window on DISPLAY" ]] ||
  fail "capture below 4.4 did not give its one error line"

echo "PASS (stills at $still_times s identical on both strict drivers; viewer quit cleanly on both)"
