#!/usr/bin/env bash
# The viewer's command line and show transport against the real window:
# --help and refused arguments, --start, P, Left/Right and Home, checked
# through the lines the program prints (show time, camera pose) and a
# reference camera path; F5 and F3 through screenshots of the window; F2
# into free flight during a slow frame through the direction Space prints.
# Run from the build directory with the program's path as the first
# argument.
set -uo pipefail

program="$(realpath "$1")"
path_at="$PWD/tests/camera_path_at"
log="$(mktemp)"
workdir="$(mktemp -d)"
trap 'rm -rf "$log" "$workdir"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; [[ -n "${server:-}" ]] && kill "$server" 2>/dev/null' EXIT
mkdir -p "$workdir/assets"
# The shaders are copied: the look-development checks edit them.
cp -r "$PWD/assets/shaders" "$workdir/assets/shaders"
[[ -d "$PWD/assets/music" ]] && ln -s "$PWD/assets/music" "$workdir/assets/music"
[[ -d "$PWD/models" ]] && ln -s "$PWD/models" "$workdir/models"
# The command line must win over these.
printf 'fullscreen=false\nwidth=640\nheight=360\nMSAA=4\n' > "$workdir/assets/config.ini"
cd "$workdir"
# On standard error, so that a failure inside a call whose output is taken
# or discarded still shows.
fail() { { echo "FAIL: $*"; echo "--- program output:"; cat "$log"; } >&2; exit 1; }

[[ -x "$path_at" ]] || fail "reference program $path_at not built"
command -v Xvfb >/dev/null || fail "needs Xvfb (the checks take an X server of their own)"
# Keys are typed into the focused window, so the checks take an X server of
# their own: on a shared one another test's window may take the focus.
# The pointer starts at the screen's centre (240, 160): inside the 320 x 180
# window and off its centre, where GLFW warps it back whenever the window
# loses the focus (the slow-frame check below needs that).
Xvfb -displayfd 3 -screen 0 480x320x24 -nolisten tcp 3>"$workdir/display" 2>/dev/null &
server=$!
for _ in $(seq 1 50); do [[ -s "$workdir/display" ]] && break; sleep 0.1; done
[[ -s "$workdir/display" ]] || fail "Xvfb did not start"
DISPLAY=":$(head -1 "$workdir/display")"
export DISPLAY

# --- Command line --------------------------------------------------------
"$program" --help >"$log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "--help exit code $status"
for option in --start --size --samples --fullscreen --windowed; do
  grep -q -- "$option" "$log" || fail "--help does not name $option"
done
grep -q "^OpenGL" "$log" && fail "--help opened a window"

# Each refused argument: exit code 2, one line on standard error naming the
# problem, nothing on standard output (no window was opened).
while IFS='|' read -r arguments expected; do
  read -ra words <<<"$arguments"
  out="$("$program" "${words[@]}" 2>"$log.err")"; status=$?
  [[ $status -eq 2 ]] || fail "'$arguments' exit code $status, expected 2"
  [[ -z "$out" ]] || fail "'$arguments' printed on standard output: $out"
  [[ "$(wc -l <"$log.err")" -eq 1 ]] || fail "'$arguments' gave not one line: $(cat "$log.err")"
  grep -qF -- "$expected" "$log.err" || fail "'$arguments' said: $(cat "$log.err") (expected '$expected')"
done <<'CASES'
--start -1|--start wants show seconds
--start 500|--start wants show seconds from 0 to
--start soon|--start wants show seconds
--start|--start needs a value
--size 320|--size wants WIDTHxHEIGHT
--size 0x180|--size wants WIDTHxHEIGHT
--size 99999x180|--size wants WIDTHxHEIGHT
--samples 0|--samples wants 1 to 16
--samples 2.5|--samples wants 1 to 16
--fullscreen --windowed|excludes
--frobnicate|unknown argument '--frobnicate'
extra|unknown argument 'extra'
CASES
rm -f "$log.err"

# --- A run that starts at 40 s --------------------------------------------
wait_for_line() {  # pattern, seconds
  local waited=0
  until grep -qE "$1" "$log"; do
    sleep 0.2; waited=$((waited + 1))
    ((waited > $2 * 5)) && return 1
  done
  return 0
}
line_count() { grep -cE "$1" "$log"; }
# Sends a key and waits for one more line matching the pattern; echoes it.
# Space only prints, so it is sent again every 10 s while no line comes (a
# key can be lost while a loaded machine is busy); other keys change state
# and are sent once.
key_and_line() {  # key, pattern
  local before; before="$(line_count "$2")"
  # Keys go through the X test extension to the focused window, as a
  # keyboard's do (a key sent to a window as a synthetic event went missing
  # now and then on a loaded machine).
  xdotool key "$1"
  for tick in $(seq 1 300); do
    (( $(line_count "$2") > before )) && break
    [[ "$1" == space ]] && (( tick % 100 == 0 )) && xdotool key "$1"
    sleep 0.1
  done
  (( $(line_count "$2") > before )) || fail "no line matching '$2' after $1"
  grep -E "$2" "$log" | tail -1
}
pose() {  # "x y z" of the last Position line
  grep "^Position: " "$log" | tail -1 | sed 's/^Position: //; s/,/ /g'
}
# Largest difference of the camera from the reference path at show time t.
distance_from_path() {  # t
  read -r px py pz _ <<<"$("$path_at" "$1")"
  read -r cx cy cz <<<"$(pose)"
  awk -v a="$px" -v b="$py" -v c="$pz" -v d="$cx" -v e="$cy" -v f="$cz" \
    'BEGIN { printf "%.5f", sqrt((d-a)^2 + (e-b)^2 + (f-c)^2) }'
}
show_time_of() { sed -E 's/.* ([0-9]+\.[0-9]+)$/\1/' <<<"$1"; }
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

