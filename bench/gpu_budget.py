#!/usr/bin/env python3
"""A frame's GPU budget at 1920 x 1080, re-derived from the program itself:
fragment invocations per pass (the capture tool's driver counters), FP32
operations and texture instructions per invocation (shader_ops.py over each
pass's compiled fragment program), bytes read and written (the render
targets' formats, samples and sizes), and from them an estimated time on
two GPUs. bench/README.md ("GPU budget") states the model and its figures.

Run through bench/gpu_budget.sh from the build directory, under a display.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

import shader_ops

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SHADERS = os.path.join(SOURCE, "assets", "shaders")

TARGET_WIDTH, TARGET_HEIGHT = 1920, 1080
FRAME_BUDGET_MS = 1000.0 / 60.0


class Gpu:
    """Published figures at the boost clock: FP32 lanes (one operation per
    lane and clock; the GFLOPS figure counts a multiply-add as two),
    texture units (one texel per unit and clock) and memory bandwidth."""

    def __init__(self, name, lanes, texture_units, clock_ghz, bandwidth_gbs):
        self.name = name
        self.operations_per_s = lanes * clock_ghz * 1e9
        self.texels_per_s = texture_units * clock_ghz * 1e9
        self.bytes_per_s = bandwidth_gbs * 1e9
        self.gflops = 2 * lanes * clock_ghz


# Intel UHD Graphics 620 (Kaby Lake R GT2): 24 EUs x 8 FP32 lanes, 24
# texture units, up to 1.15 GHz (441.6 GFLOPS); shares dual-channel
# DDR4-2400 with the CPU: 2 x 8 bytes x 2.4 GT/s = 38.4 GB/s.
UHD_620 = Gpu("UHD 620", 24 * 8, 24, 1.15, 38.4)
# NVIDIA GeForce GTX 1060 6 GB: 1280 CUDA cores, 80 texture units, boost
# 1.708 GHz (4372 GFLOPS); 192-bit GDDR5 at 8 Gb/s: 192 GB/s.
GTX_1060 = Gpu("GTX 1060", 1280, 80, 1.708, 192.0)
GPUS = (UHD_620, GTX_1060)

# Bytes of one texel or sample of the targets (render/RenderTarget.h):
# colour GL_RGBA (8 bits a channel), depth GL_DEPTH_COMPONENT (24 bits,
# stored in 32), the spot and point shadow maps 32-bit depth.
COLOUR_BYTES = 4
DEPTH_BYTES = 4


def frame_state_value(text, pattern, cast=str):
    found = re.search(pattern, text)
    return cast(found.group(1)) if found else None


def volumetric_divisor():
    """The light shafts' resolution divisor the build uses (render/Scene.h)."""
    with open(os.path.join(SOURCE, "src", "render", "Scene.h"), encoding="utf-8") as header:
        return int(re.search(r"volumetricDivisor = (\d+);", header.read()).group(1))


class Frame:
    """What the capture says of its frames."""

    def __init__(self, report, width, height):
        line = frame_state_value(report, r"Fragment shader invocations per pixel, as the driver counts them:(.*)")
        if line is None:
            raise ValueError("the capture printed no fragment shader invocations (no pipeline statistics?)")
        words = line.split()
        self.per_pixel = {name: float(value) for name, value in zip(words[0::2], words[1::2])}
        self.passes = words[0::2]
        # llvmpipe's counter counts every rasterised 4x4 block, depth-tested
        # or not; a GPU with early depth tests runs the scene program only
        # past them, which the program counts itself (--count-shading).
        shaded = frame_state_value(report, r"Scene program runs past the depth test per pixel, as the program "
                                           r"counts them: mean ([0-9.]+)", float)
        if shaded is not None and "scene" in self.per_pixel:
            self.per_pixel["scene"] = shaded
        self.capture_pixels = width * height
        self.spot = int(frame_state_value(report, r"lit spot lights (0x[0-9a-f]+)", str) or "0", 16)
        self.point = int(frame_state_value(report, r"lit point lights (0x[0-9a-f]+)", str) or "0", 16)
        self.pencil = frame_state_value(report, r"pencil (\d)", int) or 0
        outputs = frame_state_value(report, r"outputs ([a-z ]+)") or "lit hatched normals"
        self.outputs = [] if outputs.strip() == "none" else outputs.split()


