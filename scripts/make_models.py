#!/usr/bin/env python3
"""Writes the game's own low-poly models as binary glTF 2.0 files (.glb).

Run by hand when a model changes:  python3 scripts/make_models.py [OUTPUT_FOLDER]
The default output folder is assets/Resources/Models/. The .glb files are committed, so setting up the
game does not need this script; a test re-runs it and compares the result byte for byte, so the output
is deterministic: fixed float rounding, sorted JSON keys, no timestamps, files written in a fixed order.
Python standard library only.

Frames. Every shape below is written in the game's frame: metres, X to the right, Y up, Z forward (a
vehicle's front, a road's driving direction). The file holds glTF's own right-handed frame, with the
front towards +Z and X mirrored (the right-hand side is -X in the file); `to_file` does the mirroring
and keeps every triangle wound counter-clockwise seen from outside.

Node names. Node paths are '/'-separated names from the model's root nodes; templates refer to a node's
mesh as {"$asset": "Models/Trucks/RtLegend", "node": "Cabin/Container/Body"}. The truck models mirror
the node tree of their truck template (the same paths and local positions), so every renderer of the
template finds its mesh at its own path, and a ".LOD" path shares the mesh of the path without it.
Every truck also has "Wheels/AxleN/Left|Right" at the axle positions of its template (wheel centre at
the wheel radius above the ground), "Cabin/Doors/Left|Right", "Cabin/Mirrors/Left|Right",
"Interior/SteeringWheel", "Interior/Dashboard", "Interior/Seats", one frame per chassis length under
"Chassis/Frames/<name>" and the coupling point "Pivots/Anchors/TrailerAnchor" (empty node, on the fifth
wheel). Body panels use the material "Body" (white, with UVs): the template's paint material and skin
texture show on them.

Road chunks. A chunk is 60 m long along its centre line. It holds two lanes, 3.5 m wide, one each way,
on a 9 m surface (0.5 m shoulder each side) with grass to 20 m from the centre. Traffic drives on the
right: "Lanes/Lane0" runs from "Entry" to "Exit" 1.75 m right of the centre line, "Lanes/Lane1" runs
back from "Exit" to "Entry" 1.75 m left of it; each lane holds its points "Point0".."PointN" in driving
order (nodes at the lane centre, facing the driving direction). "Entry" is at the chunk origin facing
+Z; "Exit" is the far end facing out of the chunk, so the next chunk's "Entry" goes on this "Exit" and
the road surfaces meet exactly (same cross-section at both ends). The bends turn by 30 degrees on a
radius that keeps the centre line 60 m long. The junction adds a side road to the right, ending at
"Branch" (same cross-section). "Collider" holds the drivable surface for a mesh collider.
"""

import json
import math
import os
import struct
import sys

ROUND = 5  # decimals kept for every float written


def clean(x):
    x = round(float(x), ROUND)
    return x + 0.0  # no negative zero


# ----------------------------------------------------------------------------------------------------
# Materials: one palette; each file carries the ones it uses.

MATERIALS = {
    "Body": {"color": (1.0, 1.0, 1.0, 1.0), "metallic": 0.3, "roughness": 0.4},
    "Chrome": {"color": (0.85, 0.86, 0.88, 1.0), "metallic": 1.0, "roughness": 0.15},
    "Plastic": {"color": (0.08, 0.08, 0.08, 1.0), "metallic": 0.0, "roughness": 0.8},
    "Glass": {"color": (0.55, 0.65, 0.75, 0.4), "metallic": 0.0, "roughness": 0.05, "blend": True},
    "Chassis": {"color": (0.12, 0.12, 0.13, 1.0), "metallic": 0.5, "roughness": 0.6},
    "Tyre": {"color": (0.05, 0.05, 0.05, 1.0), "metallic": 0.0, "roughness": 0.95},
    "Rim": {"color": (0.75, 0.75, 0.78, 1.0), "metallic": 0.8, "roughness": 0.3},
    "Interior": {"color": (0.25, 0.24, 0.23, 1.0), "metallic": 0.0, "roughness": 0.9},
    "Headlight": {"color": (1.0, 1.0, 0.95, 1.0), "emissive": (0.9, 0.9, 0.8)},
    "BrakeLight": {"color": (0.8, 0.05, 0.05, 1.0), "emissive": (0.6, 0.0, 0.0)},
    "IndicatorLight": {"color": (1.0, 0.55, 0.0, 1.0), "emissive": (0.7, 0.35, 0.0)},
    "ReverseLight": {"color": (0.95, 0.95, 0.95, 1.0), "emissive": (0.5, 0.5, 0.5)},
    "Shadow": {"color": (0.0, 0.0, 0.0, 0.5), "blend": True},
    "Asphalt": {"color": (0.2, 0.2, 0.21, 1.0), "roughness": 0.9},
    "Marking": {"color": (0.92, 0.92, 0.9, 1.0), "roughness": 0.7},
    "Grass": {"color": (0.28, 0.45, 0.18, 1.0), "roughness": 1.0},
    "Concrete": {"color": (0.62, 0.61, 0.58, 1.0), "roughness": 0.9},
    "Kerb": {"color": (0.75, 0.74, 0.72, 1.0), "roughness": 0.8},
    "Wall": {"color": (0.78, 0.68, 0.55, 1.0), "roughness": 0.9},
    "Roof": {"color": (0.45, 0.18, 0.14, 1.0), "roughness": 0.8},
    "Window": {"color": (0.2, 0.28, 0.35, 1.0), "metallic": 0.2, "roughness": 0.1},
    "Bark": {"color": (0.35, 0.24, 0.14, 1.0), "roughness": 1.0},
    "Leaves": {"color": (0.18, 0.38, 0.14, 1.0), "roughness": 1.0},
    "Wood": {"color": (0.6, 0.45, 0.28, 1.0), "roughness": 0.9},
    "Metal": {"color": (0.55, 0.56, 0.58, 1.0), "metallic": 0.9, "roughness": 0.4},
    "SignFace": {"color": (0.95, 0.95, 0.95, 1.0), "roughness": 0.5},
    "SignRed": {"color": (0.8, 0.08, 0.08, 1.0), "roughness": 0.5},
    "SignBlue": {"color": (0.1, 0.3, 0.7, 1.0), "roughness": 0.5},
    "Tarp": {"color": (0.15, 0.35, 0.6, 1.0), "roughness": 0.8},
    "Container": {"color": (0.7, 0.3, 0.1, 1.0), "metallic": 0.4, "roughness": 0.6},
    "SignalRed": {"color": (0.9, 0.05, 0.05, 1.0), "emissive": (0.9, 0.0, 0.0)},
    "SignalYellow": {"color": (1.0, 0.75, 0.0, 1.0), "emissive": (0.9, 0.65, 0.0)},
    "SignalGreen": {"color": (0.05, 0.85, 0.25, 1.0), "emissive": (0.0, 0.8, 0.2)},
}

# Car paint colours of the traffic models (their bodies are not repainted by the game).
TRAFFIC_PAINT = {
    "Sedan": (0.6, 0.1, 0.1, 1.0),
    "Hatchback": (0.15, 0.3, 0.65, 1.0),
    "Van": (0.92, 0.92, 0.9, 1.0),
}


# ----------------------------------------------------------------------------------------------------
# Geometry: flat-shaded faces (each face its own vertices), in the game's frame.


class Part:
    """Faces of one material: positions, normals, uvs and triangles."""

    def __init__(self):
        self.pos, self.nrm, self.uv, self.tri = [], [], [], []


class Shape:
    """A mesh under construction: faces grouped by material, in material order of first use."""

    def __init__(self):
        self.parts = {}
        self.order = []

    def part(self, material):
        if material not in self.parts:
            self.parts[material] = Part()
            self.order.append(material)
        return self.parts[material]

    def face(self, material, pts, normal=None):
        """A convex polygon, corners in order around it; the normal defaults to the corners' winding
        (clockwise seen from the side it faces)."""
        if normal is None:
            normal = unit(cross(sub(pts[2], pts[0]), sub(pts[1], pts[0])))
        # Seen from the normal's side the corners run clockwise here, which the mirroring into the
        # file's frame turns into glTF's counter-clockwise front faces.
        c = cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))
        if c[0] * normal[0] + c[1] * normal[1] + c[2] * normal[2] > 0:
            pts = list(reversed(pts))
        p = self.part(material)
        base = len(p.pos)
        # Box-projected UVs across the dominant axes, scaled so a truck side spans about 0..1.
        ax = max(range(3), key=lambda i: abs(normal[i]))
        a, b = [(2, 1), (0, 2), (0, 1)][ax]
        for q in pts:
            p.pos.append(q)
            p.nrm.append(normal)
            p.uv.append((q[a] / 8.0 + 0.5, 1.0 - q[b] / 4.0))
        for i in range(1, len(pts) - 1):
            p.tri.append((base, base + i, base + i + 1))
        return self

    def merge(self, other, offset=(0.0, 0.0, 0.0)):
        for m in other.order:
            src = other.parts[m]
            p = self.part(m)
            base = len(p.pos)
            p.pos += [add(q, offset) for q in src.pos]
            p.nrm += src.nrm
            p.uv += src.uv
            p.tri += [(a + base, b + base, c + base) for a, b, c in src.tri]
        return self

    def moved(self, offset):
        return Shape().merge(self, offset)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / n, v[1] / n, v[2] / n) if n > 0 else (0.0, 1.0, 0.0)