MESA_DEBUG=1 SDL_AUDIODRIVER=dummy "$program" --start 40 --size 320x180 --samples 1 --windowed >"$log" 2>&1 &
pid=$!
wait_for_line "^Loading assets finished" 120 || fail "no loading lines"
wait_for_line "^Show time: 40\.000$" 120 || fail "no 'Show time: 40.000' line after --start 40"
window="$(xdotool search --sync --all --onlyvisible --pid "$pid" --name '^OMBRAL-2018$' | head -1)"
[[ -n "$window" ]] || fail "window OMBRAL-2018 not found"
xdotool windowfocus --sync "$window" || fail "window OMBRAL-2018 did not take the focus"
geometry="$(xdotool getwindowgeometry "$window" | grep Geometry | awk '{ print $2 }')"
[[ "$geometry" == "320x180" ]] || fail "window is $geometry, --size asked for 320x180"

# P holds the show: the time it reports and the camera stay put.
paused="$(show_time_of "$(key_and_line p '^Paused at show time ')")"
near "$paused" 40 5 || fail "paused at $paused, long after the start at 40"
key_and_line space '^Show time: ' >/dev/null
read -r x1 y1 z1 <<<"$(pose)"
offset="$(distance_from_path "$paused")"
near "$offset" 0 0.01 || fail "camera at $x1,$y1,$z1 is $offset from the path at $paused s"
sleep 1.5
held="$(show_time_of "$(key_and_line space '^Show time: ')")"
read -r x2 y2 z2 <<<"$(pose)"
[[ "$held" == "$paused" ]] || fail "show time moved while paused: $paused -> $held"
[[ "$x1 $y1 $z1" == "$x2 $y2 $z2" ]] || fail "camera moved while paused: $x1,$y1,$z1 -> $x2,$y2,$z2"

# Right jumps 5 s on; the camera is where the path is then.
jumped="$(show_time_of "$(key_and_line Right '^Show time: ')")"
near "$jumped" "$(awk -v t="$paused" 'BEGIN { print t + 5 }')" 0.0015 || fail "Right went from $paused to $jumped"
key_and_line space '^Position: ' >/dev/null
offset="$(distance_from_path "$jumped")"
near "$offset" 0 0.01 || fail "after Right the camera is $offset from the path at $jumped s"
# Left twice: 5 s before the pause.
key_and_line Left '^Show time: ' >/dev/null
back="$(show_time_of "$(key_and_line Left '^Show time: ')")"
near "$back" "$(awk -v t="$paused" 'BEGIN { print t - 5 }')" 0.0015 || fail "Left twice went from $jumped to $back"
key_and_line space '^Position: ' >/dev/null
offset="$(distance_from_path "$back")"
near "$offset" 0 0.01 || fail "after Left the camera is $offset from the path at $back s"
# Home: the show from the start, still paused.
home="$(show_time_of "$(key_and_line Home '^Show time: ')")"
[[ "$home" == "0.000" ]] || fail "Home went to $home"

# --- Screenshots of the paused frame ---------------------------------------
# Still paused, so the frame holds still between screenshots. A frame can
# take over a second on a loaded machine: checks of a change take shots
# until it shows, for up to ten seconds.
shot() {  # file
  sleep 1
  import -window "$window" "$1" 2>/dev/null || fail "no screenshot of the window"
}
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
# Pixels that differ between two shots within a region WxH+X+Y.
differing_in() {  # first, second, region
  convert "$1" -crop "$3" +repage "$1.part.png"
  convert "$2" -crop "$3" +repage "$2.part.png"
  differing_pixels "$1.part.png" "$2.part.png"
}
shot_until() {  # file, condition command (given the file)
  local file="$1"; shift
  for _ in $(seq 1 10); do
    shot "$file"
    "$@" "$file" && return 0
  done
  return 1
}
same_as() { [[ "$(differing_pixels "$1" "$2")" -eq 0 ]]; }
# A shot that two shots in a row agree on: a screenshot taken while the
# window's content is being replaced may hold part of two frames.
settled_shot() {  # file
  shot "$1"
  for _ in $(seq 1 10); do
    shot "$1.next.png"
    same_as "$1" "$1.next.png" && return 0
    mv "$1.next.png" "$1"
  done
  return 1
}
# The frame Home asked for is on screen once two shots in a row agree.
settled_shot before.png || fail "the paused frame does not settle after Home"
shot still.png
[[ "$(differing_pixels before.png still.png)" -eq 0 ]] || fail "the paused frame changes by itself"

