#!/usr/bin/env python3
"""Counts the arithmetic and texture instructions one invocation of a
fragment program runs, from its compiled SPIR-V.

  shader_ops.py [options] FILE

FILE is one of assets/shaders/*.txt (or any GLSL fragment program). It is
prepared the way the program's loader prepares it (`#include "NAME"` lines
replaced by the named file, up to four levels deep; the light-count
placeholders filled), with the given `#define`s after its `#version` line,
then compiled by glslang (`glslangValidator -G`, OpenGL SPIR-V) and
optimised by spirv-opt (`-O`: everything inlined, constants folded, dead
branches dropped, loops with a known trip count unrolled), as a driver's
compiler would treat it. The optimised code is then walked:

- a branch counts its costlier side (the longest path: what one invocation
  pays at most, and what a GPU's group of invocations pays when any of them
  goes that way);
- a loop that is left counts its body times its largest trip count, read
  from the loop's own test: a counter from a constant start, stepped by a
  constant, against a bound that is a constant, a choice between constants
  or a clamp to constants (its upper end); a loop run while a flag that the
  body clears is set counts once. A loop whose trip count cannot be read
  counts once and is listed in the output, so no count hides it.

Weights, in FP32 operations per invocation (one GPU lane's work): each
arithmetic instruction counts once per component of its result (a vec3
addition is three), a dot product or a matrix product once per
multiply-add; transcendental functions (square roots, exponentials,
logarithms, sines) count TRANSCENDENTAL_WEIGHT each, since GPUs run them
on special units at a quarter of the FP32 rate. Texture instructions
(samples, fetches, gathers) count once each, whatever their filtering.
Loads, stores, moves, swizzles and branches count as neither.

`--uniform NAME=VALUE` makes a uniform int a constant of that value before
compiling: for loops bounded by a uniform the frame sets (the sample
count), so the count follows the frame's value.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

# GPUs run transcendental functions on special function units at a quarter
# of the FP32 rate (NVIDIA Pascal: 32 per SM beside 128 FP32 lanes; Intel
# Gen9: the extended math unit), so one costs about four FP32 operations.
TRANSCENDENTAL_WEIGHT = 4
# Nesting of include lines the loader follows (src/shaders/SourceIncludes.cpp).
MAX_INCLUDE_DEPTH = 4

INCLUDE_LINE = re.compile(r'^#include "([^"]+)"[^\n]*', re.M)
SPOT_PLACEHOLDER = "**%%SPOT_LIGHT_COUNT%%**"
POINT_PLACEHOLDER = "**%%POINT_LIGHT_COUNT%%**"

# Once per result component.
PER_COMPONENT = {
    "OpFAdd", "OpFSub", "OpFMul", "OpFDiv", "OpFMod", "OpFRem", "OpFNegate",
    "OpIAdd", "OpISub", "OpIMul", "OpSDiv", "OpUDiv", "OpSMod", "OpSRem", "OpUMod", "OpSNegate",
    "OpVectorTimesScalar", "OpMatrixTimesScalar",
    "OpFOrdEqual", "OpFOrdNotEqual", "OpFOrdLessThan", "OpFOrdGreaterThan", "OpFOrdLessThanEqual",
    "OpFOrdGreaterThanEqual", "OpFUnordEqual", "OpFUnordNotEqual", "OpFUnordLessThan",
    "OpFUnordGreaterThan", "OpFUnordLessThanEqual", "OpFUnordGreaterThanEqual",
    "OpIEqual", "OpINotEqual", "OpSLessThan", "OpSGreaterThan", "OpSLessThanEqual", "OpSGreaterThanEqual",
    "OpULessThan", "OpUGreaterThan", "OpULessThanEqual", "OpUGreaterThanEqual",
    "OpSelect", "OpLogicalAnd", "OpLogicalOr", "OpLogicalNot", "OpLogicalEqual", "OpLogicalNotEqual",
    "OpBitwiseAnd", "OpBitwiseOr", "OpBitwiseXor", "OpNot",
    "OpShiftLeftLogical", "OpShiftRightLogical", "OpShiftRightArithmetic",
    "OpConvertFToS", "OpConvertFToU", "OpConvertSToF", "OpConvertUToF",
    "OpDPdx", "OpDPdy", "OpDPdxFine", "OpDPdyFine", "OpDPdxCoarse", "OpDPdyCoarse",
    "OpFwidth", "OpFwidthFine", "OpFwidthCoarse", "OpIsNan", "OpIsInf",
}
TEXTURE = {
    "OpImageSampleImplicitLod", "OpImageSampleExplicitLod", "OpImageSampleDrefImplicitLod",
    "OpImageSampleDrefExplicitLod", "OpImageSampleProjImplicitLod", "OpImageSampleProjExplicitLod",
    "OpImageSampleProjDrefImplicitLod", "OpImageSampleProjDrefExplicitLod",
    "OpImageFetch", "OpImageGather", "OpImageDrefGather", "OpImageRead",
}
T = TRANSCENDENTAL_WEIGHT
# GLSL.std.450 functions: FP32 operations per result component (n is the
# component count of the first operand, for the ones that reduce vectors).
EXTENDED_PER_COMPONENT = {
    "FAbs": 1, "SAbs": 1, "FSign": 1, "SSign": 1, "Floor": 1, "Ceil": 1, "Fract": 1, "Round": 1,
    "RoundEven": 1, "Trunc": 1, "FMin": 1, "FMax": 1, "SMin": 1, "SMax": 1, "UMin": 1, "UMax": 1,
    "FClamp": 2, "SClamp": 2, "UClamp": 2, "NClamp": 2, "NMin": 1, "NMax": 1,
    "FMix": 2, "Step": 1, "Fma": 1,
    # t = clamp((x - e0) / (e1 - e0)); t * t * (3 - 2 t)
    "SmoothStep": 7,
    "Sqrt": T, "InverseSqrt": T, "Exp": T, "Exp2": T, "Log": T, "Log2": T,
    "Sin": T, "Cos": T, "Tan": T, "Asin": T, "Acos": T, "Atan": T, "Atan2": T,
    "Pow": 2 * T + 1,  # exp2(y * log2(x))
    "Radians": 1, "Degrees": 1,
}
EXTENDED_REDUCING = {
    "Length": lambda n: n + T,          # dot, square root
    "Distance": lambda n: 2 * n + T,    # difference, dot, square root
    "Normalize": lambda n: 2 * n + T,   # dot, inverse square root, scale
    "Cross": lambda n: 6,
    "Reflect": lambda n: 3 * n,         # dot, scale, subtract
    "FaceForward": lambda n: 2 * n,
}


def default_light_counts():
    """The program's light counts, from src/shaders/Placeholder.h beside
    this script's folder."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "shaders", "Placeholder.h")
    counts = {}
    with open(header, encoding="utf-8") as text:
        for name, value in re.findall(r"constexpr unsigned (\w+)LightCount = (\d+);", text.read()):
            counts[name] = int(value)
    return counts.get("spot", 0), counts.get("point", 0)


