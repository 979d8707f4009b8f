#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (plus the libFuzzer targets) in its own build
# folder, then runs there: the test suite (with the short fuzz runs; see
# below for the entries left out) and a short capture of the show. Any
# sanitizer report fails the run.
#
#   scripts/sanitize.sh [extra ctest arguments]
#
# The baked data (scene, textures, tonal art maps, music) is taken from the
# main build folder (OMBRAL_BUILD_DIR, default build/), which scripts/setup.sh
# fills; it is not baked a second time.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_SANITIZE_BUILD_DIR:-$repo/build-sanitize}"
data_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
# Seconds of the short capture: enough to pass the lights' first fades.
capture_times="4,12,40"

for needed in models/scene/ombral_scene_start.dae assets/music/Velmora_-_05_-_Siesta.mp3; do
  [[ -e "$data_dir/$needed" ]] || { echo "no baked $needed in $data_dir: run scripts/setup.sh first"; exit 1; }
done

# Line tables are all the sanitizers' reports need (function, file, line);
# with the test code at -O1 the build takes about a third less time. Each
# test executable is one CTest entry here: a process start under the
# sanitizers costs more than most tests (the main build keeps one entry
# per GL test, so those run both ways: each alone and all in one process).
started=$SECONDS
CC=clang CXX=clang++ cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DOMBRAL_TEST_COMPILE_OPTIONS=-O1 \
  -DOMBRAL_TEST_WHOLE_EXECUTABLES=ON \
  -DOMBRAL_SANITIZE=ON -DOMBRAL_FUZZ=ON -DOMBRAL_BAKE_DATA=OFF -DOMBRAL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
echo "sanitizer build: $((SECONDS - started)) s"

# The program's working directory needs the baked data beside it (a folder
# of its own, if one is there already, is kept).
link_data() {  # path below the build folder
  [[ -e "$build_dir/$1" && ! -L "$build_dir/$1" ]] || ln -sfn "$data_dir/$1" "$build_dir/$1"
}
mkdir -p "$build_dir/assets"
link_data models
link_data assets/music

# Undefined behaviour ends the process like a memory error does. Leaks are
# checked, except those of the system libraries listed in the suppressions.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$repo/scripts/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Mesa unloads its driver when the last GL context ends; LeakSanitizer then
# takes the driver's allocations, still referenced from the unloaded
# driver's data, for leaks (frames in an "unknown module"). Keeping the
# driver loaded shows them referenced.
mesa_driver="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1)"
[[ -n "$mesa_driver" ]] && export LD_PRELOAD="$mesa_driver${LD_PRELOAD:+:$LD_PRELOAD}"

# Left out here, to keep the whole test command short: the show-frame and look checks,
# the whole-program scripts that drive the window in real time (the frame log's among
# them), capture at two sizes or capture in ranges side by side (the farm capture), and the fault table (its 50 program
# runs of a few hundred frames each take the main build's stage; the program itself runs
# under the sanitizers in the capture below). Also left to the main stage: the checks that
# play the show to its later moments to compare frames or count GL calls (stills under
# stricter drivers, GL traces, every pass after scrambled state), which take minutes each
# here and run no code the suite and the capture below do not run; and the set-up's
# second run, which runs the set-up script and the build tool, none of the program's code.
started=$SECONDS
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 900 \
  -E '^(VisualShow\..*|VisualLook\..*|visual_(show|look)_test|e2e_capture|e2e_farm_capture|e2e_shell|e2e_look|e2e_viewer_controls|e2e_frame_log|e2e_fault_table|e2e_strict_driver|e2e_gl_trace|e2e_setup_second_run|pass_state_test)$' "$@"
echo "sanitized test suite: $((SECONDS - started)) s"

started=$SECONDS
if [[ -x "$build_dir/ombral-capture" ]]; then
  echo "Short capture under the sanitizers (show seconds $capture_times)"
  frames="$(mktemp -d)"
  trap 'rm -rf "$frames"' EXIT
  (cd "$build_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
    ./ombral-capture --at "$capture_times" --size 320x180 --preroll-step 0.5 --no-progress -o "$frames")
  count="$(find "$frames" -name '*.png' | wc -l)"
  [[ "$count" -eq 3 ]] || { echo "FAIL: the capture wrote $count frames, expected 3"; exit 1; }
  echo "capture clean: $count frames, $((SECONDS - started)) s"
fi