def centre(pts):
    n = float(len(pts))
    return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n, sum(p[2] for p in pts) / n)


def solid(s, material, faces):
    """Adds the faces of a convex solid, each turned so its normal points away from the solid's centre."""
    mid = centre([p for f in faces for p in f])
    for f in faces:
        n = unit(cross(sub(f[2], f[0]), sub(f[1], f[0])))
        if sum(n[i] * (centre(f)[i] - mid[i]) for i in range(3)) < 0:
            n = (-n[0], -n[1], -n[2])
        s.face(material, f, n)
    return s


def box(s, material, lo, hi):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    c = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    return solid(s, material, [[c[i] for i in q] for q in quads])


def prism_x(s, material, profile, x0, x1):
    """A convex profile in the (z, y) plane, extruded from x0 to x1."""
    left = [(x0, y, z) for z, y in profile]
    right = [(x1, y, z) for z, y in profile]
    faces = [left, right]
    n = len(profile)
    for i in range(n):
        j = (i + 1) % n
        faces.append([left[i], left[j], right[j], right[i]])
    return solid(s, material, faces)


def prism_y(s, material, outline, y0, y1):
    """A convex outline in the (x, z) plane, extruded from y0 to y1."""
    low = [(x, y0, z) for x, z in outline]
    high = [(x, y1, z) for x, z in outline]
    faces = [low, high]
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        faces.append([low[i], low[j], high[j], high[i]])
    return solid(s, material, faces)


def cylinder(s, material, axis, c, radius, length, segments=10, caps=None):
    """A cylinder along axis 0 (X), 1 (Y) or 2 (Z) centred on c; caps material defaults to the side's."""
    caps = caps or material
    ring = []
    for k in range(segments):
        a = 2.0 * math.pi * (k + 0.5) / segments
        ring.append((radius * math.cos(a), radius * math.sin(a)))

    def point(u, v, t):
        if axis == 0:
            return (c[0] + t, c[1] + u, c[2] + v)
        if axis == 1:
            return (c[0] + u, c[1] + t, c[2] + v)
        return (c[0] + u, c[1] + v, c[2] + t)

    h = length / 2.0
    a_end = [point(u, v, -h) for u, v in ring]
    b_end = [point(u, v, h) for u, v in ring]
    for i in range(segments):
        j = (i + 1) % segments
        u, v = (ring[i][0] + ring[j][0]) / 2.0, (ring[i][1] + ring[j][1]) / 2.0
        s.face(material, [a_end[i], a_end[j], b_end[j], b_end[i]], unit(sub(point(u, v, 0.0), point(0.0, 0.0, 0.0))))
    out = tuple(1.0 if k == axis else 0.0 for k in range(3))
    s.face(caps, a_end, tuple(-v for v in out))
    s.face(caps, b_end, out)
    return s


def cone_y(s, material, c, radius, height, segments=8):
    """An upright cone standing on c."""
    ring = [
        (c[0] + radius * math.cos(2 * math.pi * (k + 0.5) / segments), c[1],
         c[2] + radius * math.sin(2 * math.pi * (k + 0.5) / segments)) for k in range(segments)
    ]
    tip = (c[0], c[1] + height, c[2])
    faces = [ring]
    for i in range(segments):
        faces.append([ring[i], ring[(i + 1) % segments], tip])
    return solid(s, material, faces)


# ----------------------------------------------------------------------------------------------------
# Model files.


def yaw_rotation(degrees):
    """The game's rotation about Y by `degrees` (positive turns +Z towards +X), as a quaternion."""
    h = math.radians(degrees) / 2.0
    return (0.0, math.sin(h), 0.0, math.cos(h))


class Node:
    def __init__(self, name, translation=(0.0, 0.0, 0.0), rotation=None, mesh=None):
        self.name = name
        self.translation = translation
        self.rotation = rotation
        self.mesh = mesh  # a Shape in the node's own frame, or None
        self.children = []

    def child(self, name, translation=(0.0, 0.0, 0.0), rotation=None, mesh=None):
        for c in self.children:
            if c.name == name:
                if mesh is not None:
                    c.mesh = mesh
                return c
        c = Node(name, translation, rotation, mesh)
        self.children.append(c)
        return c


class Model:
    """Root nodes of one file; paths address nodes below them."""

    def __init__(self):
        self.root = Node("")
        self.moved = {}

    def node(self, path, translation=None):
        """Finds or makes the node at `path`; a new node gets `translation` (default: none)."""
        n = self.root
        names = path.split("/")
        for i, name in enumerate(names):
            last = i == len(names) - 1
            n = n.child(name, translation if (last and translation is not None) else (0.0, 0.0, 0.0))
        return n

    def world(self, path):
        """Position of a node's origin in the model frame (the models place nodes without rotation,
        except the road ends and lane points, which carry no mesh)."""
        n = self.root
        p = (0.0, 0.0, 0.0)
        for name in path.split("/"):
            n = next(c for c in n.children if c.name == name)
            p = add(p, n.translation)
        return p

    def put(self, path, shape, translation=None):
        """Puts a shape given in the model frame on the node at `path`, moved into that node's frame;
        nodes at the same place given the same shape share one mesh."""
        node = self.node(path, translation)
        offset = self.world(path)
        key = (id(shape), offset)
        if key not in self.moved:
            self.moved[key] = (shape, shape.moved(tuple(-v for v in offset)))
        node.mesh = self.moved[key][1]
        return node


def to_file(v):
    return (-v[0], v[1], v[2])


def quat_to_file(q):
    return (q[0], -q[1], -q[2], q[3])


class Writer:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {
            "accessors": [],
            "asset": {"generator": "make_models.py", "version": "2.0"},
            "bufferViews": [],
            "materials": [],
            "meshes": [],
            "nodes": [],
            "scene": 0,
            "scenes": [{"nodes": []}],
        }
        self.material_index = {}
        self.mesh_index = {}

    def view(self, data, target):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["bufferViews"].append(
            {"buffer": 0, "byteLength": len(data), "byteOffset": len(self.bin), "target": target})
        self.bin += data
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, comp=5126, target=34962, bounds=False):
        width = {"VEC2": 2, "VEC3": 3, "SCALAR": 1}[kind]
        if comp == 5126:
            flat = [clean(x) for v in values for x in (v if width > 1 else (v, ))]
            data = struct.pack("<%df" % len(flat), *flat)
        elif comp == 5123:
            data = struct.pack("<%dH" % len(values), *values)
        else:
            data = struct.pack("<%dI" % len(values), *values)
        acc = {"bufferView": self.view(data, target), "componentType": comp, "count": len(values), "type": kind}
        if bounds:
            acc["min"] = [min(clean(v[k]) for v in values) for k in range(width)]
            acc["max"] = [max(clean(v[k]) for v in values) for k in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def material(self, name):
        if name not in self.material_index:
            m = MATERIALS[name]
            pbr = {"baseColorFactor": [clean(c) for c in m["color"]],
                   "metallicFactor": clean(m.get("metallic", 0.0)),
                   "roughnessFactor": clean(m.get("roughness", 0.5))}
            entry = {"name": name, "pbrMetallicRoughness": pbr}
            if "emissive" in m:
                entry["emissiveFactor"] = [clean(c) for c in m["emissive"]]
            if m.get("blend"):
                entry["alphaMode"] = "BLEND"
            self.doc["materials"].append(entry)
            self.material_index[name] = len(self.doc["materials"]) - 1
        return self.material_index[name]

    def mesh(self, shape, name):
        key = id(shape)
        if key in self.mesh_index:
            return self.mesh_index[key]
        prims = []
        for m in shape.order:
            p = shape.parts[m]
            pos = [to_file(v) for v in p.pos]
            nrm = [to_file(v) for v in p.nrm]
            idx = [i for tri in p.tri for i in tri]
            comp = 5123 if len(pos) < 65536 else 5125
            prims.append({
                "attributes": {
                    "NORMAL": self.accessor(nrm, "VEC3"),
                    "POSITION": self.accessor(pos, "VEC3", bounds=True),
                    "TEXCOORD_0": self.accessor(p.uv, "VEC2"),
                },
                "indices": self.accessor(idx, "SCALAR", comp=comp, target=34963),
                "material": self.material(m),
                "mode": 4,
            })
        self.doc["meshes"].append({"name": name, "primitives": prims})
        self.mesh_index[key] = len(self.doc["meshes"]) - 1
        return self.mesh_index[key]

    def add_node(self, node, path):
        entry = {"name": node.name}
        t = [clean(v) for v in to_file(node.translation)]
        if any(t):
            entry["translation"] = t
        if node.rotation is not None:
            entry["rotation"] = [clean(v) for v in quat_to_file(node.rotation)]
        index = len(self.doc["nodes"])
        self.doc["nodes"].append(entry)
        if node.mesh is not None:
            entry["mesh"] = self.mesh(node.mesh, path)
        kids = [self.add_node(c, path + "/" + c.name) for c in node.children]
        if kids:
            entry["children"] = kids
        return index

    def glb(self, model):
        for n in model.root.children:
            self.doc["scenes"][0]["nodes"].append(self.add_node(n, n.name))
        for key in ("materials", "meshes", "accessors", "bufferViews"):
            if not self.doc[key]:
                del self.doc[key]
        if self.bin:
            while len(self.bin) % 4:
                self.bin.append(0)
            self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, sort_keys=True, separators=(",", ":")).encode("ascii")
        while len(text) % 4:
            text += b" "
        chunks = struct.pack("<II", len(text), 0x4E4F534A) + text
        if self.bin:
            chunks += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        return struct.pack("<III", 0x46546C67, 2, 12 + len(chunks)) + chunks