def prepared_source(path, defines=(), uniforms=(), light_counts=None):
    """The program's text as the loader hands it to the driver, with the
    definitions added and the named uniforms made constants."""
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8") as source:
        text = source.read()
    for _ in range(MAX_INCLUDE_DEPTH):
        expanded = INCLUDE_LINE.sub(lambda m: open(os.path.join(folder, m.group(1)), encoding="utf-8").read(), text)
        if expanded == text:
            break
        text = expanded
    spots, points = light_counts if light_counts is not None else default_light_counts()
    text = text.replace(SPOT_PLACEHOLDER, str(spots)).replace(POINT_PLACEHOLDER, str(points))
    for name, value in uniforms:
        text, replaced = re.subn(r"\buniform\s+int\s+%s\s*;" % re.escape(name), "const int %s = %s;" % (name, value),
                                 text)
        if replaced == 0:
            raise ValueError("no 'uniform int %s;' in %s" % (name, path))
    definitions = "".join("#define %s %s\n" % (name, value) for name, value in defines)
    version = re.match(r"\s*#version[^\n]*\n", text)
    at = version.end() if version else 0
    return text[:at] + definitions + text[at:]


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("%s failed:\n%s%s" % (command[0], result.stdout, result.stderr))
    return result.stdout


def optimised_assembly(source):
    """SPIR-V assembly of the fragment program, optimised, every loop the
    optimiser can fully unroll unrolled."""
    with tempfile.TemporaryDirectory() as work:
        glsl = os.path.join(work, "program.frag")
        with open(glsl, "w", encoding="utf-8") as out:
            out.write(source)
        compiled = os.path.join(work, "compiled.spv")
        run(["glslangValidator", "-G", "--auto-map-locations", "--auto-map-bindings", "-S", "frag",
             "-o", compiled, glsl])
        # spirv-opt unrolls only loops that ask for it: every loop asks.
        assembly = run(["spirv-dis", "--raw-id", compiled])
        assembly = re.sub(r"(OpLoopMerge %\S+ %\S+) None", r"\1 Unroll", assembly)
        marked = os.path.join(work, "marked.spvasm")
        with open(marked, "w", encoding="utf-8") as out:
            out.write(assembly)
        reassembled = os.path.join(work, "marked.spv")
        run(["spirv-as", "--target-env", "opengl4.5", "-o", reassembled, marked])
        optimised = os.path.join(work, "optimised.spv")
        run(["spirv-opt", "-O", reassembled, "-o", optimised])
        return run(["spirv-dis", "--raw-id", optimised])


