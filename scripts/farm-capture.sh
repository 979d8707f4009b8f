#!/usr/bin/env bash
# Captures the show with ombral-capture split into ranges that run side by
# side as GNU parallel jobs, on this machine's cores or on other machines
# over ssh, and joins them in order into one folder of PNG frames or one MP4
# with the music: the frames of a single run of the tool.
#
#   scripts/farm-capture.sh [options] -o OUTPUT
#
# Every range plays the show from its start without drawing it (that is what
# makes its frames those of a single run); a played frame costs a few
# hundredths of a written one, so the ranges are cut to equal cost, a
# little longer at the start than at the end.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
program="$(basename "$0")"

# Cost of a played frame (the show and its dust advanced, nothing drawn)
# against a written one on llvmpipe: --at 124 against --at 1 gives 0.6 ms
# (320x180) to 0.8 ms (1280x720) per played frame, against some 25 ms
# (160x90, 320x180) to 250 ms (1280x720) per written one.
preroll_cost=0.02
# Planning length of the show when no --to is given: the camera path's last
# control point (src/camera/CameraPath.cpp). The last range is left open,
# so a longer show is still captured to its end.
show_length=125
# Frame times closer than this are the same frame (as in the capture tool).
time_tolerance=0.000001
# Encoding of the joined video: the capture tool's own (src/capture/
# VideoEncoder.cpp), so that the farm's video is the one a single run makes.
video_options=(-c:v libx264 -preset faster -crf 18 -pix_fmt yuv420p -movflags +faststart)
audio_options=(-c:a aac -b:a 192k)
music="assets/music/Velmora_-_05_-_Siesta.mp3"
# Lines of a failed range's capture output shown.
failure_lines=8

usage() {
  cat <<EOF
Usage: $program [options] -o OUTPUT
Captures the show (or a range of it) with ombral-capture split into ranges
run as GNU parallel jobs, here or on other machines, and joins them into the
same frames a single ombral-capture run writes.

  -o, --output PATH      a folder for PNG frames (frame_00000.png, ...; it
                         must not exist yet), or a file ending in .mp4 for a
                         video with the music (written under a temporary
                         name and renamed when complete)
      --from S, --to S   show range, as ombral-capture takes it (default:
                         the whole show); FROM must fall on a frame, a
                         multiple of 1/FPS
      --fps N, --size WxH, --samples N, --hatching B, --contours B
                         passed to every range (see ombral-capture --help)
      --preroll-step S   passed to every range: faster, but the ranges may
                         then differ from a single run's frames
      --ranges N         number of ranges (default: one per job slot)
  -j, --jobs N           job slots per machine (default: its cores)
  -S, --sshlogin LOGIN   run on this machine over ssh (GNU parallel's form:
                         [N/][user@]host; ':' is this machine); repeat it or
                         separate with commas. Default: this machine only
      --remote-build DIR the build folder on the remote machines (default:
                         $build_dir)
      --keep-frames DIR  with an .mp4 output, also keep the joined PNG
                         frames in DIR (must not exist yet)
  -h, --help             this text

Each range prints one line when it is done, with its time and the time left.
Of the capture tool's output, only a failed range's last lines are shown.
Environment: OMBRAL_BUILD_DIR (default build/), OMBRAL_FARM_CAPTURE (the
capture program for every job instead of BUILD/ombral-capture).
EOF
}

fail() { echo "$program: $*" >&2; exit 1; }
usage_error() { echo "$program: $*" >&2; echo "Try '$program --help'." >&2; exit 2; }