# ----------------------------------------------------------------------------------------------------
# Trucks.

WHEEL_RADIUS = 0.52


class TruckSpec:
    def __init__(self, **kw):
        self.cab_pos = (0.0, 1.3, 2.4)  # the template's "Cabin" position
        self.cab_back = 2.4  # z of the cab's back wall
        self.cab_front = 4.6  # z of the cab's front face
        self.cab_floor = 1.25
        self.cab_top = 3.1  # top of the cab shell, below the roof variants
        self.half_width = 1.25
        self.bonnet = 0.0  # length of a bonnet in front of the cab (conventional cabs)
        self.roofs = {"Normal": 0.25, "Topline": 0.65, "Highline": 0.85, "Gigaspace": 0.75}
        self.axles = [3.6, -1.6, -2.9]
        self.wheel_x = 1.02
        self.lifted = {}  # axle index -> how far its template holds it raised (a lift axle)
        self.chassis = {"6x4": [3.6, -1.6, -2.9]}
        self.frame_rear = None
        self.layout = []  # (path, local position) of the template's nodes
        self.cab_variants = [""]  # "R"/"S" sub-trees of a template with cab styles
        for k, v in kw.items():
            setattr(self, k, v)


def strip_lod(path):
    return "/".join(n[:-4] if n.endswith(".LOD") else n for n in path.split("/"))


def paint_of(name, default="Body"):
    if name.startswith("Plastic"):
        return "Plastic"
    if name.startswith("Chrome"):
        return "Chrome"
    if name.startswith("Black"):
        return "Plastic"
    if name.startswith("Colored"):
        return "Body"
    return default


def cab_shell(t):
    """The cab: a box with a sloped windscreen, floor to shell top."""
    s = Shape()
    z0, z1 = t.cab_back, t.cab_front
    y0, y1 = t.cab_floor, t.cab_top
    slope = 0.35
    prism_x(s, "Body", [(z0, y0), (z1, y0), (z1, y0 + screen_base(t)), (z1 - slope, y1), (z0, y1)], -t.half_width,
            t.half_width)
    if t.bonnet > 0:
        prism_x(s, "Body", [(z1, y0 - 0.05), (z1 + t.bonnet, y0 - 0.05), (z1 + t.bonnet, y0 + 0.8),
                            (z1, y0 + 1.0)], -t.half_width + 0.25, t.half_width - 0.25)
    return s


def screen_base(t):
    """Height of the windscreen's lower edge above the cab floor."""
    return min(1.1, 0.5 * (t.cab_top - t.cab_floor))


def windscreen(t):
    s = Shape()
    z1, y0, y1 = t.cab_front, t.cab_floor + screen_base(t) + 0.05, t.cab_top - 0.1
    slope = 0.35 * (y1 - y0) / (t.cab_top - t.cab_floor - screen_base(t))
    prism_x(s, "Glass", [(z1 + 0.005, y0), (z1 + 0.03, y0), (z1 - slope + 0.03, y1), (z1 - slope + 0.005, y1)],
            -t.half_width + 0.1, t.half_width - 0.1)
    return s


def front_z(t):
    return t.cab_front + t.bonnet


def truck_shape(t, path):
    """The shape of a template path, in the truck's frame, or None for nodes without a mesh."""
    names = path.split("/")
    last = names[-1]
    parent = names[-2] if len(names) > 1 else ""
    w, fz = t.half_width, front_z(t)
    s = Shape()
    if "Roofs" in names:
        h = t.roofs.get(last, 0.25)
        z0 = t.cab_back
        return prism_x(s, "Body", [(z0, t.cab_top), (t.cab_front - 0.4, t.cab_top), (t.cab_front - 0.7, t.cab_top + h),
                                   (z0, t.cab_top + h)], -w + 0.02, w - 0.02)
    if path.endswith("Container/Body"):
        return cab_shell(t)
    if path.endswith("Container/Glass") or last.startswith("Windshield"):
        return windscreen(t)
    if path.endswith("Container/Lights") or path.endswith("Lights/Marker"):
        for x in (-w + 0.2, -0.3, 0.3, w - 0.2):
            box(s, "IndicatorLight", (x - 0.06, t.cab_top - 0.06, t.cab_front - 0.34), (x + 0.06, t.cab_top, t.cab_front - 0.3))
        return s
    if last == "WindowsSide":
        for x0, x1 in ((-w - 0.01, -w + 0.01), (w - 0.01, w + 0.01)):
            box(s, "Glass", (x0, t.cab_floor + 1.15, t.cab_front - 1.0), (x1, t.cab_top - 0.15, t.cab_front - 0.3))
        return s
    if "GrillsTop" in names:
        return box(s, paint_of(last), (-w + 0.3, t.cab_floor + 0.35, fz), (w - 0.3, t.cab_floor + 1.0, fz + 0.04))
    if "SpoilerBottom" in names:
        return box(s, paint_of(last), (-w + 0.1, t.cab_floor - 0.35, fz - 0.1), (w - 0.1, t.cab_floor - 0.2, fz + 0.12))
    if "Spoiler" in names:
        h = t.roofs.get(parent, 0.45) + 0.35
        return prism_x(s, paint_of(last), [(t.cab_back + 0.3, t.cab_top), (t.cab_back + 1.4, t.cab_top),
                                           (t.cab_back + 0.3, t.cab_top + h)], -w + 0.05, w - 0.05)
    if "Skirts" in names or "SideSkirts" in names:
        z0, z1 = t.axles[-1] + 0.8, t.axles[0] - 0.7
        if len(t.axles) > 2 and t.axles[1] < t.axles[0] - 1.0:
            z1 = min(z1, t.axles[1] - 0.7)
        for x0, x1 in ((-w, -w + 0.05), (w - 0.05, w)):
            box(s, paint_of(last), (x0, 0.55, min(z0, z1 - 0.5)), (x1, 1.15, z1))
        return s
    if "Lamps" in names:
        for x in (-0.6, -0.2, 0.2, 0.6):
            if last.startswith("Round"):
                cylinder(s, "Headlight", 2, (x, t.cab_top + 0.15, t.cab_front - 0.4), 0.1, 0.12, 8, "Chrome")
            else:
                box(s, "Headlight", (x - 0.1, t.cab_top + 0.05, t.cab_front - 0.46), (x + 0.1, t.cab_top + 0.22, t.cab_front - 0.34))
        return s
    if "SunVisor" in names or "Visor" in names:
        return box(s, paint_of(last), (-w + 0.05, t.cab_top - 0.05, t.cab_front - 0.3), (w - 0.05, t.cab_top + 0.02, t.cab_front + 0.15))
    if "Horns" in names:
        xs = (-0.3, ) if last.startswith("Single") else (-0.4, 0.4)
        for x in xs:
            cylinder(s, "Chrome", 2, (x, t.cab_top + 0.12, t.cab_back + 0.6), 0.07, 0.7, 8)
        return s
    if "Bumpers" in names:
        return box(s, paint_of(last), (-w, t.cab_floor - 0.55, fz - 0.15), (w, t.cab_floor - 0.1, fz + 0.1))
    if last == "Exhaust":
        return cylinder(s, "Chrome", 1, (w - 0.2, t.cab_top - 0.4, t.cab_back - 0.2), 0.09, 2.0, 8)
    if last == "Blake":
        return box(s, "Body", (-0.5, t.cab_top + t.roofs["Normal"], t.cab_front - 0.6), (0.5, t.cab_top + t.roofs["Normal"] + 0.25, t.cab_front - 0.5))
    if path.startswith("Wipers") or "Wipers" in names:
        x = -0.55 if last == "Left" else 0.45
        return box(s, "Plastic", (x - 0.45, t.cab_floor + 1.12, t.cab_front + 0.03), (x + 0.45, t.cab_floor + 1.16, t.cab_front + 0.06))
    if "Mirrors" in names or (parent == "Items" and "Interior" in names):
        return mirrors(t, last if last in ("Left", "Right") else "", "Top" in names)
    if "Base2" in names or (names[0] == "Interior" and len(names) == 1):
        return interior(t)
    if path == "Chassis/Frame" or path.startswith("Chassis/Frames/"):
        axles = t.chassis.get(last, t.axles) if path.startswith("Chassis/Frames/") else t.axles
        return frame(t, axles)
    if names[0] == "Lights":
        return light(t, names[1:], s)
    return None


