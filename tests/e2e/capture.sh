#!/usr/bin/env bash
# The capture tool as a user runs it: help and refused options, PNG frames of
# a range (count, names, two runs byte-identical, one of them without any
# DISPLAY on the tool's own Xvfb), stills, the timing table, and MP4 output
# through a stand-in ffmpeg that records what it was given. Run from the
# build directory with the demo's path as the first argument; the tool sits
# beside it.
set -uo pipefail

capture="$(dirname "$1")/ombral-capture"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -40 "$work/log"; }; exit 1; }

[[ -x "$capture" ]] || fail "no capture tool at $capture"
[[ -n "${DISPLAY:-}" ]] || fail "needs an X display (run under xvfb-run)"

# Help and refused options.
"$capture" --help >"$work/log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "--help exit code $status"
grep -q "^Usage: ombral-capture" "$work/log" || fail "--help prints no usage"
"$capture" --fps 0 >"$work/log" 2>&1; status=$?
[[ $status -eq 2 ]] || fail "--fps 0 exit code $status, expected 2"
grep -q "^ombral-capture: --fps wants" "$work/log" || fail "--fps 0 gives no reason"

# A short range with the beam and its dust: 5 frames at 10 per second.
range=(--size 160x90 --from 7.5 --to 8 --fps 10 --preroll-step 0.5 --no-progress)
"$capture" "${range[@]}" -o "$work/first" >"$work/log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "capture exit code $status"
count="$(ls "$work/first" | wc -l)"
[[ $count -eq 5 ]] || fail "$count frames for 0.5 s at 10 frames per second, expected 5"
for i in 0 1 2 3 4; do
  [[ -s "$work/first/frame_0000$i.png" ]] || fail "frame_0000$i.png missing"
done
grep -q "^Wrote 5 frames to $work/first$" "$work/log" || fail "no closing line"
grep -q "^Per-pass timing over 5 written frames (160x90, 4 samples)" "$work/log" || fail "no timing title"
for row in scene combine "all passes" update submit frame; do
  grep -qE "^$row +(GPU|CPU|wall) +5 " "$work/log" || fail "timing table has no '$row' row over 5 frames"
done
identify -format "%w %h\n" "$work/first/frame_00000.png" | grep -qx "160 90" || fail "frame size is not 160x90"
# One line per loading phase, in the order the loading passes them.
phases="$(sed -nE 's/^Loading: (.*) \.\.\. [0-9]+\.[0-9] s$/\1/p' "$work/log" | paste -sd, -)"
expected_phases="opening the window,building programs,reading and decoding the model,uploading the model,first draw of every program"
[[ "$phases" == "$expected_phases" ]] || fail "loading phases '$phases', expected '$expected_phases'"

# The same command again, this time with no display at all: the tool starts
# its own Xvfb. Same driver, same steps: the same bytes.
env -u DISPLAY "$capture" "${range[@]}" -o "$work/second" >"$work/log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "capture without DISPLAY exit code $status"
grep -q "^No usable DISPLAY: rendering on our own Xvfb at :[0-9]*$" "$work/log" || fail "no own-display line"
# A DISPLAY that names no server counts as none.
DISPLAY=:4095 "$capture" --size 64x36 --at 0.1 --no-progress -o "$work/unreachable" >"$work/log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "capture with an unreachable DISPLAY exit code $status"
grep -q "^No usable DISPLAY" "$work/log" || fail "an unreachable DISPLAY did not start our own Xvfb"
[[ -s "$work/unreachable/at_000.100.png" ]] || fail "no still with an unreachable DISPLAY"
for i in 0 1 2 3 4; do
  cmp -s "$work/first/frame_0000$i.png" "$work/second/frame_0000$i.png" || fail "frame $i differs between two runs"
done
cmp -s "$work/first/frame_00000.png" "$work/first/frame_00004.png" && fail "the show did not move over 0.4 s"

# Stills at chosen show times.
"$capture" --size 160x90 --at 2.25,1.5 --preroll-step 0.25 --no-progress -o "$work/stills" >"$work/log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "stills exit code $status"
[[ "$(ls "$work/stills" | tr '\n' ' ')" == "at_001.500.png at_002.250.png " ]] || \
  fail "stills are: $(ls "$work/stills" | tr '\n' ' ')"

# MP4: a stand-in ffmpeg records its arguments and how many bytes it read.
mkdir -p "$work/bin"
cat >"$work/bin/ffmpeg" <<'FAKE'
#!/bin/sh
printf '%s\n' "$@" >"$FAKE_FFMPEG_LOG.args"
wc -c >"$FAKE_FFMPEG_LOG.bytes"
exit "${FAKE_FFMPEG_STATUS:-0}"
FAKE
chmod +x "$work/bin/ffmpeg"
export FAKE_FFMPEG_LOG="$work/ffmpeg"
PATH="$work/bin:$PATH" "$capture" --size 160x90 --from 1 --to 1.5 --fps 10 --no-progress -o "$work/show.mp4" \
  >"$work/log" 2>&1; status=$?
[[ $status -eq 0 ]] || fail "mp4 capture exit code $status"
bytes="$(tr -d ' ' <"$work/ffmpeg.bytes")"
[[ "$bytes" -eq $((5 * 160 * 90 * 3)) ]] || fail "ffmpeg read $bytes bytes, expected 5 raw 160x90 RGB frames"
grep -qx -- "-video_size" "$work/ffmpeg.args" && grep -qx "160x90" "$work/ffmpeg.args" || fail "no frame size for ffmpeg"
tail -1 "$work/ffmpeg.args" | grep -qx "file:$work/show.mp4" || fail "ffmpeg output is $(tail -1 "$work/ffmpeg.args")"
if [[ -f assets/music/Velmora_-_05_-_Siesta.mp3 ]]; then
  grep -qx "file:assets/music/Velmora_-_05_-_Siesta.mp3" "$work/ffmpeg.args" || fail "music not given to ffmpeg"
  tr '\n' ' ' <"$work/ffmpeg.args" | grep -q -- "-ss 1.000000 -t 0.500000 -i" || fail "music not cut to the range"
fi
FAKE_FFMPEG_STATUS=1 PATH="$work/bin:$PATH" "$capture" --size 160x90 --from 1 --to 1.2 --fps 10 --no-progress \
  -o "$work/broken.mp4" >"$work/log" 2>&1; status=$?
[[ $status -eq 1 ]] || fail "a failing ffmpeg gave exit code $status, expected 1"
grep -q "ffmpeg failed with exit code 1" "$work/log" || fail "a failing ffmpeg is not reported"
PATH="/nonexistent" "$capture" --size 160x90 --to 1 -o "$work/none.mp4" >"$work/log" 2>&1; status=$?
[[ $status -eq 1 ]] || fail "mp4 without ffmpeg gave exit code $status, expected 1"
grep -q "ffmpeg was not found" "$work/log" || fail "missing ffmpeg is not explained"

echo "PASS"
