#!/usr/bin/env python3
"""Checks of the game's own models: the generator reproduces the committed files byte for byte, every
file is well-formed binary glTF, faces point outwards, road chunk ends meet, and truck wheels stand on
the ground at the axle positions of their templates.

Usage: models_check.py REPOSITORY_ROOT
"""

import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "assets", "Resources", "Models")
GENERATOR = os.path.join(ROOT, "scripts", "make_models.py")
TEMPLATES = os.path.join(ROOT, "assets", "Resources", "Vehicle")


def glb_files(folder):
    out = []
    for base, _, files in os.walk(folder):
        out += [os.path.relpath(os.path.join(base, f), folder) for f in files if f.endswith(".glb")]
    return sorted(out)


class Glb:
    """A parsed .glb, with nodes addressed by their name paths, in the game's frame (X mirrored back)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        magic, version, length = struct.unpack_from("<III", data, 0)
        assert magic == 0x46546C67 and version == 2 and length == len(data), "bad header"
        jlen, jtype = struct.unpack_from("<II", data, 12)
        assert jtype == 0x4E4F534A and jlen % 4 == 0, "bad JSON chunk"
        self.doc = json.loads(data[20:20 + jlen])
        self.bin = b""
        if 20 + jlen < len(data):
            blen, btype = struct.unpack_from("<II", data, 20 + jlen)
            assert btype == 0x004E4942, "bad BIN chunk"
            self.bin = data[28 + jlen:28 + jlen + blen]
            assert len(self.bin) == blen == self.doc["buffers"][0]["byteLength"], "short BIN chunk"
        self.paths = {}
        self.world = {}
        for root in self.doc["scenes"][0]["nodes"]:
            self._walk(root, "", (0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))

    def _walk(self, index, prefix, pos, rot):
        node = self.doc["nodes"][index]
        path = prefix + node["name"]
        assert path not in self.paths, "duplicate node path " + path
        t = node.get("translation", [0.0, 0.0, 0.0])
        q = node.get("rotation", [0.0, 0.0, 0.0, 1.0])
        local_t = (-t[0], t[1], t[2])
        local_q = (q[0], -q[1], -q[2], q[3])
        wpos = add(pos, rotate(rot, local_t))
        wrot = qmul(rot, local_q)
        self.paths[path] = index
        self.world[path] = (wpos, wrot)
        for c in node.get("children", []):
            self._walk(c, path + "/", wpos, wrot)

    def accessor(self, index):
        acc = self.doc["accessors"][index]
        view = self.doc["bufferViews"][acc["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}[acc["type"]]
        fmt = {5126: "f", 5123: "H", 5125: "I"}[acc["componentType"]]
        count = acc["count"] * width
        size = struct.calcsize("<%d%s" % (count, fmt))
        assert view["byteOffset"] + view["byteLength"] <= len(self.bin) and size <= view["byteLength"], "view past buffer"
        flat = struct.unpack_from("<%d%s" % (count, fmt), self.bin, view["byteOffset"])
        return [flat[i:i + width] for i in range(0, count, width)] if width > 1 else list(flat)

    def mesh_points(self, path, world=True):
        """The vertices of a node's mesh (game frame), moved by the node's world pose when asked."""
        node = self.doc["nodes"][self.paths[path]]
        pts = []
        for prim in self.doc["meshes"][node["mesh"]]["primitives"]:
            pts += [(-p[0], p[1], p[2]) for p in self.accessor(prim["attributes"]["POSITION"])]
        if world:
            pos, rot = self.world[path]
            pts = [add(pos, rotate(rot, p)) for p in pts]
        return pts


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def rotate(q, v):
    p = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), (-q[0], -q[1], -q[2], q[3]))
    return (p[0], p[1], p[2])


def yaw_of(q):
    f = rotate(q, (0.0, 0.0, 1.0))
    return math.degrees(math.atan2(f[0], f[2]))


def close(a, b, eps=1e-3):
    return all(abs(x - y) <= eps for x, y in zip(a, b))


class GeneratorTest(unittest.TestCase):
    def test_rerun_reproduces_the_committed_files(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, GENERATOR, out], check=True)
            made, committed = glb_files(out), glb_files(MODELS)
            self.assertEqual(made, committed, "the generator and the committed folder hold different files")
            for name in made:
                with open(os.path.join(out, name), "rb") as a, open(os.path.join(MODELS, name), "rb") as b:
                    self.assertTrue(a.read() == b.read(), name + " differs from a fresh run of the generator")

    def test_folder_stays_small(self):
        total = sum(os.path.getsize(os.path.join(MODELS, n)) for n in glb_files(MODELS))
        self.assertLess(total, 3 * 1024 * 1024)


class WellFormedTest(unittest.TestCase):
    def test_every_file_parses_with_sound_indices_and_outward_faces(self):
        for name in glb_files(MODELS):
            with self.subTest(model=name):
                g = Glb(os.path.join(MODELS, name))
                for mesh in g.doc.get("meshes", []):
                    for prim in mesh["primitives"]:
                        pos = g.accessor(prim["attributes"]["POSITION"])
                        nrm = g.accessor(prim["attributes"]["NORMAL"])
                        uv = g.accessor(prim["attributes"]["TEXCOORD_0"])
                        idx = g.accessor(prim["indices"])
                        self.assertEqual(len(pos), len(nrm))
                        self.assertEqual(len(pos), len(uv))
                        self.assertEqual(len(idx) % 3, 0)
                        self.assertLess(max(idx), len(pos))
                        acc = g.doc["accessors"][prim["attributes"]["POSITION"]]
                        for k in range(3):
                            self.assertAlmostEqual(acc["min"][k], min(p[k] for p in pos), places=4)
                            self.assertAlmostEqual(acc["max"][k], max(p[k] for p in pos), places=4)
                        self.assertLess(prim["material"], len(g.doc["materials"]))
                        # glTF front faces are counter-clockwise: the winding agrees with the normal.
                        for i in range(0, len(idx), 3):
                            a, b, c = (pos[idx[i + j]] for j in range(3))
                            n = cross(sub(b, a), sub(c, a))
                            if dot(n, n) > 1e-12:
                                self.assertGreater(dot(n, nrm[idx[i]]), 0.0, "%s: inward face %d" % (mesh["name"], i // 3))


class RoadChunkTest(unittest.TestCase):
    ROADS = {"Straight": ((0.0, 0.0, 60.0), 0.0), "Town": ((0.0, 0.0, 60.0), 0.0), "Junction": ((0.0, 0.0, 60.0), 0.0),
             "BendLeft": None, "BendRight": None}

    def load(self, name):
        return Glb(os.path.join(MODELS, "Roads", name + ".glb"))

    def test_ends_are_where_the_chain_expects_them(self):
        radius = 60.0 / math.radians(30.0)
        bend = (radius * (1.0 - math.cos(math.radians(30.0))), 0.0, radius * math.sin(math.radians(30.0)))
        cases = {"Straight": ((0.0, 0.0, 60.0), 0.0), "Town": ((0.0, 0.0, 60.0), 0.0),
                 "Junction": ((0.0, 0.0, 60.0), 0.0), "BendLeft": ((-bend[0], 0.0, bend[2]), -30.0),
                 "BendRight": (bend, 30.0)}
        for name, (exit_pos, exit_yaw) in cases.items():
            with self.subTest(chunk=name):
                g = self.load(name)
                entry_pos, entry_rot = g.world["Entry"]
                self.assertTrue(close(entry_pos, (0.0, 0.0, 0.0)), entry_pos)
                self.assertAlmostEqual(yaw_of(entry_rot), 0.0, places=3)
                pos, rot = g.world["Exit"]
                self.assertTrue(close(pos, exit_pos), (pos, exit_pos))
                self.assertAlmostEqual(yaw_of(rot), exit_yaw, places=3)

    def edge(self, g, path, end):
        """The road surface's vertices lying on an end's cross-section, in that end's frame, sorted."""
        pos, rot = g.world[end]
        inv = (-rot[0], -rot[1], -rot[2], rot[3])
        local = [rotate(inv, sub(p, pos)) for p in g.mesh_points(path)]
        on = sorted({(round(p[0], 3), round(p[1], 3)) for p in local if abs(p[2]) < 1e-3})
        return on

    def test_every_chunk_meets_every_other_exactly(self):
        entry = self.edge(self.load("Straight"), "Collider", "Entry")
        self.assertTrue(entry and entry[0][0] == -4.5 and entry[-1][0] == 4.5, entry)
        for name in self.ROADS:
            with self.subTest(chunk=name):
                g = self.load(name)
                self.assertEqual(self.edge(g, "Collider", "Entry"), entry)
                self.assertEqual(self.edge(g, "Collider", "Exit"), entry)
        self.assertEqual(self.edge(self.load("Junction"), "Collider", "Branch"), entry)

    def test_lanes_run_from_end_to_end_on_the_right(self):
        for name in self.ROADS:
            with self.subTest(chunk=name):
                g = self.load(name)
                for lane, start, stop in (("Lane0", "Entry", "Exit"), ("Lane1", "Exit", "Entry")):
                    points = sorted((p for p in g.world if p.startswith("Lanes/%s/Point" % lane)),
                                    key=lambda p: int(p.rsplit("Point", 1)[1]))
                    self.assertGreater(len(points), 2)
                    for point, end in ((points[0], start), (points[-1], stop)):
                        end_pos, end_rot = g.world[end]
                        p, r = g.world[point]
                        offset = rotate((-end_rot[0], -end_rot[1], -end_rot[2], end_rot[3]), sub(p, end_pos))
                        side = 1.75 if lane == "Lane0" else -1.75
                        self.assertTrue(close(offset, (side, 0.0, 0.0)), (point, offset))
                    # Each point faces the next one.
                    for a, b in zip(points, points[1:]):
                        pa, ra = g.world[a]
                        pb, _ = g.world[b]
                        self.assertGreater(dot(rotate(ra, (0.0, 0.0, 1.0)), sub(pb, pa)), 0.0)