def mirrors(t, side, top_only):
    s = Shape()
    sides = {"Left": (-1, ), "Right": (1, ), "": (-1, 1)}[side]
    for k in sides:
        x = k * (t.half_width + 0.3)
        y = t.cab_floor + 1.6 + (0.45 if top_only else 0.0)
        box(s, "Plastic", (x - 0.07, y - 0.4, t.cab_front - 0.25), (x + 0.07, y + 0.4, t.cab_front - 0.15))
        box(s, "Plastic", (min(x, k * t.half_width), y + 0.3, t.cab_front - 0.23), (max(x, k * t.half_width), y + 0.35, t.cab_front - 0.17))
    return s


def interior(t):
    s = Shape()
    y = t.cab_floor + 0.05
    box(s, "Interior", (-t.half_width + 0.1, y, t.cab_back + 0.1), (t.half_width - 0.1, y + 0.05, t.cab_front - 0.1))
    box(s, "Interior", (-t.half_width + 0.1, y + 0.6, t.cab_front - 0.6), (t.half_width - 0.1, y + 1.05, t.cab_front - 0.15))
    for x in (-0.55, 0.55):
        box(s, "Interior", (x - 0.28, y + 0.05, t.cab_front - 1.6), (x + 0.28, y + 0.55, t.cab_front - 1.1))
        box(s, "Interior", (x - 0.28, y + 0.55, t.cab_front - 1.75), (x + 0.28, y + 1.45, t.cab_front - 1.6))
    box(s, "Interior", (-t.half_width + 0.1, y + 0.05, t.cab_back + 0.1), (t.half_width - 0.1, y + 0.6, t.cab_back + 0.8))
    return s


def steering_wheel(t):
    s = Shape()
    c = (-0.55, t.cab_floor + 1.25, t.cab_front - 0.85)
    cylinder(s, "Interior", 2, c, 0.22, 0.04, 12)
    cylinder(s, "Plastic", 2, (c[0], c[1], c[2] + 0.25), 0.04, 0.5, 6)
    return s


def frame(t, axles):
    s = Shape()
    rear = (t.frame_rear if t.frame_rear is not None else min(axles) - 1.1)
    fz = front_z(t) - 0.1
    for x in (-0.5, 0.42):
        box(s, "Chassis", (x, 0.8, rear), (x + 0.08, 1.1, fz))
    for z in (rear + 0.1, min(axles) + 0.6, fz - 0.6):
        box(s, "Chassis", (-0.5, 0.85, z), (0.5, 1.05, z + 0.1))
    for z in axles:
        box(s, "Chassis", (-t.wheel_x + 0.2, 0.45, z - 0.06), (t.wheel_x - 0.2, 0.6, z + 0.06))
    rear_axles = [z for z in axles if z < t.cab_back]
    if rear_axles:
        mid = sum(rear_axles) / len(rear_axles)
        cylinder(s, "Chassis", 1, (0.0, 1.2, mid + 0.3), 0.7, 0.1, 12)
        for z in rear_axles:
            for k in (-1, 1):
                box(s, "Plastic", (k * t.wheel_x - 0.3, 1.1, z - 0.65), (k * t.wheel_x + 0.3, 1.14, z + 0.65))
    for k in (-1, 1):
        box(s, "Chassis", (k * 0.8 - 0.3, 0.6, t.cab_back - 1.2), (k * 0.8 + 0.3, 1.0, t.cab_back - 0.4))
    return s


def light(t, names, s):
    w, fz = t.half_width, front_z(t)
    group = names[0]
    side = [n for n in names if n in ("Left", "Right")]
    xs = [(-1 if side[0] == "Left" else 1)] if side else [-1, 1]
    rear = t.axles[-1] - 1.05
    y = t.cab_floor - 0.3
    for k in xs:
        x = k * (w - 0.35)
        if group == "Headlight":
            mat = "Headlight"
            if "FlareLow" in names:
                box(s, mat, (x - 0.12, y + 0.02, fz + 0.02), (x + 0.12, y + 0.12, fz + 0.05))
            else:
                dx = 0.0 if names[-1] == "ProjectionLow" else 0.22 * k
                box(s, mat, (x - dx - 0.12 - 0.1, y, fz - 0.02), (x - dx + 0.12 - 0.1, y + 0.14, fz + 0.03))
                box(s, mat, (-x - dx - 0.12 + 0.1, y, fz - 0.02), (-x - dx + 0.12 + 0.1, y + 0.14, fz + 0.03))
        elif group == "Rear":
            box(s, "BrakeLight", (k * 1.0 - 0.15, 0.9, rear - 0.04), (k * 1.0 + 0.15, 1.05, rear))
        elif group == "Reverse":
            box(s, "ReverseLight", (k * 0.75 - 0.08, 0.9, rear - 0.04), (k * 0.75 + 0.08, 1.05, rear))
        elif group == "Indicator":
            box(s, "IndicatorLight", (k * (w - 0.02), y, fz - 0.2), (k * (w + 0.01), y + 0.12, fz))
    return s


def wheel(t, dual):
    s = Shape()
    width = 0.55 if dual else 0.32
    cylinder(s, "Tyre", 0, (0.0, 0.0, 0.0), WHEEL_RADIUS, width, 14)
    cylinder(s, "Rim", 0, (0.0, 0.0, 0.0), 0.3, width + 0.02, 10)
    return s


def truck_model(t):
    m = Model()
    meshes = {}
    for path, pos in t.layout:
        m.node(path, tuple(pos))
    for path, _ in t.layout:
        base = strip_lod(path)
        key = base
        if key not in meshes:
            meshes[key] = truck_shape(t, base)
        shape = meshes[key]
        if shape is not None:
            m.put(path, shape)
    # Parts every truck model has, whether or not its template names them yet.
    cab = "Cabin/" + (t.cab_variants[0] + "/" if t.cab_variants[0] else "")
    for side, k in (("Left", -1), ("Right", 1)):
        door = Shape()
        box(door, "Body", (k * t.half_width - 0.02, t.cab_floor + 0.1, t.cab_front - 1.4),
            (k * t.half_width + 0.02, t.cab_floor + 1.1, t.cab_front - 0.3))
        m.put("Cabin/Doors/" + side, door)
        m.put("Cabin/Mirrors/" + side, mirrors(t, side, False))
    m.put("Interior/SteeringWheel", steering_wheel(t), (-0.55, t.cab_floor + 1.25, t.cab_front - 0.85))
    dash = Shape()
    box(dash, "Interior", (-t.half_width + 0.1, t.cab_floor + 0.65, t.cab_front - 0.6), (t.half_width - 0.1, t.cab_floor + 1.1, t.cab_front - 0.15))
    m.put("Interior/Dashboard", dash)
    m.put("Interior/Seats", interior(t))
    for name, axles in t.chassis.items():
        m.put("Chassis/Frames/" + name, frame(t, axles))
    if not any(p == "Chassis/Frame" for p, _ in t.layout):
        m.put("Chassis/Frame", frame(t, t.axles))
    rear = [z for z in t.axles if z < t.cab_back]
    m.node("Pivots/Anchors/TrailerAnchor", (0.0, 1.25, sum(rear) / len(rear) + 0.3))
    single, dual = wheel(t, False), wheel(t, True)
    for i, z in enumerate(t.axles):
        for side, k in (("Left", -1), ("Right", 1)):
            path = "Wheels/Axle%d/%s" % (i, side)
            node = m.node(path, (k * t.wheel_x, WHEEL_RADIUS + t.lifted.get(i, 0.0), z))
            node.mesh = single if i == 0 else dual
    del cab
    return m


