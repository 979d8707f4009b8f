#!/usr/bin/env bash
# A farm capture (scripts/farm-capture.sh) over this machine and a "remote"
# one: ranges run on the remote machine in a folder of their own come back
# over rsync and join in order with the local ones, and nothing is left
# on the remote. The remote is a stand-in ssh that runs the command here
# with a home of its own and a bare environment, as a login would; the jobs
# run a stand-in capture program (no rendering) whose frames hold their
# show time. Run from the build directory with the demo's path as the first
# argument.
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$(dirname "$1")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -20 "$work/log"; }; exit 1; }

for tool in parallel rsync; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

mkdir "$work/remote-home"
cat >"$work/ssh" <<'FAKE'
#!/usr/bin/env bash
while [[ "$1" == -* ]]; do
  case "$1" in -l | -o | -p | -i | -F) shift 2 ;; *) shift ;; esac
done
host="$1"
shift
[[ "${1:-}" == -- ]] && shift
echo "$host" >>"$FAKE_SSH_HOSTS"
cd "$FAKE_REMOTE_HOME" && exec env -i HOME="$FAKE_REMOTE_HOME" PATH="$PATH" SHELL=/bin/bash bash -c "$*"
FAKE
# One file per frame holding the show time it shows and where it was made,
# named like the tool's.
cat >"$work/capture" <<'FAKE'
#!/usr/bin/env bash
from=0 to=0 fps=30 out=""
while (($#)); do
  case "$1" in
    --from) from="$2"; shift 2 ;; --to) to="$2"; shift 2 ;; --fps) fps="$2"; shift 2 ;;
    -o) out="$2"; shift 2 ;; *) shift ;;
  esac
done
where=here
[[ "$HOME" == */remote-home ]] && where=remote
awk -v from="$from" -v to="$to" -v fps="$fps" -v out="$out" -v where="$where" 'BEGIN {
  count = int((to - from) * fps + 1e-6)
  for (i = 0; i < count; i++) printf "%.3f %s\n", from + (i + 1) / fps, where > sprintf("%s/frame_%05d.png", out, i)
}'
FAKE
chmod +x "$work/ssh" "$work/capture"
export PARALLEL_SSH="$work/ssh" FAKE_REMOTE_HOME="$work/remote-home" FAKE_SSH_HOSTS="$work/ssh-hosts"

# Two slots here, two on the remote: 1.0-4.0 s at 10 per second in 4 ranges.
OMBRAL_FARM_CAPTURE="$work/capture" OMBRAL_BUILD_DIR="$build" bash "$repo/scripts/farm-capture.sh" \
  --from 1 --to 4 --fps 10 --ranges 4 -S 2/:,2/farmhand -o "$work/frames" >"$work/log" 2>&1 ||
  fail "the farm capture failed"
grep -q "^Capturing 1.000-4.000 s at 10 frames per second in 4 ranges on 4 job slots (2 on this machine, 2 on farmhand)$" \
  "$work/log" || fail "no opening line naming both machines"
grep -qx "farmhand" "$work/ssh-hosts" || fail "nothing ran over ssh"

# The 30 frames in order, from both machines.
[[ "$(ls "$work/frames" | wc -l)" -eq 30 ]] || fail "$(ls "$work/frames" | wc -l) frames, expected 30"
expected="$(awk 'BEGIN { for (i = 1; i <= 30; i++) printf "%.3f\n", 1 + i / 10 }')"
[[ "$(cut -d' ' -f1 "$work/frames"/frame_*.png)" == "$expected" ]] ||
  fail "frames out of order: $(cut -d' ' -f1 "$work/frames"/frame_*.png | tr '\n' ' ')"
for where in here remote; do
  grep -qx "[0-9.]* $where" "$work/frames"/frame_*.png || fail "no frame was made $where"
done
# parallel's folders for the remote jobs are cleaned up there.
left="$(find "$work/remote-home" -name 'range_*')"
[[ -z "$left" ]] || fail "left on the remote: $left"

echo "PASS"