class Instruction:
    def __init__(self, line):
        words = line.split()
        self.result = None
        if len(words) > 2 and words[1] == "=":
            self.result = words[0]
            words = words[2:]
        self.op = words[0]
        self.operands = words[1:]


class Block:
    def __init__(self, label):
        self.label = label
        self.instructions = []
        self.successors = []
        self.loop = None  # (merge, continue target) of a loop header


class Program:
    """The parsed module: types, constants, and each function's blocks."""

    def __init__(self, assembly):
        self.components = {}   # type id -> components of a value of it
        self.constants = {}    # id -> number
        self.types = {}        # result id -> its type id
        self.definitions = {}  # result id -> Instruction
        self.functions = {}    # function id -> (entry label, {label: Block})
        self.extended_sets = set()
        self.columns = {}      # matrix type id -> its column count
        self.entry_point = None
        self._read(assembly)

    def _read(self, assembly):
        function = None
        block = None
        for line in assembly.splitlines():
            line = line.split(";")[0].strip()
            if not line:
                continue
            ins = Instruction(line)
            if ins.result:
                self.definitions[ins.result] = ins
            self._read_type(ins)
            if ins.op == "OpFunction":
                function = (None, {})
                self.functions[ins.result] = function
            elif ins.op == "OpLabel":
                block = Block(ins.result)
                if function[0] is None:
                    function = (ins.result, function[1])
                    self.functions[next(reversed(self.functions))] = function
                function[1][ins.result] = block
            elif block is not None:
                block.instructions.append(ins)
                self._read_flow(block, ins)
                if ins.op in ("OpReturn", "OpReturnValue", "OpKill", "OpUnreachable", "OpTerminateInvocation"):
                    block = None

    def _read_type(self, ins):
        if ins.op == "OpExtInstImport":
            self.extended_sets.add(ins.result)
        elif ins.op == "OpEntryPoint" and ins.operands[0] == "Fragment":
            self.entry_point = ins.operands[1]
        elif ins.op in ("OpTypeFloat", "OpTypeInt", "OpTypeBool"):
            self.components[ins.result] = 1
        elif ins.op == "OpTypeVector":
            self.components[ins.result] = int(ins.operands[1])
        elif ins.op == "OpTypeMatrix":
            self.components[ins.result] = self.components.get(ins.operands[0], 1) * int(ins.operands[1])
            self.columns[ins.result] = int(ins.operands[1])
        elif ins.op == "OpConstant":
            try:
                self.constants[ins.result] = float(ins.operands[1])
            except ValueError:
                pass
        elif ins.op == "OpConstantTrue":
            self.constants[ins.result] = 1
        elif ins.op == "OpConstantFalse":
            self.constants[ins.result] = 0
        if ins.result and ins.operands and not ins.op.startswith("OpType"):
            self.types[ins.result] = ins.operands[0]

    def _read_flow(self, block, ins):
        if ins.op == "OpLoopMerge":
            block.loop = (ins.operands[0], ins.operands[1])
        elif ins.op == "OpBranch":
            block.successors = [ins.operands[0]]
        elif ins.op == "OpBranchConditional":
            block.successors = ins.operands[1:3]
        elif ins.op == "OpSwitch":
            block.successors = [ins.operands[1]] + ins.operands[3::2]

    def width(self, value):
        """Components of a value (result or constant id)."""
        return self.components.get(self.types.get(value), 1)

    def weight(self, ins):
        """(FP32 operations, texture instructions) of one instruction."""
        if ins.op in TEXTURE:
            return 0, 1
        if ins.op in PER_COMPONENT:
            return self.components.get(ins.operands[0], 1), 0
        if ins.op == "OpDot":
            return self.width(ins.operands[1]), 0
        if ins.op == "OpMatrixTimesVector":
            return self.components.get(ins.operands[0], 1) * self.width(ins.operands[2]), 0
        if ins.op == "OpVectorTimesMatrix":
            return self.width(ins.operands[1]) * self.components.get(ins.operands[0], 1), 0
        if ins.op == "OpMatrixTimesMatrix":
            inner = self.columns.get(self.types.get(ins.operands[1]), 1)
            return self.components.get(ins.operands[0], 1) * inner, 0
        if ins.op == "OpExtInst" and ins.operands[1] in self.extended_sets:
            name = ins.operands[2]
            if name in EXTENDED_PER_COMPONENT:
                return EXTENDED_PER_COMPONENT[name] * self.components.get(ins.operands[0], 1), 0
            if name in EXTENDED_REDUCING:
                return EXTENDED_REDUCING[name](self.width(ins.operands[3])), 0
            return self.components.get(ins.operands[0], 1), 0
        return 0, 0