class TemplateReferenceTest(unittest.TestCase):
    def test_every_model_reference_names_a_node_with_a_mesh(self):
        resources = os.path.join(ROOT, "assets", "Resources")
        models, seen = {}, 0

        def visit(value, where):
            nonlocal seen
            if isinstance(value, dict):
                if isinstance(value.get("$asset"), str) and value["$asset"].startswith("Models/") and "node" in value:
                    seen += 1
                    name = value["$asset"]
                    if name not in models:
                        file = os.path.join(resources, name + ".glb")
                        self.assertTrue(os.path.exists(file), "%s: no model %s" % (where, name))
                        models[name] = Glb(file)
                    g = models[name]
                    self.assertIn(value["node"], g.paths, "%s: %s has no node %s" % (where, name, value["node"]))
                    self.assertIn("mesh", g.doc["nodes"][g.paths[value["node"]]], where + ": node without a mesh")
                for v in value.values():
                    visit(v, where)
            elif isinstance(value, list):
                for v in value:
                    visit(v, where)

        for base, _, files in os.walk(resources):
            for f in sorted(files):
                if f.endswith(".json"):
                    with open(os.path.join(base, f)) as fh:
                        visit(json.load(fh), os.path.relpath(os.path.join(base, f), resources))
        self.assertGreater(seen, 0, "no template refers to a model")


