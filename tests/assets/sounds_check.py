#!/usr/bin/env python3
"""Checks of the generated sound clips and the trailer templates: the generator reproduces the committed
clips byte for byte, every clip is well-formed 16-bit PCM and audible, the trailer's sound template and
the "World" scene use exactly the clips there are, and each trailer template holds the parts the
trailer code looks up by path.

Usage: sounds_check.py REPOSITORY_ROOT
"""

import hashlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
RESOURCES = os.path.join(ROOT, "assets", "Resources")
TRAILERS = os.path.join(RESOURCES, "Vehicle", "Trailer")
SOUNDS = os.path.join(TRAILERS, "Common", "Sounds")
GENERATOR = os.path.join(ROOT, "scripts", "make_sounds.py")
TEMPLATES = ["Vehicle/Trailer/Box/Trailer", "Vehicle/Trailer/KassbohrerHeavy6/Trailer"]
SOUND_TEMPLATE = "Vehicle/Trailer/Common/Sound"
WORLD_SOUNDS = os.path.join(RESOURCES, "World", "Sounds")
WORLD_SCENE = os.path.join(ROOT, "assets", "scenes", "World.json")


def wav_files(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".wav"))


def read_wav(path):
    """(channels, rate, bits, samples) of a plain PCM file with one fmt and one data chunk."""
    with open(path, "rb") as f:
        data = f.read()
    riff, size, wave = struct.unpack_from("<4sI4s", data, 0)
    assert riff == b"RIFF" and wave == b"WAVE" and size == len(data) - 8, "bad RIFF header"
    tag, flen, fmt, channels, rate, byte_rate, align, bits = struct.unpack_from("<4sIHHIIHH", data, 12)
    assert tag == b"fmt " and flen == 16 and fmt == 1, "not plain PCM"
    assert byte_rate == rate * align and align == channels * bits // 8, "inconsistent format"
    tag, dlen = struct.unpack_from("<4sI", data, 36)
    assert tag == b"data" and 44 + dlen == len(data), "bad data chunk"
    samples = struct.unpack_from("<%dh" % (dlen // 2), data, 44)
    return channels, rate, bits, samples


def load(path):
    with open(os.path.join(RESOURCES, path + ".json")) as f:
        return json.load(f)


def assets_in(value, out):
    if isinstance(value, dict):
        if "$asset" in value:
            out.append(value["$asset"])
        for v in value.values():
            assets_in(v, out)
    elif isinstance(value, list):
        for v in value:
            assets_in(v, out)
    return out


def node_at(root, path):
    node = root
    for part in path.split("/"):
        node = next((c for c in node.get("children", []) if c["name"] == part), None)
        if node is None:
            return None
    return node


def component(node, type_name):
    return next((c for c in node["components"] if c["type"] == type_name), None) if node else None


class Clips(unittest.TestCase):
    def test_generator_reproduces_the_committed_clips(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, GENERATOR, out], check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(wav_files(out), wav_files(SOUNDS))
            for name in wav_files(out):
                with open(os.path.join(out, name), "rb") as a, open(os.path.join(SOUNDS, name), "rb") as b:
                    self.assertEqual(hashlib.sha256(a.read()).hexdigest(), hashlib.sha256(b.read()).hexdigest(),
                                     name + " differs from a fresh run")

    def test_clips_are_audible_mono_pcm(self):
        for name in wav_files(SOUNDS):
            with self.subTest(clip=name):
                channels, rate, bits, samples = read_wav(os.path.join(SOUNDS, name))
                self.assertEqual((channels, bits), (1, 16))
                self.assertGreaterEqual(rate, 22050)
                self.assertGreater(len(samples) / rate, 0.2, "too short to hear")
                self.assertGreater(max(abs(s) for s in samples), 16000, "too quiet")


class WorldClips(unittest.TestCase):
    def test_generator_reproduces_the_world_clips(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, GENERATOR, "--world", out], check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(wav_files(out), wav_files(WORLD_SOUNDS))
            for name in wav_files(out):
                with open(os.path.join(out, name), "rb") as a, open(os.path.join(WORLD_SOUNDS, name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), name + " differs from a fresh run")

    def test_the_scene_uses_exactly_the_world_clips(self):
        with open(WORLD_SCENE) as f:
            used = {a for a in assets_in(json.load(f), []) if a.startswith("World/Sounds/")}
        made = {"World/Sounds/" + n[:-4] for n in wav_files(WORLD_SOUNDS)}
        self.assertEqual(used, made, "a clip is made but never used, or used but never made")
        for name in wav_files(WORLD_SOUNDS):
            with self.subTest(clip=name):
                channels, rate, bits, samples = read_wav(os.path.join(WORLD_SOUNDS, name))
                self.assertEqual((channels, bits), (1, 16))
                self.assertGreater(max(abs(s) for s in samples), 16000, "too quiet")


class SoundTemplate(unittest.TestCase):
    def test_uses_exactly_the_generated_clips(self):
        used = assets_in(load(SOUND_TEMPLATE), [])
        for clip in used:
            self.assertTrue(os.path.exists(os.path.join(RESOURCES, clip + ".wav")), clip)
        made = {"Vehicle/Trailer/Common/Sounds/" + n[:-4] for n in wav_files(SOUNDS)}
        self.assertEqual(set(used), made, "a clip is made but never used, or used but never made")

    def test_running_sounds_loop_and_event_sounds_do_not(self):
        template = load(SOUND_TEMPLATE)
        for name, loops in (("Chain", True), ("Swing", True), ("Legs", False), ("Connect", False),
                            ("ConnectAir", False), ("BrakeTemplate", False)):
            with self.subTest(source=name):
                source = component(node_at(template, name), "AudioSource")
                self.assertIsNotNone(source)
                self.assertEqual(source["fields"].get("loop", False), loops)
                self.assertFalse(source["fields"].get("playOnAwake", True))


class TrailerTemplates(unittest.TestCase):
    def test_templates_hold_what_the_trailer_looks_up(self):
        for path in TEMPLATES:
            with self.subTest(template=path):
                t = load(path)
                for part in ("Pivots/Anchor", "Pivots/CoM", "BlobShadow", "Lights/Rear", "Lights/Reverse",
                             "Lights/Indicator/Left", "Lights/Indicator/Right"):
                    self.assertIsNotNone(node_at(t, part), part)
                self.assertIsNotNone(component(node_at(t, "Brace"), "BoxCollider"), "Brace")
                park = component(node_at(t, "Collider/ParkCollider"), "BoxCollider")
                self.assertGreater(park["fields"]["size"][2], 0.0, "a park collider of no length")
                materials = assets_in(component(node_at(t, "Chassis"), "MeshRenderer"), [])
                self.assertIn("Lights", [os.path.basename(m) for m in materials])
                controller = component(t, "Orvex.TrailerController")["fields"]
                for key in ("truck5wheelPressure", "trailerStability", "barWith", "mass"):
                    self.assertIn(key, controller)
                self.assertEqual(component(t, "Rigidbody")["fields"]["mass"], controller["mass"])

    def test_vehicle_references_resolve(self):
        for path in TEMPLATES:
            with self.subTest(template=path):
                t = load(path)
                vehicle = component(t, "VehiclePhysics.Vehicle")["fields"]
                self.assertEqual(len(vehicle["wheels"]), 2 * len(vehicle["axles"]))
                for wheel in vehicle["wheels"]:
                    ref = wheel["$ref"].split("/", 1)
                    self.assertEqual(ref[0], t["name"])
                    self.assertIsNotNone(component(node_at(t, ref[1]), "VehiclePhysics.VehicleWheel"), wheel)
                for asset in assets_in(t, []):
                    found = [os.path.exists(os.path.join(RESOURCES, asset + ext)) for ext in (".json", ".mat", ".glb")]
                    self.assertTrue(any(found), asset)

    def test_low_loader_has_its_platform(self):
        self.assertIsNotNone(node_at(load(TEMPLATES[1]), "Chassis/Platform"))

    def test_templates_are_catalogued(self):
        with open(os.path.join(ROOT, "assets", "catalog.json")) as f:
            listed = {e["path"]: e["guid"] for e in json.load(f)["assets"]}
        for path in TEMPLATES + [SOUND_TEMPLATE]:
            self.assertEqual(listed.get(path), hashlib.md5(path.encode()).hexdigest(), path)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