class Count:
    """Longest-path count of one function, loops times their trip counts."""

    def __init__(self, program, function):
        self.program = program
        self.entry, self.blocks = program.functions[function]
        self.memo = {}
        self.unbounded_loops = []
        self.loops = []  # (header, trip count) of every loop left in the code

    def total(self):
        return self.region(self.entry, frozenset())

    def own(self, block):
        arithmetic = texture = 0
        for ins in block.instructions:
            if ins.op == "OpFunctionCall":
                callee = Count(self.program, ins.operands[1])
                called = callee.total()
                self.unbounded_loops += callee.unbounded_loops
                self.loops += callee.loops
                arithmetic, texture = arithmetic + called[0], texture + called[1]
                continue
            a, t = self.program.weight(ins)
            arithmetic, texture = arithmetic + a, texture + t
        return arithmetic, texture

    def region(self, label, stops):
        """The costliest way from the block `label` to a stop or a return."""
        if label in stops:
            return 0, 0
        key = (label, stops)
        if key not in self.memo:
            block = self.blocks[label]
            if block.loop:
                merge, _ = block.loop
                trips = self.trip_count(block)
                body = self.after_own(block, stops | {merge, label})
                after = self.region(merge, stops)
                self.memo[key] = (trips * body[0] + after[0], trips * body[1] + after[1])
            else:
                self.memo[key] = self.after_own(block, stops)
        return self.memo[key]

    def after_own(self, block, stops):
        arithmetic, texture = self.own(block)
        ways = [self.region(successor, stops) for successor in block.successors]
        if ways:
            arithmetic += max(way[0] for way in ways)
            texture += max(way[1] for way in ways)
        return arithmetic, texture

    def trip_count(self, header):
        trips = self.read_trip_count(header)
        self.loops.append((header.label, trips))
        if trips is None:
            self.unbounded_loops.append(header.label)
            return 1
        return trips

    def read_trip_count(self, header):
        merge, continue_target = header.loop
        test = self.loop_test(header, merge)
        if test is None:
            return None
        condition, exits_when_true = test
        definitions = self.program.definitions
        compare = definitions.get(condition)
        if compare is None:
            return None
        # while (flag) { ...; flag = false; }
        if compare.op == "OpPhi" and not exits_when_true:
            values = dict(zip(compare.operands[2::2], compare.operands[1::2]))
            if self.program.constants.get(values.get(continue_target)) == 0:
                return 1
            return None
        counters = {"OpSLessThan": 0, "OpULessThan": 0, "OpSLessThanEqual": 1, "OpULessThanEqual": 1}
        if compare.op not in counters or exits_when_true:
            return None
        counter, bound = compare.operands[1], compare.operands[2]
        phi = definitions.get(counter)
        if phi is None or phi.op != "OpPhi":
            return None
        start = step = None
        for value in phi.operands[1::2]:
            if value in self.program.constants:
                start = self.program.constants[value]
            else:
                stepped = definitions.get(value)
                if stepped is not None and stepped.op == "OpIAdd" and counter in stepped.operands[1:]:
                    other = [o for o in stepped.operands[1:] if o != counter]
                    step = self.program.constants.get(other[0] if other else counter)
        upper = self.largest(bound)
        if start is None or not step or step <= 0 or upper is None:
            return None
        return max(0, math.ceil((upper + counters[compare.op] - start) / step))

    def loop_test(self, header, merge):
        """The condition that leaves the loop, and whether leaving is its
        true side: in the header or the first blocks it branches to."""
        label = header.label
        for _ in range(4):
            block = self.blocks[label]
            last = block.instructions[-1]
            if last.op == "OpBranchConditional":
                if last.operands[2] == merge:
                    return last.operands[0], False
                if last.operands[1] == merge:
                    return last.operands[0], True
                return None
            if last.op != "OpBranch":
                return None
            label = last.operands[0]
        return None

    def largest(self, value):
        """The largest value an int can take: a constant, a choice between
        bounded values, or a clamp's upper end."""
        constants = self.program.constants
        if value in constants:
            return constants[value]
        ins = self.program.definitions.get(value)
        if ins is None:
            return None
        if ins.op == "OpSelect":
            sides = [self.largest(ins.operands[2]), self.largest(ins.operands[3])]
            return None if None in sides else max(sides)
        # A clamp or a minimum is no larger than any of its bounded inputs.
        bounded_by = {"SClamp": (3, 5), "UClamp": (3, 5), "SMin": (3, 4), "UMin": (3, 4)}
        if ins.op == "OpExtInst" and ins.operands[2] in bounded_by:
            known = [self.largest(ins.operands[i]) for i in bounded_by[ins.operands[2]]]
            known = [bound for bound in known if bound is not None]
            return min(known) if known else None
        if ins.op == "OpExtInst" and ins.operands[2] in ("SMax", "UMax"):
            sides = [self.largest(o) for o in ins.operands[3:5]]
            return None if None in sides else max(sides)
        return None