output="" from=0 to="" fps=30 ranges="" jobs="" remote_build="$build_dir" keep_frames=""
preroll_step=""
passed=()  # options every range gets as they are
logins=()
while (($#)); do
  option="$1"
  case "$option" in
    -h | --help) usage; exit 0 ;;
    -o | --output | --from | --to | --fps | --size | --samples | --hatching | --contours | --preroll-step | \
      --ranges | -j | --jobs | -S | --sshlogin | --remote-build | --keep-frames)
      (($# >= 2)) || usage_error "$option wants a value"
      value="$2"
      shift 2 ;;
    *) usage_error "unknown option '$option'" ;;
  esac
  case "$option" in
    -o | --output) output="$value" ;;
    --from) from="$value" ;;
    --to) to="$value" ;;
    --fps) fps="$value" ;;
    --size | --samples | --hatching | --contours) passed+=("$option" "$value") ;;
    --preroll-step) preroll_step="$value"; passed+=("$option" "$value") ;;
    --ranges) ranges="$value" ;;
    -j | --jobs) jobs="$value" ;;
    -S | --sshlogin) IFS=, read -ra more <<<"$value"; logins+=("${more[@]}") ;;
    --remote-build) remote_build="$value" ;;
    --keep-frames) keep_frames="$value" ;;
  esac
done

number='^[0-9]+([.][0-9]+)?$'
[[ -n "$output" ]] || usage_error "no output: give -o FOLDER or -o FILE.mp4"
[[ "$fps" =~ ^[1-9][0-9]*$ ]] || usage_error "--fps wants a whole number above 0, got '$fps'"
[[ "$from" =~ $number ]] || usage_error "--from wants show seconds, got '$from'"
[[ -z "$to" || "$to" =~ $number ]] || usage_error "--to wants show seconds, got '$to'"
[[ -z "$ranges" || "$ranges" =~ ^[1-9][0-9]*$ ]] || usage_error "--ranges wants a whole number above 0"
[[ -z "$jobs" || "$jobs" =~ ^[1-9][0-9]*$ ]] || usage_error "--jobs wants a whole number above 0"
# A range that starts between two frames would replay with a shortened step
# where a single run takes a whole one.
awk -v from="$from" -v fps="$fps" -v tolerance="$time_tolerance" \
  'BEGIN { off = from * fps - int(from * fps + 0.5); exit !(off < tolerance * fps && -off < tolerance * fps) }' ||
  usage_error "--from $from is not on a frame at $fps frames per second (a multiple of 1/$fps)"
video=0
[[ "$output" == *.mp4 ]] && video=1
[[ -z "$keep_frames" || $video == 1 ]] || usage_error "--keep-frames goes with an .mp4 output"
# A video replaces a file of that name (at the very end); folders of frames
# are never merged into an existing one.
if ((video)); then
  [[ ! -d "$output" ]] || fail "$output is a folder"
else
  [[ ! -e "$output" ]] || fail "$output exists already: give a new folder"
fi
[[ -z "$keep_frames" || ! -e "$keep_frames" ]] || fail "$keep_frames exists already: give a new folder"
command -v parallel >/dev/null || fail "GNU parallel is not installed (scripts/setup.sh installs it)"
((video == 0)) || command -v ffmpeg >/dev/null || fail "ffmpeg is not installed (scripts/setup.sh installs it)"

capture="${OMBRAL_FARM_CAPTURE:-}"
if [[ -n "$capture" ]]; then
  capture="$(realpath "$capture")"
else
  [[ -x "$build_dir/ombral-capture" ]] || fail "no $build_dir/ombral-capture: run scripts/setup.sh first"
fi