def wheel_library():
    """The shared wheel parts the truck loader copies onto each wheel: rims, tyres and a low-detail
    wheel for the front and the rear (dual) axles, centred on the wheel's axis along X."""
    m = Model()
    for axle, width in (("Front", 0.32), ("Rear", 0.55)):
        for rim in ("Alu", "Steel"):
            main = Shape()
            cylinder(main, "Rim", 0, (0.0, 0.0, 0.0), 0.22 if rim == "Alu" else 0.26, width + 0.02, 10 if rim == "Alu" else 8)
            frame_ring = Shape()
            cylinder(frame_ring, "Rim", 0, (0.0, 0.0, 0.0), 0.3, width + 0.01, 12)
            m.put("%s/%s/Main" % (axle, rim), main)
            m.put("%s/%s/Frame" % (axle, rim), frame_ring)
            m.node("%s/%s/Items/Hub/Cap" % (axle, rim), (0.02, 0.0, 0.0))
            m.node("%s/%s/Items/Hub/Nuts" % (axle, rim), (0.03, 0.0, 0.0))
        tyre = Shape()
        cylinder(tyre, "Tyre", 0, (0.0, 0.0, 0.0), WHEEL_RADIUS, width, 16)
        kind = "Tyre_%sType1" % axle
        for brand in ("Michelin", "Bridgestone", "Goodyear"):
            m.put("%s/%s/%s" % (axle, kind, brand), tyre)
        m.node("%s/%s/Items/Valve" % (axle, kind), (0.0, 0.4, 0.0))
        low = Shape()
        cylinder(low, "Tyre", 0, (0.0, 0.0, 0.0), WHEEL_RADIUS, width, 8)
        m.put(axle + ".Lod/Wheel", low)
    return m


def lay(entries):
    return [(p, tuple(v)) for p, v in entries]


RT_LEGEND_LAYOUT = lay([
    ("Cabin", [0, 1.3, 2.4]), ("Cabin/Normal/Roofs/Normal", [0, 0, 0]), ("Cabin/Normal/Roofs/Topline", [0, 0, 0]),
    ("Cabin/Windows/WindowsSide", [0, 1.5, 1.8]), ("Cabin/Parts/GrillsTop/Chrome", [0, 0, 0]),
    ("Cabin/Parts/GrillsTop/Black", [0, 0, 0]), ("Cabin/Parts/Spoiler/Normal/Plastic", [0, 0, 0]),
    ("Cabin/Parts/Spoiler/Normal/Colored", [0, 0, 0]), ("Cabin/Parts/Spoiler/Topline/Plastic", [0, 0, 0]),
    ("Cabin/Parts/Spoiler/Topline/Colored", [0, 0, 0]), ("Cabin/Parts/SpoilerBottom/Variants/Plastic", [0, 0, 0]),
    ("Cabin/Parts/SpoilerBottom/Variants/Colored", [0, 0, 0]), ("Cabin/Parts/SpoilerBottom/Extension/Plastic", [0, 0, 0]),
    ("Cabin/Container/Glass", [0, 0, 0]), ("Cabin/Container/Body", [0, 0, 0]),
    ("Cabin.LOD", [0, 1.3, 2.4]), ("Cabin.LOD/Normal.LOD/Roofs.LOD/Normal.LOD", [0, 0, 0]),
    ("Cabin.LOD/Normal.LOD/Roofs.LOD/Topline.LOD", [0, 0, 0]), ("Cabin.LOD/Parts.LOD/GrillsTop.LOD/Chrome.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/GrillsTop.LOD/Black.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/Spoiler.LOD/Normal.LOD/Plastic.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/Spoiler.LOD/Normal.LOD/Colored.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/Spoiler.LOD/Topline.LOD/Plastic.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/Spoiler.LOD/Topline.LOD/Colored.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/SpoilerBottom.LOD/Variants.LOD/Plastic.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/SpoilerBottom.LOD/Variants.LOD/Colored.LOD", [0, 0, 0]),
    ("Cabin.LOD/Container/Body", [0, 0, 0]), ("Chassis/Parts/Exhaust", [0, 0, 0]),
    ("Chassis/Parts/Skirts/Plastic_1", [0, 0, 0]), ("Chassis/Parts/Skirts/Colored_1", [0, 0, 0]),
    ("Chassis/Parts/Skirts/Plastic_2", [0, 0, 0]), ("Chassis/Frame", [0, 0, 0]),
    ("Chassis.LOD/Parts.LOD/Skirts.LOD/Plastic_1.LOD", [0, 0, 0]),
    ("Chassis.LOD/Parts.LOD/Skirts.LOD/Colored_1.LOD", [0, 0, 0]),
    ("Chassis.LOD/Parts.LOD/Skirts.LOD/Plastic_2.LOD", [0, 0, 0]), ("Chassis.LOD/Frame.LOD", [0, 0, 0]),
    ("Wipers", [0, 2.3, 3.4]), ("Wipers/Left", [0, 0, 0]), ("Wipers/Right", [0, 0, 0]),
    ("Interior/Mirrors/Left/Top", [0, 0, 0]), ("Interior/Mirrors/Left/Top/Plastic", [0, 0, 0]),
    ("Interior/Mirrors/Items/Plastic_1", [0, 0, 0]), ("Interior/Mirrors/Items/Plastic_2", [0, 0, 0]),
    ("Interior/Mirrors/Items/Colored_2", [0, 0, 0]), ("Interior.LOD/Mirrors.LOD/Items.LOD/Plastic_1.LOD", [0, 0, 0]),
    ("Interior.LOD/Mirrors.LOD/Items.LOD/Plastic_2.LOD", [0, 0, 0]),
    ("Interior.LOD/Mirrors.LOD/Items.LOD/Colored_2.LOD", [0, 0, 0]),
] + [("Lights/" + p, [0, 0, 0]) for p in (
    "Headlight/ProjectionLow", "Headlight/ProjectionHigh", "Headlight/FlareLow/Left", "Headlight/FlareLow/Right",
    "Rear/Left", "Rear/Right", "Indicator/Left/Front", "Indicator/Right/Front", "Reverse/Left", "Reverse/Right")])

LIGHTS = [p for p in RT_LEGEND_LAYOUT if p[0].startswith("Lights/")]


def rs_cab(style):
    base = "Cabin/" + style + "/"
    lod = "Cabin.LOD/" + style + ".LOD/"
    out = [(base + "Normal/Roofs/" + r, [0, 0, 0]) for r in ("Normal", "Topline", "Highline")]
    out += [(base + "Windows/WindowsSide", [0, 1.55, 1.9]), (base + "Wipers", [0, 1.2, 2.3]),
            (base + "Wipers/Left", [0, 0, 0]), (base + "Wipers/Right", [0, 0, 0])]
    out += [(base + "Parts/GrillsTop/" + g, [0, 0, 0]) for g in ("Chrome", "Black", "Colored")]
    out += [(lod + "Normal.LOD/Roofs.LOD/" + r + ".LOD", [0, 0, 0]) for r in ("Normal", "Topline", "Highline")]
    out += [(lod + "Parts.LOD/GrillsTop.LOD/" + g + ".LOD", [0, 0, 0]) for g in ("Chrome", "Black", "Colored")]
    return out


RS_LAYOUT = lay(
    [("Cabin", [0, 1.25, 2.6]), ("Cabin.LOD", [0, 1.25, 2.6])] + rs_cab("R") + rs_cab("S") + [
        ("Cabin/Container/Glass", [0, 0, 0]), ("Cabin/Container/Body", [0, 0, 0]), ("Cabin/Container/Lights", [0, 0, 0]),
        ("Cabin/Blake", [0, 2.9, 2.2]), ("Cabin.LOD/Container/Body", [0, 0, 0]),
        ("Chassis/8x4/WindshieldR", [0, 0, 0]), ("Chassis/8x4/WindshieldS", [0, 0, 0])] +
    [("Chassis/Parts/%s/%s" % (g, v), [0, 0, 0]) for g, vs in (
        ("Spoiler", ("Plastic", "Colored")), ("SideSkirts", ("Plastic", "Colored")), ("Lamps", ("Round", "Square")),
        ("SunVisor", ("Plastic_1", "Colored_1")), ("Bumpers/Plastic", ("Plastic", )), ("Bumpers/Colored", ("Colored", )))
     for v in vs] + [("Chassis/Parts/Exhaust", [0, 0, 0]), ("Chassis/Lights/Marker", [0, 0, 0]), ("Chassis/Frame", [0, 0, 0])] +
    [("Chassis.LOD/Parts.LOD/%s.LOD/%s.LOD" % (g, v), [0, 0, 0]) for g, vs in (
        ("Spoiler", ("Plastic", "Colored")), ("SideSkirts", ("Plastic", "Colored")), ("Lamps", ("Round", "Square")),
        ("SunVisor", ("Plastic_1", "Colored_1")), ("Bumpers.LOD/Plastic", ("Plastic", )),
        ("Bumpers.LOD/Colored", ("Colored", ))) for v in vs] +
    [("Chassis.LOD/Parts.LOD/Exhaust.LOD", [0, 0, 0]), ("Chassis.LOD/Frame.LOD", [0, 0, 0])] +
    [("Interior/Base2/%s/%s" % (c, r), [0, 0, 0]) for c in ("R", "S") for r in ("Normal", "Topline", "Highline")] +
    [(p, list(v)) for p, v in LIGHTS] + [("Pivots/Camera/InteriorPortrait", [-0.45, 2.1, 2.7])])