def count_program(path, defines=(), uniforms=(), light_counts=None):
    """{arithmetic, texture, loops, unbounded_loops} of a fragment program file."""
    program = Program(optimised_assembly(prepared_source(path, defines, uniforms, light_counts)))
    count = Count(program, program.entry_point)
    arithmetic, texture = count.total()
    return {"arithmetic": arithmetic, "texture": texture, "loops": count.loops,
            "unbounded_loops": count.unbounded_loops}


def pair(text):
    name, _, value = text.partition("=")
    return name, value if value else "1"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file")
    parser.add_argument("-D", "--define", action="append", default=[], type=pair, metavar="NAME[=VALUE]")
    parser.add_argument("--uniform", action="append", default=[], type=pair, metavar="NAME=VALUE")
    parser.add_argument("--lights", metavar="SPOT,POINT", help="light counts (default: src/shaders/Placeholder.h)")
    options = parser.parse_args()
    lights = tuple(int(n) for n in options.lights.split(",")) if options.lights else None
    try:
        counted = count_program(options.file, options.define, options.uniform, lights)
    except (OSError, RuntimeError, ValueError) as error:
        print("shader_ops: %s" % error, file=sys.stderr)
        return 1
    print("arithmetic %d texture %d" % (counted["arithmetic"], counted["texture"]))
    for header, trips in counted["loops"]:
        print("loop %s: %s" % (header, "%d trips" % trips if trips is not None else "trip count unknown, counted once"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