# Job slots: N/ in a login, else --jobs, else the machine's cores.
((${#logins[@]})) || logins=(:)
slots=0 remote=0 sshlogins=() machines=""
for login in "${logins[@]}"; do
  if [[ "$login" =~ ^([0-9]+)/(.+)$ ]]; then
    count="${BASH_REMATCH[1]}" host="${BASH_REMATCH[2]}"
  elif [[ -n "$jobs" ]]; then
    count="$jobs" host="$login"
  elif [[ "$login" == : ]]; then
    count="$(nproc)" host=:
  else
    count="$(parallel --sshlogin "$login" --nonall nproc 2>/dev/null)" && [[ "$count" =~ ^[0-9]+$ ]] ||
      fail "cannot run commands on $login over ssh"
    host="$login"
  fi
  [[ "$host" == : ]] || remote=1
  slots=$((slots + count))
  sshlogins+=("$count/$host")
  machines+="${machines:+, }$count on ${host/#:/this machine}"
done
ranges="${ranges:-$slots}"

# The work folder sits beside the output, so that the finished output is
# renamed into place on the same file system.
output_parent="$(dirname "$output")"
mkdir -p "$output_parent"
work="$(mktemp -d "$output_parent/.$(basename "$output").farm-XXXXXX")"
work="$(realpath "$work")"
trap 'rm -rf "$work"' EXIT

# Ranges of equal cost: a range from s to e costs its replay, r * s, and its
# frames, e - s (in show seconds of written frames), so the cut points
# follow s' = s + C - r * s; C is found by bisection so that the last range
# ends at the end. Cut points are then rounded to whole frames.
step_ratio=1
[[ -n "$preroll_step" ]] && step_ratio="$(awk -v fps="$fps" -v step="$preroll_step" 'BEGIN { print (1 / fps) / step }')"
awk -v from="$from" -v to="${to:-$show_length}" -v open_end="$([[ -z "$to" ]] && echo 1 || echo 0)" \
  -v fps="$fps" -v wanted="$ranges" -v r="$preroll_cost" -v step_ratio="$step_ratio" -v tolerance="$time_tolerance" '
  function end_after(cost,    s, k) {
    s = from
    for (k = 0; k < n; k++) { step = cost - r * s; s += step > 0 ? step : 0 }
    return s
  }
  BEGIN {
    r *= step_ratio
    first = int(from * fps + 0.5)
    total = int((to - from) * fps + tolerance)
    if (total < 1) { print "no frame between --from and --to at this frame rate" > "/dev/stderr"; exit 1 }
    n = wanted < total ? wanted : total
    low = 0; high = (to - from) + r * to
    for (i = 0; i < 100; i++) { mid = (low + high) / 2; if (end_after(mid) < to) low = mid; else high = mid }
    s = from; cut[0] = 0; cut[n] = total
    for (k = 1; k < n; k++) {
      step = high - r * s; s += step > 0 ? step : 0
      cut[k] = int((s - from) * fps + 0.5)
      if (cut[k] < cut[k - 1] + 1) cut[k] = cut[k - 1] + 1
      if (cut[k] > total - (n - k)) cut[k] = total - (n - k)
    }
    for (k = 0; k < n; k++) {
      start = (first + cut[k]) / fps
      finish = (k == n - 1 && open_end) ? "-" : sprintf("%.9f", (first + cut[k + 1]) / fps)
      # index, folder, from, to, frames, model cost (milliseconds of written frames)
      printf "%d range_%03d %.9f %s %d %d\n", k + 1, k + 1, start, finish, cut[k + 1] - cut[k],
        1000 * (r * start + (cut[k + 1] - cut[k]) / fps)
    }
  }' >"$work/ranges" || fail "cannot cut $from..${to:-end} into ranges"
range_count="$(wc -l <"$work/ranges")"

# One range, run by GNU parallel here or on a remote machine: prints
# "started INDEX" and "done INDEX SECONDS FRAMES", or "failed INDEX STATUS"
# and the end of the capture's output.
capture_range() {
  local index="$1" name="$2" from="$3" to="$4" work="$5" local_build="$6" remote_build="$7" capture="$8"
  shift 8
  local build out
  # Local jobs write into the work folder; remote ones into their own
  # folder, which parallel brings back (--return).
  if [[ "${PARALLEL_SSHLOGIN:-:}" == : ]]; then
    build="$local_build" out="$work/$name"
  else
    build="$remote_build" out="$PWD/$name"
  fi
  [[ -n "$capture" ]] || capture="$build/ombral-capture"
  local range=(--from "$from")
  [[ "$to" == - ]] || range+=(--to "$to")
  echo "started $index"
  mkdir -p "$out"
  local started=$SECONDS status=0
  (cd "$build" && exec "$capture" "${range[@]}" "$@" --no-progress -o "$out") >"$out/capture.log" 2>&1 || status=$?
  if ((status == 0)); then
    echo "done $index $((SECONDS - started)) $(find "$out" -maxdepth 1 -name 'frame_*.png' | wc -l)"
    return 0
  fi
  echo "failed $index $status"
  tail -n "$FAILURE_LINES" "$out/capture.log" | sed 's/^/log /'
  return "$status"
}
export -f capture_range
export FAILURE_LINES="$failure_lines"

parallel_options=(--colsep ' ' --line-buffer --halt now,fail=1 --joblog "$work/joblog"
  --sshlogin "$(IFS=,; echo "${sshlogins[*]}")" --env capture_range --env FAILURE_LINES)
# Remote jobs run in a folder of their own and their range comes back.
((remote == 0)) || parallel_options+=(--workdir ... --return '{2}' --cleanup)
fixed="$(printf '%q ' "$work" "$build_dir" "$remote_build" "$capture" --fps "$fps" "${passed[@]}")"

describe() {  # INDEX: "range 2/4 (show 1.000-2.000 s)"
  local line
  line="$(sed -n "${1}p" "$work/ranges")"
  read -r _ _ start finish _ _ <<<"$line"
  [[ "$finish" == - ]] && finish=end || finish="$(printf '%.3f' "$finish")"
  printf 'range %d/%d (show %.3f-%s s)' "$1" "$range_count" "$start" "$finish"
}

# Reads the jobs' lines and prints one line per finished range with its
# time and the time left, and the failed range's lines.
report() {
  local -A started_at=() cost=() finished=()
  local done_cost=0 done_seconds=0 done_count=0 range_index range_cost
  while read -r range_index _ _ _ _ range_cost; do
    cost[$range_index]="$range_cost"
  done <"$work/ranges"
  local kind rest index seconds frames now left
  while read -r kind rest; do
    read -r index seconds frames <<<"$rest"
    now="${EPOCHREALTIME/./}"; now=$((now / 1000))
    case "$kind" in
      started) started_at[$index]="$now" ;;
      done)
        finished[$index]=1
        done_count=$((done_count + 1))
        done_cost=$((done_cost + cost[$index]))
        done_seconds=$((done_seconds + seconds))
        left="$(time_left "$now")"
        echo "$(describe "$index"): $frames frames in $seconds s; $done_count of $range_count done, $left" ;;
      failed)
        if ((seconds > 128)); then
          echo "$(describe "$index") failed: the capture was ended by signal $((seconds - 128))"
        else
          echo "$(describe "$index") failed: the capture exited with code $seconds"
        fi ;;
      log) echo "  $rest" ;;
    esac
  done
}

