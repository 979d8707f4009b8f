#!/usr/bin/env bash
# The whole program in a real X server: start-up lines, frame rate, keys sent
# to its window, exit codes. Run from the build directory with the program's
# path as the first argument.
set -uo pipefail

program="$(realpath "$1")"
log="$(mktemp)"
# A small window keeps frames short on a software rasteriser, so held keys
# span several frames; the data is the build's own.
workdir="$(mktemp -d)"
trap 'rm -rf "$log" "$workdir"' EXIT
mkdir -p "$workdir/assets"
ln -s "$PWD/assets/shaders" "$workdir/assets/shaders"
[[ -d "$PWD/assets/music" ]] && ln -s "$PWD/assets/music" "$workdir/assets/music"
[[ -d "$PWD/models" ]] && ln -s "$PWD/models" "$workdir/models"
printf 'fullscreen=false\nwidth=320\nheight=180\nMSAA=4\n' > "$workdir/assets/config.ini"
cd "$workdir"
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
# The C library's huge-page request as the run script sets it.
SDL_AUDIODRIVER=no-such-driver GLIBC_TUNABLES="$(sed -n 's/.*GLIBC_TUNABLES=\([^ ]*\) .*/\1/p' "$(dirname "$0")/../../scripts/run.sh")" \
  "$program" >"$log" 2>/dev/null &
pid=$!
wait_for_line "^Loading assets finished\.\.\.$" 120 || fail "no loading lines"
head -1 "$log" | grep -qE "^OpenGL .+, GLSL .+$" || fail "first line is not the version line"
grep -qx "Loading assets..." "$log" || fail "no 'Loading assets...' line"
grep -qx "Couldn't create sound engine" "$log" || fail "no sound engine message"
wait_for_line "^[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?$" 60 || fail "no frame-rate line"

# On a kernel that gives huge pages to memory that asks for them, the
# driver's large blocks (shadow cube maps, multisampled targets) sit on huge
# pages when the environment asks for them, as the run script does.
if grep -q '\[madvise\]' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null; then
  huge_kb="$(awk '/^AnonHugePages:/ { print $2 }' "/proc/$pid/smaps_rollup")"
  (( huge_kb >= 100 * 1024 )) || fail "only ${huge_kb} kB of the program's memory sit on huge pages"
  # After loading the frames get plain pages, so the show's few small
  # allocations do not each fault in 2 MB.
  grep -qE '^THP_enabled:[[:space:]]+0$' "/proc/$pid/status" || fail "huge pages still on after loading"
fi

# Other tests' hidden windows on the same display have the same title.
window="$(xdotool search --sync --all --onlyvisible --pid "$pid" --name '^OMBRAL-2018$' | head -1)"
[[ -n "$window" ]] || fail "window OMBRAL-2018 not found"
xdotool windowfocus --sync "$window" 2>/dev/null || true

xdotool key --window "$window" F6
wait_for_line "^Brightness: 0\.01$" 30 || fail "F6 did not raise the brightness"
xdotool key --window "$window" F7
wait_for_line "^Brightness: 0$" 30 || fail "F7 did not lower the brightness"

# Free flight: F2 leaves the path, W flies along the viewing direction at
# 12 units per second, Space prints the pose. Frames here last a good part
# of a second, so the moves are measured with generous bounds.
pose_count() { grep -c "^Position: " "$log"; }
print_pose() {  # waits for the next pose line and echoes "x y z"
  local before; before="$(pose_count)"
  xdotool key --window "$window" space
  for _ in $(seq 1 100); do (( $(pose_count) > before )) && break; sleep 0.1; done
  grep "^Position: " "$log" | tail -1 | sed 's/^Position: //; s/,/ /g'
}
xdotool key --window "$window" F2
sleep 0.5
read -r x1 y1 z1 <<<"$(print_pose)"
grep -qE "^Direction: -?[0-9.e+-]+,-?[0-9.e+-]+,-?[0-9.e+-]+$" "$log" || fail "no direction line after Space"
sleep 0.5
read -r x2 y2 z2 <<<"$(print_pose)"
[[ "$x1 $y1 $z1" == "$x2 $y2 $z2" ]] || fail "free camera drifted without keys: $x1,$y1,$z1 -> $x2,$y2,$z2"
xdotool keydown --window "$window" w; sleep 2; xdotool keyup --window "$window" w
read -r x3 y3 z3 <<<"$(print_pose)"
distance="$(awk -v a="$x2" -v b="$y2" -v c="$z2" -v d="$x3" -v e="$y3" -v f="$z3" \
  'BEGIN { printf "%.3f", sqrt((d-a)^2 + (e-b)^2 + (f-c)^2) }')"
awk -v d="$distance" 'BEGIN { exit !(d > 12 && d < 48) }' || fail "W for two seconds moved $distance units (about 24 expected)"
# Back on the path the camera moves by itself again.
xdotool key --window "$window" F2
sleep 1
read -r x4 y4 z4 <<<"$(print_pose)"
[[ "$x3 $y3 $z3" != "$x4 $y4 $z4" ]] || fail "camera did not move back on the path"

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

echo "PASS (W moved $distance units)"