ACTROS_LAYOUT = lay([
    ("Cabin", [0, 1.35, 2.5]), ("Cabin/Normal/Roofs/Normal", [0, 0, 0]), ("Cabin/Normal/Roofs/Gigaspace", [0, 0, 0]),
    ("Cabin/Windows/WindowsSide", [0, 1.6, 1.8]), ("Cabin/Parts/Visor/Plastic", [0, 0, 0]),
    ("Cabin/Parts/Visor/Colored", [0, 0, 0]), ("Cabin/Parts/Horns/Single", [0, 0, 0]), ("Cabin/Parts/Horns/Twin", [0, 0, 0]),
    ("Cabin/Container/Glass", [0, 0, 0]), ("Cabin/Container/Body", [0, 0, 0]), ("Cabin/Blake", [0, 3.0, 2.0]),
    ("Cabin.LOD", [0, 1.35, 2.5]), ("Cabin.LOD/Parts.LOD/Visor.LOD/Plastic.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/Visor.LOD/Colored.LOD", [0, 0, 0]), ("Cabin.LOD/Parts.LOD/Horns.LOD/Single.LOD", [0, 0, 0]),
    ("Cabin.LOD/Parts.LOD/Horns.LOD/Twin.LOD", [0, 0, 0]), ("Cabin.LOD/Container/Body", [0, 0, 0]),
    ("Chassis/Parts/Bumpers/Plastic/Plastic", [0, 0, 0]), ("Chassis/Parts/Bumpers/Colored/Colored", [0, 0, 0]),
    ("Chassis/Frame", [0, 0, 0]), ("Wipers", [0, 2.2, 3.3]), ("Wipers/Left", [0, 0, 0])] + [(p, list(v)) for p, v in LIGHTS])

PICKUP_LAYOUT = lay([("Cabin", [0, 1.0, 0.5]), ("Cabin/Container/Body", [0, 0, 0]), ("Cabin/Container/Glass", [0, 0, 0])] +
                    [(p, list(v)) for p, v in LIGHTS])


def generic_layout(cab_pos, roofs):
    out = [("Cabin", list(cab_pos))] + [("Cabin/Normal/Roofs/" + r, [0, 0, 0]) for r in roofs]
    out += [("Cabin/Windows/WindowsSide", [0, 0, 0]), ("Cabin/Parts/GrillsTop/Chrome", [0, 0, 0]),
            ("Cabin/Parts/GrillsTop/Black", [0, 0, 0]), ("Cabin/Container/Glass", [0, 0, 0]),
            ("Cabin/Container/Body", [0, 0, 0]), ("Chassis/Parts/Bumpers/Plastic/Plastic", [0, 0, 0]),
            ("Chassis/Parts/Exhaust", [0, 0, 0]), ("Chassis/Frame", [0, 0, 0]), ("Wipers/Left", [0, 0, 0]),
            ("Wipers/Right", [0, 0, 0])]
    return lay(out) + LIGHTS


def trucks():
    rt = TruckSpec(layout=RT_LEGEND_LAYOUT, axles=[3.6, -1.6, -2.9], chassis={"6x4": [3.6, -1.6, -2.9]})
    rs = TruckSpec(layout=RS_LAYOUT, cab_pos=(0.0, 1.25, 2.6), cab_back=2.6, cab_front=4.85, cab_floor=1.25,
                   cab_top=3.05, axles=[3.9, 2.4, -1.9, -3.3],
                   chassis={"4x2": [3.9, -1.9], "8x4": [3.9, 2.4, -1.9, -3.3]}, cab_variants=["R", "S"],
                   lifted={2: 0.15})
    actros = TruckSpec(layout=ACTROS_LAYOUT, cab_pos=(0.0, 1.35, 2.5), cab_back=2.5, cab_front=4.8, cab_floor=1.35,
                       cab_top=3.2, axles=[3.8, 2.3, -1.8, -3.2], chassis={"8x4": [3.8, 2.3, -1.8, -3.2]})
    trange = TruckSpec(layout=generic_layout((0, 1.3, 1.4), ("Normal", "Topline")), cab_back=1.4, cab_front=3.3,
                       bonnet=1.5, cab_top=3.0, axles=[4.1, -1.4, -2.75], chassis={"6x4": [4.1, -1.4, -2.75]})
    fh = TruckSpec(layout=generic_layout((0, 1.3, 2.5), ("Normal", "Topline", "Highline")), cab_back=2.5,
                   cab_front=4.7, cab_top=3.1, axles=[3.7, -1.7], chassis={"4x2": [3.7, -1.7]})
    hauler = TruckSpec(layout=generic_layout((0, 1.45, 1.8), ("Normal", "Topline")), cab_back=1.8, cab_front=3.6,
                       cab_floor=1.45, cab_top=3.3, bonnet=1.7, half_width=1.3, wheel_x=1.05,
                       axles=[4.6, 3.2, -1.8, -3.2], chassis={"8x4": [4.6, 3.2, -1.8, -3.2]})
    return [("Trucks/RtLegend", truck_model(rt)), ("Trucks/RS2016", truck_model(rs)),
            ("Trucks/Actros2011", truck_model(actros)), ("Trucks/TRange", truck_model(trange)),
            ("Trucks/Fh2012", truck_model(fh)), ("Trucks/HeavyHauler", truck_model(hauler)),
            ("Trucks/Pickup", pickup_model()), ("Trucks/Wheels", wheel_library())]


def car_body(m, paint, length, width, height, hood, boot, van=False):
    """A car or van with its body, glass, lights, wheels at "Wheels/AxleN/Left|Right" and a collider box."""
    MATERIALS.setdefault(paint, {"color": TRAFFIC_PAINT.get(paint, (1, 1, 1, 1)), "metallic": 0.3, "roughness": 0.4})
    w = width / 2.0
    zf, zr = length / 2.0, -length / 2.0
    r = 0.32 if not van else 0.36
    body = Shape()
    low = r * 0.6
    belt = low + (0.65 if not van else 0.9)
    prism_x(body, paint, [(zr, low), (zf, low), (zf, low + 0.45), (zf - hood, belt), (zr + boot, belt),
                          (zr, low + 0.5)] if not van else
            [(zr, low), (zf, low), (zf, belt - 0.1), (zf - hood, belt), (zr, belt)], -w, w)
    cabin = [(zf - hood, belt), (zf - hood - 0.6, height), (zr + boot + 0.4, height), (zr + boot, belt)]
    if van:
        cabin = [(zf - hood, belt), (zf - hood - 0.5, height), (zr, height), (zr, belt)]
    prism_x(body, paint, [cabin[1], cabin[2], (cabin[2][0], height - 0.06), (cabin[1][0], height - 0.06)], -w + 0.08, w - 0.08)
    m.put("Body", body)
    glass = Shape()
    prism_x(glass, "Glass", cabin, -w + 0.1, w - 0.1)
    m.put("Glass", glass)
    for group, z, mat, y in (("Headlight", zf, "Headlight", low + 0.3), ("Rear", zr, "BrakeLight", low + 0.35)):
        s = Shape()
        for k in (-1, 1):
            zz = (z - 0.02, z + 0.01) if z > 0 else (z - 0.01, z + 0.02)
            box(s, mat, (k * (w - 0.25) - 0.15, y - 0.06, zz[0]), (k * (w - 0.25) + 0.15, y + 0.06, zz[1]))
        m.put("Lights/" + group, s)
    tyre = Shape()
    cylinder(tyre, "Tyre", 0, (0.0, 0.0, 0.0), r, 0.22, 12)
    cylinder(tyre, "Rim", 0, (0.0, 0.0, 0.0), r * 0.6, 0.24, 8)
    for i, z in enumerate((zf - hood * 0.55 - 0.1, zr + boot * 0.6 + 0.25 if not van else zr + 0.8)):
        for side, k in (("Left", -1), ("Right", 1)):
            m.node("Wheels/Axle%d/%s" % (i, side), (k * (w - 0.12), r, z)).mesh = tyre
    col = Shape()
    box(col, paint, (-w, low, zr), (w, height, zf))
    m.put("Collider", col)
    return m


