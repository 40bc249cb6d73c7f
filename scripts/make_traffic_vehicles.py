#!/usr/bin/env python3
"""Writes the traffic vehicle templates under assets/Resources/Traffic (from the traffic car and van
model templates in Traffic/Vehicles), lists them in assets/catalog.json and prints the catalogue
field of the scene's TrafficVehiclesBuilder.

Each vehicle: a root tagged "Traffic Vehicle" with a kinematic body, a body box, a spline follower
moving the body in the fixed step and the driver (TrafficVehicleAI); a container with the model's
levels of detail ("LOD 0" the whole model, "LOD 1" the body, "LOD 2" nothing), a couple point and
a driver position. Paint without a decal: the vehicle's own object carries its colours. The root
(the object of the body box) names the driver through a referencer; each model wheel becomes a
wheel object in "LOD 0/Wheels" with a disabled wheel collider and its wheel data, the mesh its first
child's first child; an inactive crash effect holds smoke.

It also writes the builder's extras under Traffic/Extras: the sensor set, the audio set, the debug
label and the crash smoke that InitializeMod gives a vehicle template from outside.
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


def wheels(r, parts):
    """The model's wheel meshes as wheel objects: collider (disabled) and wheel data on the wheel,
    a pivot as its first child and the mesh under it. Front axle (Axle0) wheels steer."""
    objects, data = [], []
    for part in parts:
        if part["name"] != "Wheels":
            continue
        for axle in part.get("children", []):
            for mesh in axle.get("children", []):
                position = mesh["components"][0].get("fields", {}).get("localPosition", [0, 0, 0])
                name = "Wheel " + axle["name"] + " " + mesh["name"]
                path = r + "/Container/LOD 0/Wheels/" + name
                centred = copy.deepcopy(mesh)
                centred["components"][0] = transform()
                objects.append({
                    "name": name,
                    "components": [
                        transform(position),
                        {"type": "WheelCollider", "fields": {"enabled": False, "radius": round(position[1], 3),
                                                             "mass": 20.0, "suspensionDistance": 0.2,
                                                             "suspensionSpring": {"spring": 35000.0, "damper": 4500.0,
                                                                                  "targetPosition": 0.5}}},
                        {"type": "Orvex.TrafficWheelData", "fields": {"wheelCollider": ref(path, "WheelCollider"),
                                                                       "steerable": axle["name"] == "Axle0",
                                                                       "ratio": 1.0}},
                    ],
                    "children": [{"name": "Pivot", "components": [transform()], "children": [centred]}],
                })
                data.append(ref(path, "Orvex.TrafficWheelData"))
    return objects, data


def vehicle(name, model, category, weight, trailer, mass, speed, size):
    parts = json.loads((RESOURCES / "Traffic" / "Vehicles" / (model + ".json")).read_text())["children"]
    wheel_objects, wheel_data = wheels(name, parts)
    shown = [copy.deepcopy(p) for p in parts if p["name"] not in ("Collider", "Wheels")]
    shown.append({"name": "Wheels", "components": [transform()], "children": wheel_objects})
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
        "crashEffect": ref(r + "/Crash Effect", "Transform"),
        "lodData": lods,
        "aiConfig": {"isTrailer": trailer, "category": category, "possibility": weight, "mass": mass,
                     "maxSpeed": speed, "wheels": wheel_data},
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
            {"type": "Orvex.TrafficVehicleAIReferencer", "fields": {"trafficVehicleAI": ref(r, "Orvex.TrafficVehicleAI")}},
        ],
        "children": [
            {"name": "Container", "components": [transform()], "children": container},
            {"name": "Couple Point", "components": [transform([0, 0.6, -size[2] / 2 - 0.3])]},
            {"name": "Crash Effect", "active": False, "components": [transform([0, size[1], size[2] / 2 - 0.5])],
             "children": [smoke()]},
        ],
    }


def smoke():
    return {"name": "Smoke", "components": [transform(), {"type": "ParticleSystem"}]}


def sensor(name, kind, children=None, box=None):
    components = [transform(), {"type": "Orvex.TrafficSensor", "fields": {"sensorType": kind}}]
    if box is not None:
        components.append({"type": "BoxCollider", "fields": {"isTrigger": True, "size": box}})
    tree = {"name": name, "components": components}
    if children:
        tree["children"] = children
    return tree


def extras():
    """The builder's templates: sensor set, audio set, debug label and smoke."""
    front_box = {"name": "Trigger", "components": [transform([0, 0, 0.5]),
                                                   {"type": "BoxCollider", "fields": {"isTrigger": True}}],
                 "children": [{"name": "Debug", "active": False, "components": [transform()]}]}
    sensors = {"name": "Traffic Sensors", "components": [transform()], "children": [
        sensor("Front Sensor", "FrontSensor", [front_box]),
        sensor("Audio Sensor", "AudioSensor", box=[30, 6, 30]),
        {"name": "Side Sensors", "components": [transform()], "children": [
            sensor("Left Side Sensor", "SideSensor", box=[1, 1, 6]),
            sensor("Right Side Sensor", "SideSensor", box=[1, 1, 6]),
        ]},
    ]}
    audios = {"name": "Traffic Audios", "components": [
        transform(),
        {"type": "Orvex.TrafficAudioController"},
    ], "children": [
        {"name": "Engine", "components": [transform(), {"type": "AudioSource", "fields": {"loop": True, "playOnAwake": False}}]},
        {"name": "Pass By", "components": [transform(), {"type": "AudioSource", "fields": {"playOnAwake": False}}]},
        {"name": "Horn", "components": [transform(), {"type": "AudioSource", "fields": {"playOnAwake": False}}]},
    ]}
    stats = {"name": "Traffic Stats", "components": [transform([0, 3, 0])], "children": [
        {"name": "Label", "components": [transform(), {"type": "Text", "fields": {"text": ""}}]},
    ]}
    return {"Traffic/Extras/Sensors": sensors, "Traffic/Extras/Audios": audios, "Traffic/Extras/Stats": stats,
            "Traffic/Extras/Smoke": smoke()}


def main():
    written = {}
    (RESOURCES / "Traffic" / "Extras").mkdir(parents=True, exist_ok=True)
    written.update(extras())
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
