#!/usr/bin/env bash
# The run command on a machine already set up (this build folder, built):
# with OMBRAL_SETUP_ONLY=1 it does no package step and no configure step,
# its build finds nothing to compile, and it prints two lines. Then the
# package step as a machine missing one package sees it (one install line
# naming that package alone), and a failing package step (its log's path
# and last lines). apt-get and dpkg-query are stand-ins on PATH here: no
# package is installed. Run from the build directory with the demo's path
# as the first argument; it runs alone (RUN_SERIAL), since its build
# re-copies the assets other tests read.
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$(dirname "$1")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/out" ]] && { echo "--- output:"; cat "$work/out"; }; exit 1; }

[[ -f "$build/build.ninja" ]] || fail "$build is not a configured build folder"

# apt-get records its calls and says what $FAKE_APT_OUTPUT says, with exit
# code $FAKE_APT_STATUS.
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_APT_CALLS"
[ -n "$FAKE_APT_OUTPUT" ] && echo "$FAKE_APT_OUTPUT"
exit "${FAKE_APT_STATUS:-0}"
FAKE
# dpkg-query as the real one, less the package named in $FAKE_DPKG_HIDE.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
/usr/bin/dpkg-query "$@" | grep -v "^$FAKE_DPKG_HIDE "
FAKE
chmod +x "$work/bin/apt-get" "$work/bin/dpkg-query"
export FAKE_APT_CALLS="$work/apt-calls" FAKE_DPKG_HIDE="no-such-package"

run_setup_only() {
  : >"$FAKE_APT_CALLS"
  PATH="$work/bin:$PATH" OMBRAL_SETUP_ONLY=1 OMBRAL_BUILD_DIR="$build" OMBRAL_SETUP_LOG="$work/setup.log" \
    bash "$repo/scripts/run.sh" >"$work/out" 2>&1
}

# A machine set up: no package step, no configure, nothing compiled.
started=$SECONDS
run_setup_only || fail "the set-up-only run failed (exit code $?)"
seconds=$((SECONDS - started))
[[ -s "$FAKE_APT_CALLS" ]] && fail "apt-get was called: $(head -1 "$FAKE_APT_CALLS")"
grep -q "^Installing" "$work/out" && fail "an install line on a machine set up"
grep -q "^Configuring" "$work/out" && fail "CMake configured again on a machine set up"
grep -qE "^Build of ombral, ombral-capture, ombral-import.* \.\.\. up to date, [0-9]+ s$" "$work/out" ||
  fail "the build line does not say up to date (a stale build folder? build it first)"
grep -q "^Set up in $build; OMBRAL_SETUP_ONLY=1, so the show is not started\.$" "$work/out" ||
  fail "no line saying the show is not started"
[[ "$(wc -l <"$work/out")" -eq 2 ]] || fail "$(wc -l <"$work/out") lines printed, expected 2"
echo "set-up-only run on a machine set up: 2 lines, $seconds s"

# One package missing: one install line, and apt-get asked for it alone.
FAKE_DPKG_HIDE=xdotool run_setup_only || fail "the run with xdotool missing failed (exit code $?)"
grep -qx "Installing 1 Debian package (xdotool) \.\.\. [0-9]* s" "$work/out" || fail "no install line for xdotool"
grep -qx "apt-get install -y --no-install-recommends xdotool" "$FAKE_APT_CALLS" ||
  fail "apt-get was not asked for xdotool alone: $(cat "$FAKE_APT_CALLS")"
[[ "$(grep -c "^Installing" "$work/out")" -eq 1 ]] || fail "more than one install line"

# A failing package step: its log's path and its last lines, and the run stops.
FAKE_DPKG_HIDE=xdotool FAKE_APT_STATUS=100 FAKE_APT_OUTPUT="E: Unable to locate package xdotool" run_setup_only
status=$?
[[ $status -eq 100 ]] || fail "a failing apt-get gave exit code $status, expected 100"
grep -qx "Installing 1 Debian package (xdotool) \.\.\. failed after [0-9]* s (exit code 100)" "$work/out" ||
  fail "no failure line for the package step"
grep -qF "(the whole output is in $work/setup.log)" "$work/out" || fail "the log's path is not shown"
grep -qx "  E: Unable to locate package xdotool" "$work/out" || fail "apt's last lines are not shown"
grep -q "^Build of" "$work/out" && fail "the build ran after a failed package step"

echo "PASS"