def pickup_model():
    m = Model()
    for path, pos in PICKUP_LAYOUT:
        m.node(path, tuple(pos))
    t = TruckSpec(cab_back=-0.6, cab_front=1.2, cab_floor=0.75, cab_top=1.8, half_width=0.93, bonnet=1.0,
                  axles=[1.6, -1.6], wheel_x=0.8)
    m.put("Cabin/Container/Body", cab_shell(t))
    m.put("Cabin/Container/Glass", windscreen(t))
    bed = Shape()
    box(bed, "Body", (-0.93, 0.7, -2.7), (0.93, 0.75, -0.6))
    for x0, x1 in ((-0.93, -0.88), (0.88, 0.93)):
        box(bed, "Body", (x0, 0.75, -2.7), (x1, 1.2, -0.6))
    box(bed, "Body", (-0.93, 0.75, -2.7), (0.93, 1.2, -2.65))
    m.put("Cabin/Container/Bed", bed)
    for path, _ in LIGHTS:
        m.put(path, light(TruckSpec(cab_floor=0.95, half_width=0.93, cab_front=1.2, bonnet=1.0, axles=[1.6, -1.62]),
                          path.split("/")[1:], Shape()))
    tyre = Shape()
    cylinder(tyre, "Tyre", 0, (0.0, 0.0, 0.0), 0.4, 0.28, 12)
    cylinder(tyre, "Rim", 0, (0.0, 0.0, 0.0), 0.25, 0.3, 8)
    for i, z in enumerate((1.6, -1.6)):
        for side, k in (("Left", -1), ("Right", 1)):
            m.node("Wheels/Axle%d/%s" % (i, side), (k * 0.8, 0.4, z)).mesh = tyre
    m.put("Interior/SteeringWheel", steering_wheel(t), (-0.55, t.cab_floor + 1.25, t.cab_front - 0.85))
    return m


# ----------------------------------------------------------------------------------------------------
# Trailer: a curtain-sided semi-trailer, 13.6 m, kingpin at the front, three axles at the back.

TRAILER_AXLES = [-3.9, -5.2, -6.5]


def trailer_model():
    m = Model()
    deck_y, length, w = 1.25, 13.6, 1.27
    zf = 1.2
    zr = zf - length
    chassis = Shape()
    box(chassis, "Chassis", (-w, deck_y - 0.15, zr), (w, deck_y, zf))
    for x in (-0.5, 0.42):
        box(chassis, "Chassis", (x, deck_y - 0.5, zr), (x + 0.08, deck_y - 0.15, zf))
    for z in TRAILER_AXLES:
        for k in (-1, 1):
            box(chassis, "Plastic", (k * 1.02 - 0.3, 1.1, z - 0.65), (k * 1.02 + 0.3, 1.14, z + 0.65))
    box(chassis, "Chassis", (-w, deck_y - 0.65, zr), (w, deck_y - 0.45, zr + 0.1))
    m.put("Chassis", chassis)
    body = Shape()
    box(body, "Body", (-w, deck_y, zr), (w, deck_y + 2.75, zf))
    m.put("Body", body)
    kingpin = Shape()
    cylinder(kingpin, "Metal", 1, (0.0, deck_y - 0.22, 0.0), 0.05, 0.14, 8)
    m.put("Pivots/Anchor", kingpin, (0.0, deck_y - 0.25, 0.0))
    m.node("Pivots/CoM", (0.0, 1.6, zr / 2.0 + 0.5))
    brace = Shape()
    for k in (-1, 1):
        box(brace, "Metal", (k * 0.9 - 0.06, 0.0, -2.2), (k * 0.9 + 0.06, deck_y - 0.15, -2.08))
        box(brace, "Metal", (k * 0.9 - 0.12, 0.0, -2.26), (k * 0.9 + 0.12, 0.03, -2.02))
    m.put("Brace", brace)
    shadow = Shape()
    shadow.face("Shadow", [(-1.4, 0.02, zr - 0.2), (1.4, 0.02, zr - 0.2), (1.4, 0.02, zf + 0.2), (-1.4, 0.02, zf + 0.2)],
                (0.0, 1.0, 0.0))
    m.put("BlobShadow", shadow)
    park = Shape()
    box(park, "Body", (-w, 0.6, zr), (w, deck_y + 2.75, zf))
    m.put("Collider/ParkCollider", park)
    for group, mat, x in (("Rear", "BrakeLight", 1.0), ("Reverse", "ReverseLight", 0.75), ("Indicator", "IndicatorLight", 1.15)):
        for side, k in (("Left", -1), ("Right", 1)):
            s = Shape()
            box(s, mat, (k * x - 0.08, deck_y - 0.4, zr - 0.04), (k * x + 0.08, deck_y - 0.25, zr))
            m.put("Lights/%s/%s" % (group, side), s)
    tyre = Shape()
    cylinder(tyre, "Tyre", 0, (0.0, 0.0, 0.0), WHEEL_RADIUS, 0.55, 14)
    cylinder(tyre, "Rim", 0, (0.0, 0.0, 0.0), 0.3, 0.57, 10)
    for i, z in enumerate(TRAILER_AXLES):
        for side, k in (("Left", -1), ("Right", 1)):
            m.node("Wheels/Axle%d/%s" % (i, side), (k * 1.02, WHEEL_RADIUS, z)).mesh = tyre
    return m


# ----------------------------------------------------------------------------------------------------
# Road chunks (see the header for the layout).

CHUNK_LENGTH = 60.0
LANE_WIDTH = 3.5
ROAD_HALF = 4.5
GROUND_HALF = 20.0
BEND_DEGREES = 30.0
BEND_RADIUS = CHUNK_LENGTH / math.radians(BEND_DEGREES)
STEPS = 12  # pieces along a chunk


def centre_line(turn):
    """Poses (position, heading in degrees) along the centre line; turn -1 left, 0 straight, 1 right."""
    out = []
    for i in range(STEPS + 1):
        f = i / float(STEPS)
        if turn == 0:
            out.append(((0.0, 0.0, CHUNK_LENGTH * f), 0.0))
        else:
            a = math.radians(BEND_DEGREES) * f
            x = BEND_RADIUS * (1.0 - math.cos(a)) * turn
            z = BEND_RADIUS * math.sin(a)
            out.append(((x, 0.0, z), math.degrees(a) * turn))
    return out


def across(pose, offset, y=0.0):
    """The point `offset` metres right of a centre-line pose."""
    (x, _, z), heading = pose
    h = math.radians(heading)
    return (x + offset * math.cos(h), y, z - offset * math.sin(h))


def ribbon(s, material, line, a, b, y=0.0):
    for p, q in zip(line, line[1:]):
        s.face(material, [across(p, a, y), across(q, a, y), across(q, b, y), across(p, b, y)], (0.0, 1.0, 0.0))
    return s


def road_surface(line, kerbs=False):
    s = Shape()
    ribbon(s, "Asphalt", line, -ROAD_HALF, ROAD_HALF)
    # Dashed centre line and solid edge lines, a hair above the asphalt.
    for i, (p, q) in enumerate(zip(line, line[1:])):
        if i % 2 == 0:
            ribbon(s, "Marking", [p, q], -0.07, 0.07, 0.01)
    for edge in (-LANE_WIDTH - 0.1, LANE_WIDTH - 0.05):
        ribbon(s, "Marking", line, edge, edge + 0.15, 0.01)
    if kerbs:
        for a, b in ((-ROAD_HALF - 0.2, -ROAD_HALF), (ROAD_HALF, ROAD_HALF + 0.2)):
            ribbon(s, "Kerb", line, a, b, 0.15)
            for p, q in zip(line, line[1:]):
                inner = a if a > 0 else b
                s.face("Kerb", [across(p, inner, 0.0), across(q, inner, 0.0), across(q, inner, 0.15), across(p, inner, 0.15)],
                       unit(sub(across(p, 0.0), across(p, inner))))
    return s


def ground(line, kerbs=False):
    s = Shape()
    if kerbs:
        for a, b in ((-GROUND_HALF, -ROAD_HALF - 0.2), (ROAD_HALF + 0.2, GROUND_HALF)):
            ribbon(s, "Concrete", line, a, b, 0.15)
    else:
        for a, b in ((-GROUND_HALF, -ROAD_HALF), (ROAD_HALF, GROUND_HALF)):
            ribbon(s, "Grass", line, a, b, -0.02)
    return s


def put_ends_and_lanes(m, line):
    m.node("Entry", line[0][0]).rotation = yaw_rotation(line[0][1])
    m.node("Exit", line[-1][0]).rotation = yaw_rotation(line[-1][1])
    lanes = [(0, LANE_WIDTH / 2.0, line), (1, -LANE_WIDTH / 2.0, list(reversed(line)))]
    for n, offset, poses in lanes:
        for i, pose in enumerate(poses):
            heading = pose[1] if n == 0 else pose[1] + 180.0
            node = m.node("Lanes/Lane%d/Point%d" % (n, i), across(pose, offset))
            node.rotation = yaw_rotation(heading)


