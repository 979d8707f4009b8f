#!/usr/bin/env bash
# The per-frame log (--frame-log FILE) of both programs: the capture tool's
# rows are the frames it wrote (count, numbers, show times; the pre-roll is
# not logged) and their sums are the timing table's ms/frame figures; the
# viewer's rows are its frames in order, a few of them arriving after their
# frame; a file that cannot be written is refused before any window. Run
# from the build directory with the viewer's path as the first argument.
set -uo pipefail

program="$(realpath "$1")"
capture="$(dirname "$program")/ombral-capture"
work="$(mktemp -d)"
trap 'rm -rf "$work"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; [[ -n "${server:-}" ]] && kill "$server" 2>/dev/null' EXIT
log="$work/log"
fail() { { echo "FAIL: $*"; [[ -f "$log" ]] && { echo "--- last output:"; tail -40 "$log"; }; } >&2; exit 1; }

[[ -x "$capture" ]] || fail "no capture tool at $capture"
command -v Xvfb >/dev/null || fail "needs Xvfb"

# --- Refused files: one line, exit code 2, no window ------------------------
for tool in "$program" "$capture"; do
  name="$(basename "$tool")"
  "$tool" --help >"$log" 2>&1
  grep -q -- "--frame-log FILE" "$log" || fail "$name --help does not list --frame-log FILE"
  out="$("$tool" --frame-log "$work/missing/frames.csv" --size 160x90 2>"$log.err")"; status=$?
  [[ $status -eq 2 ]] || fail "$name with an unwritable frame log: exit code $status, expected 2"
  [[ -z "$out" ]] || fail "$name printed on standard output (a window opened?): $out"
  [[ "$(wc -l <"$log.err")" -eq 1 ]] || fail "$name gave not one line: $(cat "$log.err")"
  grep -qx "$name: cannot write the frame log $work/missing/frames.csv: No such file or directory" "$log.err" \
    || fail "$name said: $(cat "$log.err")"
done
grep -q "pre-roll's frames are not logged" <("$capture" --help) || fail "capture --help does not say the pre-roll is not logged"

# The checks below take an X server of their own: the viewer's Escape goes
# to the focused window.
Xvfb -displayfd 3 -screen 0 480x320x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 1 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

header_of() { head -1 "$1"; }
# The column number of a name in the log's header.
column_of() {  # file, name
  header_of "$1" | tr ',' '\n' | grep -nx "$2" | cut -d: -f1
}

# --- The capture tool: 5 written frames after a pre-roll --------------------
"$capture" --size 160x90 --from 7.5 --to 8 --fps 10 --preroll-step 0.5 --no-progress -o "$work/frames" \
  --frame-log "$work/capture.csv" >"$log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "capture exit code $status"
csv="$work/capture.csv"
header="$(header_of "$csv")"
[[ "$header" == frame,show_time,*,update_ms,submit_ms,wall_ms ]] || fail "header is '$header'"
for pass in shadow scene combine; do
  [[ -n "$(column_of "$csv" "${pass}_ms")" ]] || fail "no ${pass}_ms column in '$header'"
done
(( $(column_of "$csv" shadow_ms) < $(column_of "$csv" scene_ms) )) || fail "the columns are not in frame order"
rows="$(tail -n +2 "$csv")"
[[ "$(wc -l <<<"$rows")" -eq 5 ]] || fail "$(wc -l <<<"$rows") rows for 5 written frames"
[[ "$(cut -d, -f1,2 <<<"$rows" | tr '\n' ' ')" == \
   "0,7.600000 1,7.700000 2,7.800000 3,7.900000 4,8.000000 " ]] \
  || fail "frames and show times are: $(cut -d, -f1,2 <<<"$rows" | tr '\n' ' ')"
# Each column's sum over the frames is the table's ms/frame times the
# frames (the table rounds its figure to 0.001 ms, the log each cell).
check_sum() {  # column name in the log, row name in the table
  local column table_row logged
  column="$(column_of "$csv" "$1")"
  table_row="$(grep -E "^$2 +(GPU|CPU|wall) " "$log" | head -1)"
  [[ -n "$table_row" ]] || { [[ -z "$(cut -d, -f"$column" <<<"$rows" | tr -d '\n')" ]] && return 0; \
    fail "$1 is logged but the table has no '$2' row"; }
  logged="$(cut -d, -f"$column" <<<"$rows" | awk '{ s += $1 } END { printf "%.4f", s / 5 }')"
  awk -v a="$logged" -v b="$(awk '{ print $NF }' <<<"$table_row")" \
    'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 0.0015) }' \
    || fail "$1 averages $logged ms over the log, the table says: $table_row"
}
for pass in $(header_of "$csv" | tr ',' '\n' | grep '_ms$' | sed 's/_ms$//'); do
  case "$pass" in
    wall) check_sum wall_ms frame ;;
    *) check_sum "${pass}_ms" "$pass" ;;
  esac
done
# A pass that did not run leaves its cell empty: no shadow map is drawn at
# 7.6 s (the beam stands still) and the contours are off.
[[ -z "$(cut -d, -f"$(column_of "$csv" contour_ms)" <<<"$rows" | tr -d '\n')" ]] \
  || fail "contour cells are not empty while the contours are off"
[[ -n "$(cut -d, -f"$(column_of "$csv" scene_ms)" <<<"$rows" | grep -v '^$' | wc -l | grep -x 5)" ]] \
  || fail "a frame has no scene time"

# --- The viewer: its frames in order, the last ones read after the loop ----
SDL_AUDIODRIVER=dummy "$program" --start 8 --size 160x90 --samples 1 --windowed \
  --frame-log "$work/viewer.csv" >"$log" 2>&1 &
pid=$!
# Loaded once every program has had its first draw (the last phase), which
# under the sanitizers takes several seconds after the model.
loaded='^Loading: first draw of every program'
for _ in $(seq 1 600); do grep -q "$loaded" "$log" && break; sleep 0.2; done
grep -q "$loaded" "$log" || fail "the viewer did not load"
window="$(xdotool search --sync --all --onlyvisible --pid "$pid" --name '^OMBRAL-2018$' | head -1)"
[[ -n "$window" ]] || fail "window OMBRAL-2018 not found"
xdotool windowfocus --sync "$window" || fail "the window did not take the focus"
sleep 3
xdotool key Escape
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "the viewer did not close on Escape"
wait "$pid"; status=$?; pid=
[[ $status -eq 0 ]] || fail "viewer exit code $status"
csv="$work/viewer.csv"
[[ "$(header_of "$csv")" == "$header" ]] || fail "the viewer's header differs: $(header_of "$csv")"
rows="$(tail -n +2 "$csv")"
count="$(wc -l <<<"$rows")"
(( count >= 3 )) || fail "only $count frames logged in 3 s after loading"
# Every frame from 0 on, none missing at the end (those in flight when the
# loop ended are waited for), show times from 8 s on and rising, each frame
# with its scene pass, its submission and a wall time.
awk -F, -v scene="$(column_of "$csv" scene_ms)" -v submit="$(column_of "$csv" submit_ms)" '
  $1 != NR - 1 { print "row " NR " is frame " $1; bad = 1 }
  NR == 1 && ($2 < 8 || $2 > 9) { print "first show time " $2; bad = 1 }
  NR > 1 && $2 < last { print "show time falls at frame " $1; bad = 1 }
  $scene == "" || $submit == "" || !($NF > 0) { print "frame " $1 " lacks a time: " $0; bad = 1 }
  { last = $2 }
  END { exit bad }' <<<"$rows" >"$work/problems" || fail "viewer log: $(head -3 "$work/problems")"

echo "PASS"
