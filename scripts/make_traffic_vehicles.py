#!/usr/bin/env python3
"""Writes the traffic vehicle templates under assets/Resources/Traffic (from the traffic car and van
model templates in Traffic/Vehicles), lists them in assets/catalog.json and prints the catalogue
field of the scene's TrafficVehiclesBuilder.

Each vehicle: a root tagged "Traffic Vehicle" with a kinematic body, a body box, a spline follower
moving the body in the fixed step and the driver (TrafficVehicleAI); a container with the model's
levels of detail ("LOD 0" the whole model, "LOD 1" the body, "LOD 2" nothing), a couple point and
a driver position. Paint without a decal: the vehicle's own object carries its colours.
Run again after changing the models:
    scripts/make_traffic_vehicles.py
"""
import copy
import hashlib
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "assets" / "Resources"

# name, model, category, weight, trailer, mass, top speed (km/h), box size
VEHICLES = [
    ("CompactCar", "Hatchback", "Car", 1.0, False, 1200, 110, [1.8, 1.5, 4.0]),
    ("FamilyCar", "Sedan", "Car", 3.0, False, 1500, 120, [1.9, 1.5, 4.6]),
    ("Bus", "Van", "Bus", 0.5, False, 12000, 80, [2.2, 2.4, 5.2]),
    ("Tractor", "Van", "Agricultural", 0.5, False, 4000, 40, [2.2, 2.4, 5.2]),
    ("FarmTrailer", "Van", "Agricultural", 1.0, True, 2000, 40, [2.2, 2.4, 5.2]),
    ("PoliceCar", "Sedan", "Police", 0.3, False, 1600, 140, [1.9, 1.5, 4.6]),
]
COLOURS = {
    "Car": [[0.8, 0.1, 0.1, 1], [0.1, 0.3, 0.8, 1], [0.9, 0.9, 0.9, 1], [0.2, 0.2, 0.2, 1]],
    "Bus": [[0.95, 0.75, 0.1, 1], [0.9, 0.9, 0.9, 1]],
    "Agricultural": [[0.1, 0.5, 0.15, 1], [0.8, 0.2, 0.1, 1]],
    "Police": [[0.05, 0.05, 0.3, 1], [0.95, 0.95, 0.95, 1]],
}


def guid(path):
    return hashlib.md5(("traffic:" + path).encode()).hexdigest()


def ref(path, component=None):
    value = {"$ref": path}
    if component:
        value["$component"] = component
    return value


def transform(position=None):
    component = {"type": "Transform"}
    if position:
        component["fields"] = {"localPosition": position}
    return component


def vehicle(name, model, category, weight, trailer, mass, speed, size):
    parts = json.loads((RESOURCES / "Traffic" / "Vehicles" / (model + ".json")).read_text())["children"]
    shown = [copy.deepcopy(p) for p in parts if p["name"] != "Collider"]
    body = [copy.deepcopy(p) for p in parts if p["name"] == "Body"]
    container = [
        {"name": "LOD 0", "components": [transform()], "children": shown},
        {"name": "LOD 1", "components": [transform()], "children": body},
        {"name": "LOD 2", "components": [transform()]},
        {"name": "Driver People", "components": [transform([-0.4, 0.9, 0.3])]},
    ]
    r = name
    lods = [{"name": level, "objects": [ref(r + "/Container/" + level)]} for level in ("LOD 0", "LOD 1", "LOD 2")]
    ai = {
        "splineController": ref(r, "Splines.SplineFollower"),
        "vehicleCollider": ref(r, "BoxCollider"),
        "vehicleBody": ref(r, "Rigidbody"),
        "vehicleContainer": ref(r + "/Container", "Transform"),
        "couplePoint": ref(r + "/Couple Point", "Transform"),
        "driverPosition": ref(r + "/Container/Driver People", "Transform"),
        "lodData": lods,
        "aiConfig": {"isTrailer": trailer, "category": category, "possibility": weight, "mass": mass,
                     "maxSpeed": speed},
        "aiDecalsAndPaints": {
            "paintRenderers": [ref(r + "/Container/LOD 0/Body", "MeshRenderer"),
                               ref(r + "/Container/LOD 1/Body", "MeshRenderer")],
            "decalsAndPaints": {"dictionaryList": [{"Key": ref(r), "Value": COLOURS[category]}]},
        },
    }
    return {
        "name": r,
        "tag": "Traffic Vehicle",
        "components": [
            transform(),
            {"type": "Rigidbody", "fields": {"isKinematic": True, "mass": mass}},
            {"type": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0]}},
            {"type": "Splines.SplineFollower", "fields": {"UpdateIn": "FixedUpdate", "TargetComponent": "Rigidbody"}},
            {"type": "Orvex.TrafficVehicleAI", "fields": ai},
        ],
        "children": [
            {"name": "Container", "components": [transform()], "children": container},
            {"name": "Couple Point", "components": [transform([0, 0.6, -size[2] / 2 - 0.3])]},
        ],
    }


def main():
    written = {}
    for spec in VEHICLES:
        written["Traffic/" + spec[0]] = vehicle(*spec)
    for path, tree in written.items():
        (RESOURCES / (path + ".json")).write_text(json.dumps(tree, indent=1) + "\n")
    catalog_file = ROOT / "assets" / "catalog.json"
    catalog = json.loads(catalog_file.read_text())
    listed = {entry["path"] for entry in catalog["assets"]}
    for path in written:
        if path not in listed:
            catalog["assets"].append({"guid": guid(path), "path": path})
    catalog_file.write_text(json.dumps(catalog, indent=2) + "\n")
    table = {}
    for name, _, category, _, trailer, _, _, _ in VEHICLES:
        table.setdefault(category, []).append({"assetReference": {"guid": guid("Traffic/" + name)}, "isTrailer": trailer})
    print(json.dumps({"buildedAssets": {"dictionaryList": [{"Key": k, "Value": v} for k, v in table.items()]}}))


if __name__ == "__main__":
    main()