def scene_defines(frame):
    """The scene program's variant (render/MainShader.cpp variantDefinitions):
    in pencil, the tonal art map's (the dojo's textured meshes)."""
    return [("SPECIALISED_DRAW", "1"), ("LIT_SPOT_LIGHTS", str(frame.spot)),
            ("LIT_POINT_LIGHTS", str(frame.point)), ("TONAL_ART_MAP", str(frame.pencil)),
            ("PENCIL", str(frame.pencil))]


# Each pass: its fragment programs (candidates in order; the first present
# is counted), the uniforms bounding its loops, how its invocations scale to
# the target size ("window": with the pixels; "reduced": with the pixels
# over the divisor squared; "fixed": not at all, shadow maps have their own
# size), and its bytes per invocation for `samples` (reads + writes of its
# targets; textures read through caches count in the texture time instead).
def pass_table(samples, outputs):
    written = max(len(outputs), 1)
    return {
        # Depth test and write, one sample per texel of the map.
        "shadow": (["depth_fs.txt", "omni_depth_fs.txt"], [], "fixed", lambda: 2 * DEPTH_BYTES),
        # The dust's update runs with the rasteriser off.
        "dust": (["ps_update_fs.txt"], [], "window", lambda: 0),
        # Depth test and write per sample.
        "prepass": (["depth_prepass_fs.txt", "prepass_fs.txt"], [], "window", lambda: samples * 2 * DEPTH_BYTES),
        # Each shown output written per sample, depth tested and written.
        "scene": (["basicShader_fs.txt"], [], "window",
                  lambda: samples * (written * COLOUR_BYTES + 2 * DEPTH_BYTES)),
        # Blended into the lit output: read and written, depth tested.
        "particles": (["partRender_fs.txt"], [], "window", lambda: samples * (2 * COLOUR_BYTES + DEPTH_BYTES)),
        # One depth sample read, one texel written.
        "volumetric": (["vol_fs.txt"], [], "reduced", lambda: DEPTH_BYTES + COLOUR_BYTES),
        # Each of the two passes reads its input once and writes its output.
        "blur": (["simple_blur_fs.txt"], [], "reduced", lambda: 2 * COLOUR_BYTES),
        # Every depth and normal sample read, one texel written.
        "contour": (["contouring_fs.txt"], [("MSCount", samples)], "window",
                    lambda: samples * (DEPTH_BYTES + COLOUR_BYTES) + COLOUR_BYTES),
        # Lit, hatched and depth samples, the shafts and contours read; the
        # window written.
        "combine": (["2tex_combine_fs.txt"], [("MSCount", samples)], "window",
                    lambda: samples * (2 * COLOUR_BYTES + DEPTH_BYTES) + 3 * COLOUR_BYTES),
        "brightness": (["brightness_fs.txt"], [], "window", lambda: 2 * COLOUR_BYTES),
    }


def scene_clear_bytes(samples, outputs):
    """The scene target's clear: each written output and the depth, per sample."""
    return TARGET_WIDTH * TARGET_HEIGHT * samples * (len(outputs) * COLOUR_BYTES + DEPTH_BYTES)