class TruckModelTest(unittest.TestCase):
    TEMPLATES = {"RtLegend": "Truck/Scania/RT-Legend/Truck", "RS2016": "Truck/Scania/R-S-2016/Truck",
                 "Actros2011": "Truck/Mercedes/Actros-2011/Truck"}

    def test_wheels_stand_on_the_ground_at_the_template_axles(self):
        for model, template in self.TEMPLATES.items():
            with self.subTest(model=model):
                g = Glb(os.path.join(MODELS, "Trucks", model + ".glb"))
                with open(os.path.join(TEMPLATES, template + ".json")) as f:
                    tree = json.load(f)
                wheels = next(c for c in tree["children"] if c["name"] == "Wheels")
                for axle in wheels["children"]:
                    for side in axle["children"]:
                        path = "Wheels/%s/%s" % (axle["name"], side["name"])
                        # The wheels hang under their carrier and axle objects: add up their offsets.
                        want = [0.0, 0.0, 0.0]
                        for node in (wheels, axle, side):
                            offset = node["components"][0].get("fields", {}).get("localPosition", {})
                            if isinstance(offset, dict):
                                offset = [offset.get(k, 0.0) for k in ("x", "y", "z")]
                            want = [a + b for a, b in zip(want, offset or [0.0, 0.0, 0.0])]
                        self.assertTrue(close(g.world[path][0], want), (path, g.world[path][0], want))
                        # On the ground, or as far above it as the template raises a lift axle.
                        lowest = min(p[1] for p in g.mesh_points(path))
                        self.assertAlmostEqual(lowest, want[1] - 0.52, delta=0.02, msg=path)

    def test_every_truck_has_the_parts_the_game_looks_for(self):
        needed = ["Cabin/Container/Body", "Cabin/Container/Glass", "Cabin/Doors/Left", "Cabin/Doors/Right",
                  "Cabin/Mirrors/Left", "Cabin/Mirrors/Right", "Chassis/Frame", "Interior/SteeringWheel",
                  "Lights/Headlight/ProjectionLow", "Lights/Rear/Left", "Lights/Indicator/Right/Front",
                  "Pivots/Anchors/TrailerAnchor", "Wheels/Axle0/Left", "Wheels/Axle1/Right"]
        for model in ("RtLegend", "RS2016", "Actros2011", "TRange", "Fh2012", "HeavyHauler"):
            with self.subTest(model=model):
                g = Glb(os.path.join(MODELS, "Trucks", model + ".glb"))
                for path in needed:
                    self.assertIn(path, g.paths)
                wipers = [p for p in g.paths if p.endswith("Wipers/Left")]
                self.assertTrue(wipers)
                # The coupling point sits above the drive axles, on top of the frame.
                anchor = g.world["Pivots/Anchors/TrailerAnchor"][0]
                self.assertLess(anchor[2], 0.0)
                self.assertGreater(anchor[1], 1.0)

    def test_lod_paths_share_the_mesh_of_their_full_detail_path(self):
        g = Glb(os.path.join(MODELS, "Trucks", "RtLegend.glb"))
        lod = g.doc["nodes"][g.paths["Cabin.LOD/Container/Body"]]["mesh"]
        self.assertEqual(lod, g.doc["nodes"][g.paths["Cabin/Container/Body"]]["mesh"])

    def test_trailer_has_its_kingpin_and_wheels(self):
        g = Glb(os.path.join(MODELS, "Trailers", "Trailer.glb"))
        for path in ("Brace", "BlobShadow", "Pivots/CoM", "Pivots/Anchor", "Collider/ParkCollider", "Chassis"):
            self.assertIn(path, g.paths)
        for path in (p for p in g.paths if p.startswith("Wheels/Axle") and p.count("/") == 2):
            self.assertAlmostEqual(min(p[1] for p in g.mesh_points(path)), 0.0, delta=0.02, msg=path)
        # The kingpin hangs below the deck at the height of a truck's coupling point.
        self.assertAlmostEqual(g.world["Pivots/Anchor"][0][1], 1.0, delta=0.3)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
