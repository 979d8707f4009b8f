#!/usr/bin/env bash
# The GPU budget (bench/gpu_budget.sh): its instruction counter gives the
# known counts of small fragment programs (a table of fixtures), and the
# budget itself runs on two small captures of the show and prints a row per
# pass with figures, a total and a verdict for the UHD 620. Run from the
# build directory with the demo's path as the first argument; the capture
# tool sits beside it.
set -uo pipefail

repo="$(realpath "$(dirname "$0")/../..")"
fixtures="$repo/tests/e2e/shader_ops_fixtures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && { echo "--- last output:"; tail -30 "$work/log"; }; exit 1; }

command -v glslangValidator >/dev/null || fail "needs glslangValidator (Debian package glslang-tools)"
[[ -x "$(dirname "$1")/ombral-capture" ]] || fail "no capture tool beside $1"

echo "--- Instruction counts of the fixtures"
# fixture, counter options, FP32 operations, texture instructions (the
# fixtures' comments say why).
fixture_table=(
  "vec4_add.frag|-|4|0"
  "one_sample.frag|-|4|1"
  "square_root.frag|-|7|0"
  "longer_branch.frag|-|9|0"
  "constant_loop.frag|-|24|5"
  "uniform_loop.frag|--uniform count=3|30|3"
)
status=0
for row in "${fixture_table[@]}"; do
  IFS='|' read -r fixture options operations texture <<<"$row"
  [[ "$options" == - ]] && options=""
  # shellcheck disable=SC2086  # the options are words
  counted="$(python3 "$repo/bench/shader_ops.py" $options "$fixtures/$fixture" 2>&1 | head -1)"
  expected="arithmetic $operations texture $texture"
  if [[ "$counted" == "$expected" ]]; then
    echo "ok: $fixture: $counted"
  else
    echo "FAIL: $fixture: counted '$counted', expected '$expected'"
    status=1
  fi
done

echo "--- The budget at 100 s (drawn, contours) and 8 s (the beam), 160x90"
(cd "$(dirname "$1")" && bash "$repo/bench/gpu_budget.sh" --at 100,8 --size 160x90 --preroll-step 4) >"$work/log" 2>&1 \
  || fail "gpu_budget.sh failed"
# Every pass the capture counted has a row; rows of figures, the scene's
# and the combine's all positive; a total and a verdict per time.
python3 - "$work/log" <<'PYTHON' || status=1
import re, sys
text = open(sys.argv[1]).read()
sections = text.split("\nAt ")[1:]
ok = len(sections) == 2
for section in sections:
    rows = {}
    # The pass rows: between the heading and the total.
    for line in section.splitlines()[2:]:
        words = line.split()
        if not words or words[0] == "total":
            break
        if len(words) >= 7 and all(re.fullmatch(r"[\d.]+", w) for w in words[1:7]):
            rows[words[0]] = [float(w) for w in words[1:7]]
        else:
            print("FAIL: not a row of figures: %s" % line)
            ok = False
    total = re.search(r"^total\s+([\d.]+)\s+([\d.]+)", section, re.M)
    verdict = re.search(r"Within 16\.7 ms on the UHD 620: (yes|no)", section)
    time = section.split()[0]
    expected = {"scene", "combine"} | ({"volumetric", "blur"} if time == "8" else {"contour"})
    missing = expected - set(rows)
    if missing or not total or not verdict:
        print("FAIL: at %s s: missing rows %s, total %s, verdict %s" % (time, sorted(missing), bool(total), bool(verdict)))
        ok = False
        continue
    for name in ("scene", "combine"):
        if not all(figure > 0 for figure in rows[name]):
            print("FAIL: at %s s: the %s row has a figure that is not positive: %s" % (time, name, rows[name]))
            ok = False
    if any(figure < 0 for row in rows.values() for figure in row):
        print("FAIL: at %s s: a negative figure" % time)
        ok = False
    print("ok: at %s s: rows %s, total %s ms on the UHD 620" % (time, " ".join(rows), total.group(1)))
sys.exit(0 if ok else 1)
PYTHON

((status == 0)) && echo "PASS"
exit "$status"
