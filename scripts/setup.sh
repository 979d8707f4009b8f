#!/usr/bin/env bash
# Installs the Debian packages the demo and its tests need (when missing),
# then configures and builds into build/, which is laid out as the program's
# working directory (assets/ and models/scene/ beside the executable).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OMBRAL_BUILD_DIR:-$repo/build}"

packages=(
  build-essential cmake ninja-build pkg-config
  libglfw3-dev libepoxy-dev libassimp-dev libstb-dev libglm-dev
  libsdl2-mixer-dev libmp3lame-dev libcli11-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils xdotool x11-utils imagemagick
  assimp-utils lame apitrace
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