# The time left after NOW (milliseconds): a range takes its cost times the
# seconds per cost of the ranges done; a running range ends that long after
# its start, a waiting one that long after the earliest slot is free.
time_left() {
  local now="$1" end=0 index share
  local -a slot_free=()
  ((done_count < range_count)) || { echo "none left"; return; }
  for ((index = 1; index <= range_count; index++)); do
    [[ -z "${finished[$index]:-}" ]] || continue
    share=$((cost[$index] * done_seconds * 1000 / done_cost))
    if [[ -n "${started_at[$index]:-}" ]]; then
      slot_free+=($((started_at[$index] + share)))
    fi
  done
  while ((${#slot_free[@]} < slots)); do slot_free+=("$now"); done
  for ((index = 1; index <= range_count; index++)); do
    [[ -z "${finished[$index]:-}" && -z "${started_at[$index]:-}" ]] || continue
    share=$((cost[$index] * done_seconds * 1000 / done_cost))
    # The earliest free slot takes it.
    local earliest=0 k
    for k in "${!slot_free[@]}"; do ((slot_free[k] < slot_free[earliest])) && earliest=$k; done
    slot_free[earliest]=$((slot_free[earliest] > now ? slot_free[earliest] + share : now + share))
  done
  for k in "${!slot_free[@]}"; do ((slot_free[k] > end)) && end=${slot_free[k]}; done
  local seconds=$(((end - now + 999) / 1000))
  ((seconds > 0)) || seconds=0
  printf 'about %d min %02d s left\n' $((seconds / 60)) $((seconds % 60))
}

echo "Capturing $(printf "%.3f" "$from")-$([[ -n "$to" ]] && printf "%.3f" "$to" || echo end) s at $fps frames per second in $range_count ranges on $slots job slots ($machines)"
started=$SECONDS
status=0
# From the work folder: that is where parallel brings the remote ranges.
(cd "$work" && parallel "${parallel_options[@]}" "capture_range {1} {2} {3} {4} $fixed" :::: "$work/ranges" \
  2>"$work/parallel.log") | report || status=$?
if ((status != 0)); then
  # The first job that ended badly in the job log is the cause; the others
  # were stopped because of it.
  failed="$(awk -F '\t' 'NR > 1 && ($7 != 0 || $8 != 0) { print $1; exit }' "$work/joblog")"
  if [[ -n "$failed" ]]; then
    echo "$program: $(describe "$failed") failed; no output written" >&2
  else
    echo "$program: the jobs failed (GNU parallel said:)" >&2
    tail -n "$failure_lines" "$work/parallel.log" >&2
  fi
  exit 1
fi

# Each range's frames, checked and numbered on from the previous range's.
mkdir "$work/frames"
next=0
while read -r index name _ finish expected _; do
  [[ -d "$work/$name" ]] || fail "$(describe "$index") came back with no frames; no output written"
  count="$(find "$work/$name" -maxdepth 1 -name 'frame_*.png' | wc -l)"
  if [[ "$finish" != - && "$count" -ne "$expected" ]] || ((count == 0)); then
    fail "$(describe "$index") wrote $count frames, expected $expected; no output written"
  fi
  for ((frame = 0; frame < count; frame++)); do
    printf -v from_name 'frame_%05d.png' "$frame"
    printf -v to_name 'frame_%05d.png' "$next"
    mv "$work/$name/$from_name" "$work/frames/$to_name" ||
      fail "$(describe "$index") has no $from_name; no output written"
    next=$((next + 1))
  done
done <"$work/ranges"

if ((video == 0)); then
  mv -T "$work/frames" "$output"
  echo "Wrote $next frames to $output in $((SECONDS - started)) s"
  exit 0
fi

# The video as the capture tool encodes it: the frames at the frame rate,
# the music from FROM for the length of the frames.
duration="$(awk -v frames="$next" -v fps="$fps" 'BEGIN { printf "%.6f", frames / fps }')"
music_input=() music_map=()
if [[ -f "$build_dir/$music" ]]; then
  music_input=(-ss "$(printf '%.6f' "$from")" -t "$duration" -i "file:$build_dir/$music")
  music_map=(-map 1:a:0 "${audio_options[@]}")
else
  echo "No music at $build_dir/$music: the video is silent"
fi
joining=$SECONDS
ffmpeg -hide_banner -loglevel error -nostdin -y -framerate "$fps" -start_number 0 \
  -i "${work//%/%%}/frames/frame_%05d.png" "${music_input[@]}" -map 0:v:0 "${music_map[@]}" \
  "${video_options[@]}" -t "$duration" "file:$work/joined.mp4" ||
  fail "ffmpeg could not join the frames; no output written"
if [[ -n "$keep_frames" ]]; then
  mkdir -p "$(dirname "$keep_frames")"
  mv -T "$work/frames" "$keep_frames"
fi
mv -f "$work/joined.mp4" "$output"
echo "Wrote $next frames with the music to $output in $((SECONDS - started)) s (joining $((SECONDS - joining)) s)"
