#!/usr/bin/env python3
"""Golden values of the statistics' integer form, computed outside C++.

Each value is (position + origin) in single precision, times the scale in single precision,
truncated toward zero. The product of two singles is exact in a double, so rounding it once to a
single gives the single-precision product. Rows: value origin scale expected double_form
(double_form is what double arithmetic would give; some rows differ on purpose).
Run: python3 make_golden_stats.py > golden_stats.txt
"""
import math
import struct


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def single_form(value, origin, scale):
    total = f32(f32(value) + f32(origin))
    return math.trunc(f32(total * f32(scale)))


def double_form(value, origin, scale):
    return math.trunc((value + origin) * scale)


ROWS = [
    (12.345, 1000.0, 100.0),
    (0.5, 0.0, 100.0),
    (-3.21, 0.0, 100.0),
    (0.0, 0.0, 10000.0),
    (1.0, 0.0, 10000.0),
    (60.0, 0.0, 100.0),
    (0.29, 0.0, 100.0),
    (1.13, 0.0, 100.0),
    (-0.57, 0.0, 100.0),
    (0.70710677, 0.0, 10000.0),
    (4095.99, -2000.0, 100.0),
    (123456.789, 0.0, 100.0),
]

print("# value origin scale single double")
for value, origin, scale in ROWS:
    print(f"{value!r} {origin!r} {scale!r} {single_form(value, origin, scale)} {double_form(value, origin, scale)}")