def count_ops(programs, uniforms, defines, cache):
    """(operations, texture instructions, note) per invocation: the mean of
    the pass's programs (the shadow pass draws with two)."""
    present = [p for p in programs if os.path.exists(os.path.join(SHADERS, p))]
    if not present:
        return None, None, "no program found (%s)" % ", ".join(programs)
    if programs[0] != "depth_fs.txt":
        present = present[:1]
    counts = []
    for program in present:
        key = (program, tuple(uniforms), tuple(defines))
        if key not in cache:
            cache[key] = shader_ops.count_program(os.path.join(SHADERS, program), defines, uniforms)
        counts.append(cache[key])
    note = ", ".join(present)
    unbounded = sum(len(c["unbounded_loops"]) for c in counts)
    if unbounded:
        note += " (%d loop%s of unknown trip count counted once)" % (unbounded, "s" if unbounded > 1 else "")
    operations = sum(c["arithmetic"] for c in counts) / len(counts)
    texture = sum(c["texture"] for c in counts) / len(counts)
    return operations, texture, note


def budget(frame, samples, divisor, build_divisor, cache):
    """Rows (pass, invocations, operations, texture, bytes, {gpu: ms}, note)
    at the target size, and the totals."""
    target_pixels = TARGET_WIDTH * TARGET_HEIGHT
    table = pass_table(samples, frame.outputs)
    rows = []
    for name in frame.passes:
        programs, uniforms, scaling, bytes_per_invocation = table.get(
            name, ([name + "_fs.txt"], [], "window", lambda: COLOUR_BYTES))
        per_pixel = frame.per_pixel[name]
        if scaling == "fixed":
            invocations = per_pixel * frame.capture_pixels
        elif scaling == "reduced":
            invocations = per_pixel * target_pixels * (build_divisor / divisor) ** 2
        else:
            invocations = per_pixel * target_pixels
        defines = scene_defines(frame) if name == "scene" else []
        operations, texture, note = count_ops(programs, uniforms, defines, cache)
        moved = invocations * bytes_per_invocation()
        if name == "scene":
            moved += scene_clear_bytes(samples, frame.outputs)
        times = {}
        for gpu in GPUS:
            alu = invocations * (operations or 0) / gpu.operations_per_s
            fetch = invocations * (texture or 0) / gpu.texels_per_s
            memory = moved / gpu.bytes_per_s
            times[gpu.name] = 1000.0 * max(alu, fetch, memory)
        rows.append((name, invocations, operations, texture, moved, times, note))
    totals = {gpu.name: sum(row[5][gpu.name] for row in rows) for gpu in GPUS}
    return rows, totals


def format_rows(rows, totals):
    lines = ["%-11s %12s %9s %7s %10s %11s %11s  %s" % (
        "pass", "invocations", "FP32 ops", "texture", "MB", "UHD 620 ms", "GTX 1060 ms", "programs")]
    for name, invocations, operations, texture, moved, times, note in rows:
        ops = "%9.0f" % operations if operations is not None else "%9s" % "?"
        tex = "%7.1f" % texture if texture is not None else "%7s" % "?"
        lines.append("%-11s %12.0f %s %s %10.1f %11.2f %11.2f  %s" % (
            name, invocations, ops, tex, moved / 1e6, times[UHD_620.name], times[GTX_1060.name], note))
    lines.append("%-11s %12s %9s %7s %10s %11.2f %11.2f" % (
        "total", "", "", "", "", totals[UHD_620.name], totals[GTX_1060.name]))
    return "\n".join(lines)


# Settings tried when the frame does not fit on the UHD 620, cheapest loss
# to the picture first, and what each costs it.
FALLBACKS = [
    (4, 4, "light shafts at a quarter of the size: softer, blockier beam edges"),
    (2, 2, "2 samples: rougher geometry and contour edges"),
    (2, 4, "2 samples and shafts at a quarter of the size"),
    (1, 2, "no multisampling: stair-stepped edges and contours"),
    (1, 4, "no multisampling and shafts at a quarter of the size"),
]


