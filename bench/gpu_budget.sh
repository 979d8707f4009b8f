#!/usr/bin/env bash
# The frame's GPU budget at 1920 x 1080 on two named GPUs, per pass, from
# the capture's fragment counters and the compiled fragment programs (see
# bench/README.md, "GPU budget"). Run from the build directory under a
# display, e.g.
#   xvfb-run -a -s "-screen 0 1920x1080x24" ../bench/gpu_budget.sh --at 100,8
# Options: --at T1,T2 --size WxH --samples N --divisor D --preroll-step S
# (bench/gpu_budget.py --help).
set -euo pipefail

here="$(dirname "$(realpath "${BASH_SOURCE[0]}")")"
for tool in glslangValidator spirv-opt spirv-as spirv-dis; do
  command -v "$tool" >/dev/null || { echo "gpu_budget: needs $tool (Debian package glslang-tools)" >&2; exit 1; }
done
[[ -x ./ombral-capture ]] || { echo "gpu_budget: run from the build directory (no ./ombral-capture here)" >&2; exit 1; }
exec python3 "$here/gpu_budget.py" "$@"