# --- F3: the stats overlay in the top left corner ---------------------------
overlay_shown() { (( $(differing_in before.png "$1" 160x120+0+0) > 1000 )); }
key_and_line F3 '^Stats overlay on$' >/dev/null
shot_until stats.png overlay_shown \
  || fail "F3 changed only $(differing_in before.png stats.png 160x120+0+0) pixels in the top left corner"
outside="$(differing_in before.png stats.png 120x180+200+0)"
[[ "$outside" -eq 0 ]] || fail "the overlay changed $outside pixels on the right of the window"
key_and_line F3 '^Stats overlay off$' >/dev/null
shot_until hidden.png same_as before.png || fail "the frame is not as before after F3 hid the overlay"

# --- F5: shaders rebuilt from their files ----------------------------------
combine="assets/shaders/2tex_combine_fs.txt"
# The combine pass ends painting everything pure red.
sed -i '$ s/^}$/    fragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}/' "$combine"
key_and_line F5 '^Shaders reloaded: ' | grep -qE ' 0 kept' || fail "F5 kept a program after a valid edit"
mean_red_green() { convert "$1" -format '%[fx:mean.r] %[fx:mean.g]' info:; }
all_red() {
  local red; red="$(mean_red_green "$1")"
  awk -v r="${red% *}" -v g="${red#* }" 'BEGIN { exit !(r > 0.9 && g < 0.1) }'
}
shot_until edited.png all_red || fail "the edited frame is not red: $(mean_red_green edited.png)"
settled_shot edited.png || fail "the edited frame does not settle"
changed="$(differing_pixels before.png edited.png)"
(( changed > 320 * 180 / 2 )) || fail "F5 after an edit changed only $changed pixels"
# A broken file: the compiler's message with the file's name, and the
# picture of the last program that built.
echo "this line is not GLSL" >> "$combine"
key_and_line F5 '^Shaders reloaded: ' | grep -qE ' 1 kept' || fail "F5 did not keep the broken program"
grep -qE "^assets/shaders/2tex_combine_fs\.txt: .*(error|ERROR)" "$log" || fail "no compiler message naming the file"
settled_shot broken.png || fail "the frame does not settle after a failed rebuild"
[[ "$(differing_pixels edited.png broken.png)" -eq 0 ]] \
  || fail "the picture changed after a failed rebuild: $(differing_pixels edited.png broken.png) pixels"
grep -q "Mesa: User error" "$log" && fail "GL errors during the rebuilds"

# P again: the show plays on from there.
key_and_line p '^Playing at show time 0\.000$' >/dev/null
sleep 2
later="$(show_time_of "$(key_and_line space '^Show time: ')")"
near "$later" 4.5 3 || fail "after resuming the show time is $later"

# --- F2 during a slow frame -------------------------------------------------
# On a loaded machine a frame can take seconds, and everything that reached
# the window meanwhile is handled in one poll before the frame's one cursor
# sample: here the focus going away and coming back (GLFW then warps the
# pointer back and to the window's centre) and the F2 press. The program is
# stopped while they happen, which makes that frame as slow as need be.
key_and_line p '^Paused at show time ' >/dev/null
path_direction="$(key_and_line space '^Direction: ')"
root_window="$(xdotool search --maxdepth 0 --name '')"
kill -STOP "$pid"
refocused=0
xdotool windowfocus --sync "$root_window" && xdotool windowfocus --sync "$window" && refocused=1
xdotool key F2
# Before any failure: a stopped program would not end with the check.
kill -CONT "$pid"
((refocused)) || fail "the focus did not go to the root window and back"
# Space in the poll that handles F2 prints the pose of the frame before;
# free flight's own shows once a frame has run.
direction="$path_direction"
for _ in $(seq 1 20); do
  [[ "$direction" != "$path_direction" ]] && break
  sleep 0.5
  direction="$(key_and_line space '^Direction: ')"
done
[[ "$direction" != "$path_direction" ]] || fail "F2 did not switch to free flight"
# Free flight starts looking down -z; the switch must not turn it.
read -r dx dy dz <<<"$(sed 's/^Direction: //; s/,/ /g' <<<"$direction")"
{ near "$dx" 0 0.001 && near "$dy" 0 0.001 && near "$dz" -1 0.001; } \
  || fail "F2 during a slow frame turned the camera: $direction"

xdotool key --window "$window" Escape
for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "Escape did not close the window"
wait "$pid"; status=$?; pid=""
[[ $status -eq 0 ]] || fail "exit code $status after Escape"
echo "PASS"
