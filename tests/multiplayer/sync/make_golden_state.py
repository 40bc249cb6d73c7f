#!/usr/bin/env python3
"""Writes golden_state.txt: the change-detection hashes and the two state documents of the fixture
objects in StateDocumentsTest.cpp, computed with Python's struct (float32 bit patterns) and plain
integer arithmetic, so the C++ side is checked against code it does not share.
Run from this folder: python3 make_golden_state.py > golden_state.txt"""
import json
import math
import struct


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def i32(n):
    n &= 0xFFFFFFFF
    return n - (1 << 32) if n & 0x80000000 else n


def h(x):
    if math.isnan(x):
        return 0x7F800000
    if f32(x) == 0.0:
        return 0
    return struct.unpack("<i", struct.pack("<f", x))[0]


def shl(v, n):
    return i32(v << n)


def sar(v, n):
    return v >> n  # Python's >> on a negative keeps the sign


def h3(x, y, z):
    return i32(h(x) ^ shl(h(y), 2) ^ sar(h(z), 2))


def h4(x, y, z, w):
    return i32(h(x) ^ shl(h(y), 2) ^ sar(h(z), 2) ^ sar(h(w), 1))


def member3(x, y, z):
    x, y, z = f32(x), f32(y), f32(z)
    return 0 if f32(f32(f32(x * x) + f32(y * y)) + f32(z * z)) < f32(0.00001) else h3(x, y, z)


def shortest(x):
    """The shortest decimal text that reads back as the same single, as a JSON number."""
    x = f32(x)
    for digits in range(1, 10):
        text = "%.*g" % (digits, x)
        if f32(float(text)) == x:
            return float(text)
    return x


def text(x):
    v = shortest(x)
    return str(int(v)) if v == int(v) else repr(v)


lines = []
for name, x in [("1.5", 1.5), ("-2.25", -2.25), ("0", 0.0), ("-0", -0.0), ("nan", float("nan")),
                ("-nan", -float("nan")), ("1e-45", 1e-45), ("-1", -1.0), ("inf", float("inf")),
                ("-inf", -float("inf")), ("0.1", 0.1)]:
    lines.append("float %s %d" % (name, h(f32(x))))
for name, v in [("1,-2,3", (1, -2, 3)), ("-1.5,0.1,-3.7", (-1.5, 0.1, -3.7)),
                ("-1,-1,-1", (-1, -1, -1))]:
    lines.append("vector %s %d" % (name, h3(*[f32(c) for c in v])))
for name, q in [("0.1,-0.2,0.3,-0.9", (0.1, -0.2, 0.3, -0.9)), ("0,0,0,1", (0, 0, 0, 1)),
                ("-0.5,-0.5,-0.5,-0.5", (-0.5, -0.5, -0.5, -0.5))]:
    lines.append("quaternion %s %d" % (name, h4(*[f32(c) for c in q])))
for name, v in [("0.001,0,0", (0.001, 0, 0)), ("0.01,0,0", (0.01, 0, 0)), ("0,0.003,0.001", (0, 0.003, 0.001))]:
    lines.append("member %s %d" % (name, member3(*v)))

# The rigid body of the fixture.
com = (0.25, -1.5, 3.1)
inertia = (2.0, 3.3, 4.0)
rotation = (0.0, 0.6, 0.0, 0.8)
include, exclude = 0x7FFFFFFF, 0x7FFFFFFF
interpolation, detection, constraints = 2, 3, 2 | 112  # Extrapolate, ContinuousSpeculative
body = {
    "mass": shortest(1234.5), "drag": shortest(0.1), "angularDrag": shortest(0.05),
    "useGravity": False, "isKinematic": True, "automaticCenterOfMass": False,
    "automaticInertiaTensor": False, "interpolation": "Extrapolate",
    "collisionDetectionMode": "ContinuousSpeculative", "constraints": "FreezePositionX, FreezeRotation",
    "centerOfMass": {"x": shortest(com[0]), "y": shortest(com[1]), "z": shortest(com[2]), "type": "Vector3"},
    "inertiaTensor": {"x": shortest(inertia[0]), "y": shortest(inertia[1]), "z": shortest(inertia[2]),
                      "type": "Vector3"},
    "inertiaTensorRotation": {"x": shortest(rotation[0]), "y": shortest(rotation[1]), "z": shortest(rotation[2]),
                              "w": shortest(rotation[3]), "type": "Quaternion"},
    "includeLayers": include, "excludeLayers": exclude,
}
body_hash = interpolation + detection + constraints + h3(*[f32(c) for c in com]) + include + exclude
assert body_hash > 0x7FFFFFFF, "the fixture's sum must overflow 32 bits"
lines.append("rigidbody.document " + json.dumps(body, separators=(",", ":")))
lines.append("rigidbody.hash %d" % body_hash)

# The follower of the fixture: on the spline of "Roads/MainRoad", Relative mode.
follower = {
    "UpdateIn": "FixedUpdate", "TargetComponent": "Rigidbody", "Spline": "Roads/MainRoad", "UseCache": False,
    "PositionMode": "Relative", "RelativePosition": shortest(0.25), "MoveMode": "Relative",
    "Speed": shortest(12.5), "MovementDirection": "Backward", "Clamping": "PingPong",
    "MotionConstraints": "FreezePositionY, FreezeRotationX", "PlayAutomatically": False,
    "ConnectionBehavior": "RandomConnection", "AllowDirectionChange": "False", "OrientationMode": "SplineNormal",
    "OrientationAxis": "NegativeX", "IgnoreDirection": True, "DirectionDampingTime": text(0.3),
    "UpDampingTime": shortest(1.75), "OffsetAngle": shortest(-45.5), "OffsetRadius": shortest(0.7),
    "OffsetCompensation": True,
}
# update 1 + target 1 + position 0 + move 0 + direction 1 + clamp 2 + constraints 2|8 + connection 2
# + allow-direction-change 0 + orientation 2 + axis 3
follower_hash = 1 + 1 + 0 + 0 + 1 + 2 + (2 | 8) + 2 + 0 + 2 + 3
lines.append("follower.document " + json.dumps(follower, separators=(",", ":")))
lines.append("follower.hash %d" % follower_hash)
print("\n".join(lines))