def road_model(turn=0, kerbs=False, junction=False):
    m = Model()
    line = centre_line(turn)
    surface = road_surface(line, kerbs)
    collider = ribbon(Shape(), "Asphalt", line, -ROAD_HALF, ROAD_HALF)
    gr = ground(line, kerbs)
    if junction:
        # Side road to the right from the middle of the chunk, ending at "Branch" with the same cross-section.
        mid = CHUNK_LENGTH / 2.0
        side = [((ROAD_HALF + 15.5 * i / 4.0, 0.0, mid), 90.0) for i in range(5)]
        side[0] = ((ROAD_HALF, 0.0, mid), 90.0)
        ribbon(surface, "Asphalt", side, -ROAD_HALF, ROAD_HALF, 0.005)
        ribbon(collider, "Asphalt", side, -ROAD_HALF, ROAD_HALF)
        ribbon(surface, "Marking", side[1:], -0.07, 0.07, 0.015)
        end = side[-1]
        m.node("Branch", end[0]).rotation = yaw_rotation(end[1])
        for n, offset, poses in ((2, LANE_WIDTH / 2.0, side), (3, -LANE_WIDTH / 2.0, list(reversed(side)))):
            for i, pose in enumerate(poses):
                heading = pose[1] if n == 2 else pose[1] + 180.0
                m.node("Lanes/Lane%d/Point%d" % (n, i), across(pose, offset)).rotation = yaw_rotation(heading)
    m.put("Road", surface)
    m.put("Ground", gr)
    m.put("Collider", collider)
    put_ends_and_lanes(m, line)
    return m


def roads():
    return [("Roads/Straight", road_model(0)), ("Roads/BendLeft", road_model(-1)), ("Roads/BendRight", road_model(1)),
            ("Roads/Junction", road_model(0, junction=True)), ("Roads/Town", road_model(0, kerbs=True))]


# ----------------------------------------------------------------------------------------------------
# Traffic, signs, props and cargo.


def traffic():
    out = []
    for name, dims in (("Sedan", (4.6, 1.8, 1.45, 1.1, 0.9)), ("Hatchback", (4.0, 1.75, 1.5, 0.9, 0.3))):
        out.append(("Traffic/" + name, car_body(Model(), name, *dims)))
    out.append(("Traffic/Van", car_body(Model(), "Van", 5.4, 2.0, 2.5, 0.9, 0.0, van=True)))
    return out


def sign(face_shape):
    m = Model()
    pole = Shape()
    cylinder(pole, "Metal", 1, (0.0, 1.2, 0.0), 0.04, 2.4, 6)
    m.put("Pole", pole)
    m.put("Face", face_shape, (0.0, 2.1, 0.0))
    col = Shape()
    box(col, "Metal", (-0.05, 0.0, -0.05), (0.05, 2.4, 0.05))
    m.put("Collider", col)
    return m


def signs():
    speed = Shape()
    cylinder(speed, "SignRed", 2, (0.0, 2.1, 0.03), 0.35, 0.03, 16)
    cylinder(speed, "SignFace", 2, (0.0, 2.1, 0.06), 0.27, 0.035, 16)
    warn = Shape()
    tri = [(0.0, 2.55), (-0.4, 1.85), (0.4, 1.85)]
    prism_y_free = [(x, y) for x, y in tri]
    face = [(x, y, 0.03) for x, y in prism_y_free]
    back = [(x, y, 0.0) for x, y in prism_y_free]
    solid(warn, "SignRed", [face, back] + [[face[i], face[(i + 1) % 3], back[(i + 1) % 3], back[i]] for i in range(3)])
    inner = [(0.0, 2.42, 0.035), (-0.28, 1.93, 0.035), (0.28, 1.93, 0.035)]
    warn.face("SignFace", inner, (0.0, 0.0, -1.0))
    direction = Shape()
    box(direction, "SignBlue", (-0.9, 1.8, 0.0), (0.9, 2.4, 0.04))
    box(direction, "SignFace", (-0.8, 2.05, 0.04), (0.7, 2.15, 0.045))
    return [("Props/SignSpeed", sign(speed)), ("Props/SignWarning", sign(warn)), ("Props/SignDirection", sign(direction))]


def traffic_signal():
    """A signal head on its pole facing -Z (the traffic it stops), with the vehicle lamps and a
    pedestrian head lower down; each lamp is a node of its own, shown and hidden by the lights."""
    m = Model()
    pole = Shape()
    cylinder(pole, "Metal", 1, (0.0, 1.6, 0.0), 0.07, 3.2, 8)
    box(pole, "Plastic", (-0.2, 3.2, -0.15), (0.2, 4.3, 0.1))
    box(pole, "Plastic", (-0.15, 1.7, -0.12), (0.15, 2.3, 0.08))
    m.put("Pole", pole)
    for name, material, y in (("Red", "SignalRed", 4.05), ("Yellow", "SignalYellow", 3.75),
                              ("Green", "SignalGreen", 3.45)):
        lamp = Shape()
        cylinder(lamp, material, 2, (0.0, y, -0.16), 0.12, 0.03, 12)
        m.put(name, lamp)
    for name, material, y in (("RedPedestrian", "SignalRed", 2.15), ("GreenPedestrian", "SignalGreen", 1.85)):
        lamp = Shape()
        box(lamp, material, (-0.1, y - 0.1, -0.14), (0.1, y + 0.1, -0.12))
        m.put(name, lamp)
    return m


def building():
    m = Model()
    s = Shape()
    box(s, "Wall", (-5.0, 0.0, -4.0), (5.0, 6.0, 4.0))
    prism_x(s, "Roof", [(-4.3, 6.0), (4.3, 6.0), (0.0, 8.5)], -5.3, 5.3)
    for x in (-3.0, 0.0, 3.0):
        for y in (1.2, 3.8):
            box(s, "Window", (x - 0.6, y, -4.02), (x + 0.6, y + 1.2, -3.99))
    box(s, "Wood", (-0.6, 0.0, 3.99), (0.6, 2.1, 4.02))
    m.put("Building", s)
    col = Shape()
    box(col, "Wall", (-5.0, 0.0, -4.0), (5.0, 8.5, 4.0))
    m.put("Collider", col)
    return m


def tree():
    m = Model()
    trunk = Shape()
    cylinder(trunk, "Bark", 1, (0.0, 1.2, 0.0), 0.18, 2.4, 6)
    m.put("Trunk", trunk)
    crown = Shape()
    cone_y(crown, "Leaves", (0.0, 1.6, 0.0), 1.8, 3.0)
    cone_y(crown, "Leaves", (0.0, 3.2, 0.0), 1.3, 2.6)
    m.put("Crown", crown)
    col = Shape()
    cylinder(col, "Bark", 1, (0.0, 1.2, 0.0), 0.2, 2.4, 6)
    m.put("Collider", col)
    return m


def fence():
    m = Model()
    s = Shape()
    for x in (-2.0, 0.0, 2.0):
        box(s, "Wood", (x - 0.06, 0.0, -0.06), (x + 0.06, 1.2, 0.06))
    for y in (0.4, 0.9):
        box(s, "Wood", (-2.0, y, -0.03), (2.0, y + 0.12, 0.03))
    m.put("Fence", s)
    col = Shape()
    box(col, "Wood", (-2.0, 0.0, -0.06), (2.0, 1.2, 0.06))
    m.put("Collider", col)
    return m


def cargo():
    crate = Shape()
    box(crate, "Wood", (-0.6, 0.0, -0.6), (0.6, 1.2, 0.6))
    pallet = Shape()
    box(pallet, "Wood", (-0.6, 0.0, -0.4), (0.6, 0.14, 0.4))
    box(pallet, "Tarp", (-0.55, 0.14, -0.35), (0.55, 1.1, 0.35))
    barrel = Shape()
    cylinder(barrel, "Container", 1, (0.0, 0.45, 0.0), 0.3, 0.9, 10, "Metal")
    pipes = Shape()
    for i, (x, y) in enumerate(((-0.3, 0.15), (0.0, 0.15), (0.3, 0.15), (-0.15, 0.41), (0.15, 0.41))):
        cylinder(pipes, "Metal", 2, (x, y, 0.0), 0.15, 6.0, 8)
    container = Shape()
    box(container, "Container", (-1.22, 0.0, -6.06), (1.22, 2.59, 6.06))
    out = []
    for name, s in (("Crate", crate), ("Pallet", pallet), ("Barrel", barrel), ("Pipes", pipes), ("Container", container)):
        m = Model()
        m.put(name, s)
        out.append(("Cargo/" + name, m))
    return out


def all_models():
    out = trucks() + [("Trailers/Trailer", trailer_model())] + roads() + traffic() + signs()
    out += [("Props/Building", building()), ("Props/Tree", tree()), ("Props/Fence", fence())] + cargo()
    out += [("Props/TrafficSignal", traffic_signal())]
    return out


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "Resources", "Models")
    for name, model in all_models():
        path = os.path.join(folder, name + ".glb")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(Writer().glb(model))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
