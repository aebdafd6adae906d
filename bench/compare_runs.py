#!/usr/bin/env python3
"""Compares the CSV values of two builds of the program, value by value, in ulps.

    bench/compare_runs.py BEFORE_BINARY AFTER_BINARY

Runs each binary on the bundled models over the spans 1..65535 (--csv - --time-scale N)
and prints, for each run and in all, how many values differ and by how many ulps at most:
what a change to the arithmetic of a run (the time terms' exp and sin) does to the rows.
"""
import os
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The bundled models as they are, and the first with a loss by ageing 50 times as strong,
# where the last bits of e^(-0.03 t) weigh most.
MODELS = [(os.path.join(ROOT, "data", "New_Mod.cf"), []),
          (os.path.join(ROOT, "data", "examples", "four-ethnoses", "New_Mod.cf"), []),
          (os.path.join(ROOT, "data", "New_Mod.cf"), ["--set", "KPp=0.05 0.075"])]
SPANS = [1, 10, 100, 600, 1200, 5000, 20000, 65535]


def ordered(x):
    """The double's bits as an integer that counts the doubles in order."""
    bits = struct.unpack("<q", struct.pack("<d", x))[0]
    return bits if bits >= 0 else -(bits & 0x7FFFFFFFFFFFFFFF)


def run(binary, model, extra, span):
    out = subprocess.run([binary, "--model", model, *extra, "--csv", "-", "--time-scale", str(span)],
                         check=True, capture_output=True, text=True, timeout=600).stdout
    return [line.split(",") for line in out.splitlines()[1:]]


def main():
    before, after = sys.argv[1], sys.argv[2]
    total_values = total_changed = 0
    histogram = {}
    for model, extra in MODELS:
        name = " ".join([os.path.relpath(model, ROOT), *extra])
        for span in SPANS:
            a, b = run(before, model, extra, span), run(after, model, extra, span)
            values = changed = 0
            worst = 0
            if len(a) != len(b):
                print(f"{name} span {span}: {len(a)} rows against {len(b)}")
                continue
            for row_a, row_b in zip(a, b):
                for x, y in zip(row_a, row_b):
                    values += 1
                    if x == y:
                        continue
                    changed += 1
                    ulps = abs(ordered(float(x)) - ordered(float(y)))
                    worst = max(worst, ulps)
                    key = ulps if ulps <= 4 else (">4" if ulps <= 1000 else ">1000")
                    histogram[key] = histogram.get(key, 0) + 1
            total_values += values
            total_changed += changed
            print(f"{name} span {span}: {changed} of {values} values differ, "
                  f"at most {worst} ulps")
    print(f"in all: {total_changed} of {total_values} values differ; by ulps: {histogram}")


main()
