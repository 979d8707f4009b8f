#!/usr/bin/env bash
# A farm capture (scripts/farm-capture.sh) whose range fails: a capture
# killed by a signal, and one that exits with an error. The whole run fails,
# a line names the range, the other jobs are stopped, and nothing is left
# under the output name or beside it. The jobs run a stand-in capture
# program (no rendering), so this takes seconds. Run from the build
# directory with the demo's path as the first argument.
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$(dirname "$1")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -20 "$work/log"; }; exit 1; }

command -v parallel >/dev/null || fail "GNU parallel is not installed (scripts/setup.sh installs it)"

# Writes the frames of its range like the tool names them; the range whose
# folder is $FAKE_FAIL_RANGE kills itself or exits with $FAKE_FAIL_STATUS.
# The others take a few seconds, so that they are still running when the
# failure stops them.
cat >"$work/capture" <<'FAKE'
#!/usr/bin/env bash
from=0 to=0 fps=30 out=""
while (($#)); do
  case "$1" in
    --from) from="$2"; shift 2 ;; --to) to="$2"; shift 2 ;; --fps) fps="$2"; shift 2 ;;
    -o) out="$2"; shift 2 ;; *) shift ;;
  esac
done
if [[ "$out" == */"$FAKE_FAIL_RANGE" ]]; then
  echo "stand-in capture of $from..$to failing"
  [[ "$FAKE_FAIL_STATUS" == kill ]] && kill -KILL $$
  exit "$FAKE_FAIL_STATUS"
fi
echo "$$" >>"$FAKE_SURVIVORS"
sleep 4
count="$(awk -v from="$from" -v to="$to" -v fps="$fps" 'BEGIN { print int((to - from) * fps + 1e-6) }')"
for ((i = 0; i < count; i++)); do : >"$out/$(printf 'frame_%05d.png' "$i")"; done
FAKE
chmod +x "$work/capture"
export OMBRAL_FARM_CAPTURE="$work/capture" OMBRAL_BUILD_DIR="$build" FAKE_SURVIVORS="$work/survivors"

# run_failing RANGE STATUS: a farm run of 3 ranges on 3 slots with one bad
# range; checks the exit code and that no output or work folder is left.
run_failing() {
  local range="$1" status="$2" exit_code
  mkdir -p "$work/out"
  : >"$work/survivors"
  FAKE_FAIL_RANGE="$range" FAKE_FAIL_STATUS="$status" \
    bash "$repo/scripts/farm-capture.sh" --from 1 --to 4 --fps 10 --ranges 3 --jobs 3 -o "$work/out/show.mp4" \
    >"$work/log" 2>&1
  exit_code=$?
  [[ $exit_code -eq 1 ]] || fail "a failed $range gave exit code $exit_code, expected 1"
  [[ -z "$(ls -A "$work/out")" ]] || fail "left behind after a failed run: $(ls -A "$work/out" | tr '\n' ' ')"
  grep -q "^Wrote" "$work/log" && fail "a failed run says it wrote the output"
  # The other ranges' captures were stopped with the run, not left running.
  local pid state
  while read -r pid; do
    state="$(ps -o stat= -p "$pid")" && [[ "$state" != Z* ]] &&
      fail "the capture of another range (pid $pid, state $state) still runs after the failure"
  done <"$work/survivors"
  return 0
}

# The second of three ranges (1.0-4.0 s at 10 per second) killed.
run_failing range_002 kill
grep -qE "^range 2/3 \(show [0-9.]+-[0-9.]+ s\) failed: the capture was ended by signal 9$" "$work/log" ||
  fail "no line saying that range 2/3 was killed"
grep -qE "^farm-capture.sh: range 2/3 \(show [0-9.]+-[0-9.]+ s\) failed; no output written$" "$work/log" ||
  fail "no closing line naming range 2/3"
grep -q "stand-in capture of .* failing" "$work/log" || fail "the failed range's own output is not shown"
grep -qE "^range [13]/3 .*failed" "$work/log" && fail "a range that did not fail is reported as failed"

# The last range exits with an error.
run_failing range_003 3
grep -qE "^range 3/3 \(show [0-9.]+-4.000 s\) failed: the capture exited with code 3$" "$work/log" ||
  fail "no line saying that range 3/3 exited with code 3"
grep -qE "^farm-capture.sh: range 3/3 .* failed; no output written$" "$work/log" || fail "no closing line naming range 3/3"

# An earlier video under the output name stays as it was.
mkdir -p "$work/out"
echo "earlier video" >"$work/out/show.mp4"
FAKE_FAIL_RANGE=range_001 FAKE_FAIL_STATUS=1 \
  bash "$repo/scripts/farm-capture.sh" --from 1 --to 4 --fps 10 --ranges 3 --jobs 3 -o "$work/out/show.mp4" \
  >"$work/log" 2>&1 && fail "a failed range 1/3 gave exit code 0"
[[ "$(cat "$work/out/show.mp4")" == "earlier video" ]] || fail "a failed run changed the file under the output name"
[[ "$(ls -A "$work/out")" == show.mp4 ]] || fail "left behind after a failed run: $(ls -A "$work/out" | tr '\n' ' ')"

echo "PASS"