def verdict(frame, samples, divisor, build_divisor, total, cache):
    if total <= FRAME_BUDGET_MS:
        return "Within %.1f ms on the UHD 620: yes (%.2f ms)." % (FRAME_BUDGET_MS, total)
    lines = ["Within %.1f ms on the UHD 620: no (%.2f ms)." % (FRAME_BUDGET_MS, total)]
    for fallback_samples, fallback_divisor, cost in FALLBACKS:
        if (fallback_samples, fallback_divisor) == (samples, divisor):
            continue
        # Without light shafts in the frame their divisor changes nothing.
        if fallback_divisor != divisor and "volumetric" not in frame.passes:
            continue
        _, totals = budget(frame, fallback_samples, fallback_divisor, build_divisor, cache)
        fits = totals[UHD_620.name] <= FRAME_BUDGET_MS
        lines.append("  --samples %d --divisor %d: %.2f ms%s (%s)" % (
            fallback_samples, fallback_divisor, totals[UHD_620.name], ", fits" if fits else "", cost))
        if fits:
            break
    else:
        lines.append("  none of these fits: the passes above the budget need cheaper programs.")
    return "\n".join(lines)


def capture(tool, at, size, samples, preroll_step):
    """The capture's report of the three frames up to `at`."""
    frames_before = 0.1
    command = [tool, "--from", "%g" % max(at - frames_before, 0.0), "--to", "%g" % at, "--size", size,
               "--samples", str(samples), "--preroll-step", "%g" % preroll_step, "--no-progress", "--count-shading",
               "-o", os.path.join(os.environ.get("TMPDIR", "/tmp"), "gpu_budget_frames_%d" % os.getpid())]
    result = subprocess.run(command, capture_output=True, text=True)
    shutil.rmtree(command[-1], ignore_errors=True)
    if result.returncode != 0:
        raise RuntimeError("capture failed: %s\n%s" % (" ".join(command), result.stdout[-2000:] + result.stderr[-2000:]))
    return result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--capture", default="./ombral-capture", help="the capture tool (default ./ombral-capture)")
    parser.add_argument("--at", default="100,8", help="show times, comma-separated (default 100,8)")
    parser.add_argument("--size", default="1280x720", help="capture size (default 1280x720)")
    parser.add_argument("--samples", type=int, default=4, help="multisample count (default 4)")
    parser.add_argument("--divisor", type=int, help="light shafts' resolution divisor (default: the build's)")
    parser.add_argument("--preroll-step", type=float, default=2.0, help="the capture's pre-roll step (default 2)")
    options = parser.parse_args()
    width, height = (int(n) for n in options.size.split("x"))
    build_divisor = volumetric_divisor()
    divisor = options.divisor or build_divisor
    cache = {}
    print("GPU budget at %dx%d, %d sample%s, light shafts at 1/%d size; invocations measured at %s "
          "and scaled per pixel" % (TARGET_WIDTH, TARGET_HEIGHT, options.samples,
                                    "s" if options.samples != 1 else "", divisor, options.size))
    print("Model: per pass max(ALU, texture, memory); %s %.0f GFLOPS, %.1f GTexel/s, %.1f GB/s; "
          "%s %.0f GFLOPS, %.1f GTexel/s, %.1f GB/s" % tuple(
              x for gpu in GPUS for x in (gpu.name, gpu.gflops, gpu.texels_per_s / 1e9, gpu.bytes_per_s / 1e9)))
    status = 0
    for at in (float(t) for t in options.at.split(",")):
        try:
            frame = Frame(capture(options.capture, at, options.size, options.samples, options.preroll_step),
                          width, height)
            rows, totals = budget(frame, options.samples, divisor, build_divisor, cache)
        except (RuntimeError, ValueError, OSError) as error:
            print("gpu_budget: at %g s: %s" % (at, error), file=sys.stderr)
            status = 1
            continue
        print()
        print("At %g s (lit spot lights 0x%x, point lights 0x%x, pencil %d, scene outputs %s):" % (
            at, frame.spot, frame.point, frame.pencil, " ".join(frame.outputs) or "none"))
        print(format_rows(rows, totals))
        print(verdict(frame, options.samples, divisor, build_divisor, totals[UHD_620.name], cache))
    return status


if __name__ == "__main__":
    sys.exit(main())
