#!/usr/bin/env bash
# The whole program in a real X server: start-up lines, frame rate, keys sent
# to its window, exit codes. Run from the build directory with the program's
# path as the first argument.
set -uo pipefail

program="$1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$log"; exit 1; }

wait_for_line() {  # pattern, seconds
  local waited=0
  until grep -qE "$1" "$log"; do
    sleep 0.2; waited=$((waited + 1))
    ((waited > $2 * 5)) && return 1
  done
  return 0
}

[[ -n "${DISPLAY:-}" ]] || fail "needs an X display (run under xvfb-run)"

# Sound goes nowhere: no usable driver, so the run carries on without music.
SDL_AUDIODRIVER=no-such-driver "$program" >"$log" 2>/dev/null &
pid=$!
wait_for_line "^Loading assets finished\.\.\.$" 120 || fail "no loading lines"
head -1 "$log" | grep -qE "^OpenGL .+, GLSL .+$" || fail "first line is not the version line"
grep -qx "Loading assets..." "$log" || fail "no 'Loading assets...' line"
grep -qx "Couldn't create sound engine" "$log" || fail "no sound engine message"
wait_for_line "^[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?$" 60 || fail "no frame-rate line"

window="$(xdotool search --sync --name '^OMBRAL-2018$' | head -1)"
[[ -n "$window" ]] || fail "window OMBRAL-2018 not found"
xdotool windowfocus --sync "$window" 2>/dev/null || true

xdotool key --window "$window" F6
wait_for_line "^Brightness: 0\.01$" 30 || fail "F6 did not raise the brightness"
xdotool key --window "$window" F7
wait_for_line "^Brightness: 0$" 30 || fail "F7 did not lower the brightness"

xdotool key --window "$window" Escape
for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "Escape did not close the window"; }
wait "$pid"; status=$?
[[ $status -eq 0 ]] || fail "exit code $status after Escape, expected 0"

# No display: the window system cannot start.
output="$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2>/dev/null)"; status=$?
[[ $status -eq 255 ]] || fail "exit code $status without a display, expected 255 (-1)"
[[ "$output" == "failed to initialize GLFW." ]] || fail "unexpected output without a display: $output"

# A driver that offers no 4.4 core context: exit -1 and print nothing.
output="$(MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330 "$program" 2>/dev/null)"; status=$?
[[ $status -eq 255 ]] || fail "exit code $status without a 4.4 context, expected 255 (-1)"
[[ -z "$output" ]] || fail "output without a 4.4 context: $output"

echo "PASS"
