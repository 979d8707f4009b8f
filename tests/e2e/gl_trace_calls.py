#!/usr/bin/env python3
"""Reads `apitrace dump --color=never` output of an ombral-capture run and
checks what the show's frames ask of the driver.

The capture tool reads each written frame back with glReadPixels. It also
reads the back buffer once before loading, to check a hidden window reads
back; that probe comes before any draw call and is not a frame.

  gl_trace_calls.py compiles DUMP [T1,T2,...]
      compiles and links before and after the first frame's read-back;
      fails on any after it (a program built mid-show stalls that frame).
      The show times of the stills, if given, name the read-backs.
  gl_trace_calls.py frame DUMP MAX_CALLS
      the calls of the last frame, between the last two read-backs (a range
      capture writes every frame it draws, so that is one frame); fails on
      any glGet* call but the capture's own timer-query reads, or on more
      than MAX_CALLS calls.
"""
import bisect
import collections
import re
import sys

CALL_LINE = re.compile(r"^(\d+) ((?:gl|glX|egl)\w*)\(")
DRAW_CALL = re.compile(r"^(glDraw(Arrays|Elements|RangeElements)|glMultiDraw)")
READ_BACK = "glReadPixels"
BUILDS = ("glCompileShader", "glLinkProgram")
# The capture tool's per-pass timer queries; not the show's own calls.
CAPTURE_OWN_GETS = re.compile(r"^glGetQueryObject")


def read_calls(path):
    """(call number, name) of each call. Strings in a dump (shader sources)
    span lines; a continuation line never carries a larger call number
    right after the call it belongs to, so only increasing numbers count."""
    calls = []
    last_number = -1
    with open(path, encoding="utf-8", errors="replace") as dump:
        for line in dump:
            match = CALL_LINE.match(line)
            if match and int(match.group(1)) > last_number:
                last_number = int(match.group(1))
                calls.append((last_number, match.group(2)))
    return calls


def frame_read_backs(calls):
    """Indices into `calls` of the frames' read-backs."""
    first_draw = next((i for i, (_, name) in enumerate(calls) if DRAW_CALL.match(name)), None)
    if first_draw is None:
        return []
    return [i for i in range(first_draw, len(calls)) if calls[i][1] == READ_BACK]


def check_compiles(calls, still_times):
    read_backs = frame_read_backs(calls)
    if not read_backs:
        print("FAIL: no frame read-back (glReadPixels after a draw) in the trace")
        return 1
    if still_times and len(still_times) != len(read_backs):
        print(f"FAIL: {len(read_backs)} frame read-backs in the trace for {len(still_times)} stills")
        return 1
    first = read_backs[0]
    before = collections.Counter(name for _, name in calls[:first] if name in BUILDS)
    late = [(number, name, frame_of(i, read_backs)) for i, (number, name) in enumerate(calls)
            if i > first and name in BUILDS]
    after = collections.Counter(name for _, name, _ in late)
    print(f"frames read back: {len(read_backs)}")
    for name in BUILDS:
        print(f"{name}: {before[name]} up to the first frame's read-back, {after[name]} after it")
    per_frame = collections.defaultdict(collections.Counter)
    for number, name, frame in late:
        per_frame[frame][name] += 1
    for frame, names in sorted(per_frame.items()):
        where = describe_frame(frame, read_backs, still_times)
        first_call = min(number for number, _, late_frame in late if late_frame == frame)
        print(f"  {where}: " + ", ".join(f"{names[name]} {name}" for name in BUILDS if names[name])
              + f" (first at call {first_call})")
    if late:
        print(f"FAIL: {len(late)} shader compiles or program links after the first frame")
        return 1
    return 0


def describe_frame(frame, read_backs, still_times):
    """Where the calls before read-back `frame` sit, in show times if known."""
    name = (lambda k: f"the still at {still_times[k]} s") if still_times else (lambda k: f"read-back {k + 1}")
    if frame >= len(read_backs):
        return f"after {name(len(read_backs) - 1)}"
    return f"after {name(frame - 1)}, up to {name(frame)}"


def frame_of(call_index, read_backs):
    """Index of the read-back that ends the frame holding this call (the
    number of read-backs if it comes after the last)."""
    return bisect.bisect_left(read_backs, call_index)


def check_frame(calls, max_calls):
    read_backs = frame_read_backs(calls)
    if len(read_backs) < 2:
        print(f"FAIL: {len(read_backs)} frame read-backs in the trace, a frame needs two")
        return 1
    # After the previous read-back, up to and with this frame's own.
    frame = [name for _, name in calls[read_backs[-2] + 1:read_backs[-1] + 1]]
    names = collections.Counter(frame)
    gets = {name: count for name, count in names.items()
            if name.startswith("glGet") and not CAPTURE_OWN_GETS.match(name)}
    own_gets = sum(count for name, count in names.items() if CAPTURE_OWN_GETS.match(name))
    print(f"GL calls in the frame: {len(frame)} (at most {max_calls} wanted)")
    print(f"glGet* calls: {sum(gets.values())} (and {own_gets} timer-query reads of the capture tool)")
    for name, count in sorted(gets.items(), key=lambda item: (-item[1], item[0])):
        print(f"  {name}: {count}")
    print("most frequent calls: " + ", ".join(f"{name} {count}" for name, count in names.most_common(8)))
    problems = []
    if gets:
        problems.append(f"{sum(gets.values())} glGet* calls")
    if len(frame) > max_calls:
        problems.append(f"{len(frame)} calls, more than {max_calls}")
    if problems:
        print("FAIL: the frame makes " + " and ".join(problems))
        return 1
    return 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "compiles":
        still_times = argv[3].split(",") if len(argv) == 4 else []
        return check_compiles(read_calls(argv[2]), still_times)
    if len(argv) == 4 and argv[1] == "frame":
        return check_frame(read_calls(argv[2]), int(argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
