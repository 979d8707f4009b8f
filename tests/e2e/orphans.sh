#!/usr/bin/env bash
# No helper outlives the capture tool: its own Xvfb and its ffmpeg go with it
# even when it is killed outright (SIGKILL leaves it no chance to clean up).
# Run from the build directory with the demo's path as the first argument;
# the tool sits beside it.
set -uo pipefail

capture="$(dirname "$1")/ombral-capture"
work="$(mktemp -d)"
# Start-up, the own display and the loading on two slow cores before the
# first frame reaches ffmpeg.
start_limit_seconds=120
# How long the children may take to go once their parent is gone.
exit_limit_seconds=5

# "pid start-time name" of each child seen before the kill; the start time
# tells a survivor from a new process that took a freed pid.
children=()

# The start time of a live process (a zombie has ended); fails for none.
start_time_of() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  local fields
  read -r -a fields <<<"${stat##*) }"
  [[ "${fields[0]}" != Z ]] || return 1
  echo "${fields[19]}"
}

survivors() {
  local entry pid start name
  for entry in "${children[@]}"; do
    read -r pid start name <<<"$entry"
    [[ "$(start_time_of "$pid")" == "$start" ]] && echo "$pid ($name)"
  done
}

cleanup() {
  local entry pid start name
  for entry in "${children[@]}"; do
    read -r pid start name <<<"$entry"
    [[ "$(start_time_of "$pid")" == "$start" ]] && kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -30 "$work/log"; }; exit 1; }

[[ -x "$capture" ]] || fail "no capture tool at $capture"

# Without a DISPLAY the tool starts its own Xvfb; an MP4 adds ffmpeg.
env -u DISPLAY "$capture" --size 160x90 --from 0 --to 30 --no-progress -o "$work/x.mp4" >"$work/log" 2>&1 &
tool=$!

# ffmpeg starts once the frames begin, so by then the display is up too.
waited=0
until pgrep -x -P "$tool" ffmpeg >/dev/null; do
  kill -0 "$tool" 2>/dev/null || fail "the capture ended before its encoder started"
  ((waited++ < start_limit_seconds * 5)) || fail "no ffmpeg child after $start_limit_seconds s"
  sleep 0.2
done
for pid in $(pgrep -P "$tool"); do
  start="$(start_time_of "$pid")" && children+=("$pid $start $(cat "/proc/$pid/comm" 2>/dev/null)")
done
printf '%s\n' "${children[@]}" | grep -q " Xvfb$" || fail "no Xvfb among the children: ${children[*]}"

kill -KILL "$tool"
wait "$tool" 2>/dev/null

waited=0
while [[ -n "$(survivors)" ]] && ((waited++ < exit_limit_seconds * 10)); do
  sleep 0.1
done
left="$(survivors | tr '\n' ' ')"
[[ -z "$left" ]] || fail "alive $exit_limit_seconds s after the capture tool was killed: $left"
echo "PASS: its children ended with the killed capture tool: $(printf '%s\n' "${children[@]}" | awk '{print $1 " (" $3 ")"}' | tr '\n' ' ')"
