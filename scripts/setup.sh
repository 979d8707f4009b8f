#!/usr/bin/env bash
# Installs the Debian packages the demo and its tests need (when missing),
# then configures and builds into build/, which is laid out as the program's
# working directory (assets/ and models/scene/ beside the executable).
#
#   scripts/setup.sh [--demo] [CMake options]
#
# --demo builds only what the show needs (ombral, ombral-capture, the import
# helper and the baked data), not the tests and benchmarks. Each step prints
# one line with its time; the output of apt, CMake and the compiler goes to
# build/setup.log (OMBRAL_SETUP_LOG), and a failing step shows its last lines
# from there. A machine already set up gets no package step and no configure
# step (ninja re-runs CMake itself when a CMake file changed), only a build
# that finds nothing to do.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"
log="${OMBRAL_SETUP_LOG:-$build_dir/setup.log}"
# Lines of a failing step shown on the terminal; the log has all of them.
failure_lines=30

demo_only=0
if [[ "${1:-}" == --demo ]]; then
  demo_only=1
  shift
fi

packages=(
  build-essential cmake ninja-build pkg-config
  libglfw3-dev libepoxy-dev libassimp-dev libstb-dev libglm-dev
  libsdl2-mixer-dev libmp3lame-dev libcli11-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils xdotool x11-utils imagemagick
  assimp-utils lame apitrace
  # The GPU budget compiles the fragment programs to SPIR-V and counts their
  # instructions (bench/gpu_budget.sh; spirv-tools comes with it).
  glslang-tools
  clang libclang-rt-14-dev
  # Videos of the show, and captures split over job slots or machines
  # (scripts/farm-capture.sh; rsync brings remote frames back).
  ffmpeg parallel rsync openssh-client
  # The drawing's lines as SVG and PDF files, and their tests' rasteriser.
  libcairo2-dev librsvg2-bin
)

mkdir -p "$(dirname "$log")"
: >"$log"

# step DESCRIPTION COMMAND...: runs the command with its output in the log
# and prints one line: the description and the seconds it took (after what
# the function named in $step_summary says of the step's output, if set), or
# the failure with the step's last lines.
step_summary=
step() {
  local description="$1"
  shift
  local started=$SECONDS first_line
  echo "== $description: $*" >>"$log"
  first_line=$(($(wc -l <"$log") + 1))
  printf '%s ... ' "$description"
  if "$@" >>"$log" 2>&1 </dev/null; then
    local summary=""
    [[ -n "$step_summary" ]] && summary="$(tail -n +"$first_line" "$log" | "$step_summary"), "
    echo "$summary$((SECONDS - started)) s"
  else
    local status=$?
    echo "failed after $((SECONDS - started)) s (exit code $status)"
    # Ninja's first failed command says more than the lines after it.
    local shown
    shown="$(tail -n +"$first_line" "$log" | awk '/^FAILED: / { found = 1 } found' | head -n "$failure_lines")"
    if [[ -n "$shown" ]]; then
      echo "The first failed command (the whole output is in $log):"
    else
      shown="$(tail -n +"$first_line" "$log" | tail -n "$failure_lines")"
      echo "Last lines of this step (the whole output is in $log):"
    fi
    sed 's/^/  /' <<<"$shown"
    exit "$status"
  fi
}

# One dpkg-query for the whole list: a second run should cost next to
# nothing. Unknown names print nothing and count as missing.
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" { print $1 }')" || true
missing=()
for package in "${packages[@]}"; do
  grep -qxF "$package" <<<"$installed" || missing+=("$package")
done

install_packages() {
  export DEBIAN_FRONTEND=noninteractive
  apt-get update && apt-get install -y --no-install-recommends "$@"
}
if ((${#missing[@]})); then
  noun=packages; ((${#missing[@]} == 1)) && noun=package
  step "Installing ${#missing[@]} Debian $noun (${missing[*]})" install_packages "${missing[@]}"
fi

# Options given (the test command's flags) are written into the cache; an
# existing build folder otherwise keeps its own.
if [[ ! -f "$build_dir/build.ninja" ]] || (($#)); then
  step "Configuring ${build_dir#"$repo/"}/ with CMake" \
    cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi

if ((demo_only)); then
  # Only the targets this build folder defines: the sanitizer build has no
  # bake target, and the capture tool is optional.
  defined="$(ninja -C "$build_dir" -t targets all 2>/dev/null | cut -d: -f1)"
  targets=()
  for target in ombral ombral-capture ombral-import ombral_bake_data; do
    grep -qxF "$target" <<<"$defined" && targets+=("$target")
  done
  what="$(printf '%s, ' "${targets[@]}")"
  what="${what%, }"
  what="${what/, ombral_bake_data/ and the baked data (scene, textures, music)}"
  build_command=(cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}")
else
  what="everything (programs, baked data, tests, benchmarks)"
  build_command=(cmake --build "$build_dir" --parallel "$(nproc)")
fi

# Ninja re-checks the source globs and re-copies the assets on every build,
# so "nothing to do" means: nothing compiled or linked.
count_compiles() {
  local count
  count="$(grep -cE '^\[[0-9]+/[0-9]+\] (Building|Linking)')" || true
  if ((count)); then echo "$count compile and link steps"; else echo "up to date"; fi
}
step_summary=count_compiles
step "Build of $what" "${build_command[@]}"
