#!/usr/bin/env python3
"""Writes description_keys.txt (every key of a new-object announcement, in order, from the key
tables: the fixed part, the seven rule families of seven keys, the state part and the registration
additions) and golden_description.json (the announcement of the fixture in ObjectDescriptionTest.cpp,
with instance ids replaced by 0, 1, 2 and the two state documents taken from golden_state.txt).
Run from this folder: python3 make_golden_description.py"""
import json

HEAD = ["instanceId", "parent", "hierarchy", "name", "parents", "siblingIndex", "sourceType",
        "sourcePath", "config", "createOrDestroy", "objectSelectorStatus", "whoIsTheOwner",
        "transportType", "sendFullData", "useWorldPositionRotation", "syncActive", "syncPosition",
        "syncPositionLerp", "syncPositionXYZ", "syncRotation", "syncRotationLerp", "syncRotationXYZ",
        "syncScale", "syncScaleLerp", "syncScaleXYZ", "syncRigidbody", "syncSplineController",
        "floatPrecisionCompare", "distanceTracking", "distance", "distanceStopSyncActive",
        "distanceStopSyncPosition", "distanceStopSyncRotation", "distanceStopSyncScale",
        "distanceStopSyncRigidbody", "distanceStopSyncSplineController"]
FAMILIES = ["enableOtherPlayerComponents", "disableOtherPlayerComponents", "addOtherPlayerComponents",
            "removeOtherPlayerComponents", "activeOtherPlayerGameObjects",
            "passiveOtherPlayerGameObjects", "removeOtherPlayerGameObjects"]
FAMILY_SUFFIXES = ["_Condition", "_Condition_Delay", "_Condition_RepeatSecond",
                   "_Condition_MaximumRunningTime", "_Condition_Value", "_Condition_Exist", ""]
TAIL = ["triggerColliders", "stopSyncColliders"]
STATE = ["position", "rotation", "scale", "rigidbody", "splineController", "active", "data"]
REGISTRATION = ["statsActiveInHierarchy", "statsPosition"]

always = HEAD + [f + s for f in FAMILIES for s in FAMILY_SUFFIXES] + TAIL
assert len(always) == 87 and len(STATE) == 7 and len(REGISTRATION) == 2
keys = always + STATE + REGISTRATION


def golden_documents():
    docs = {}
    with open("golden_state.txt") as f:
        for line in f:
            name, _, rest = line.rstrip("\n").partition(" ")
            if name in ("rigidbody.document", "follower.document"):
                docs[name] = json.loads(rest)
    return docs


def vec(x, y, z):
    return {"x": x, "y": y, "z": z}


def axes(x=True, y=True, z=True):
    return {"X": x, "Y": y, "Z": z}


# Defaults of the synchronisation settings, then what the fixture's config sets.
d = {k: None for k in always}
d.update({
    "instanceId": 0, "parent": "Truck/Body", "hierarchy": "Truck/Body/Cab", "name": "Cab",
    "parents": [1, 2], "siblingIndex": 1, "sourceType": "Prefab", "sourcePath": "prefabs/cab",
    "config": "CabConfig", "createOrDestroy": True, "objectSelectorStatus": True,
    "whoIsTheOwner": "Shared", "transportType": "Unrelible", "sendFullData": 2500,
    "useWorldPositionRotation": False, "syncActive": True, "syncPosition": True,
    "syncPositionLerp": "SlerpUnclamped", "syncPositionXYZ": axes(True, False, True),
    "syncRotation": True, "syncRotationLerp": "Slerp", "syncRotationXYZ": axes(),
    "syncScale": False, "syncScaleLerp": "Slerp", "syncScaleXYZ": axes(),
    "syncRigidbody": True, "syncSplineController": True, "floatPrecisionCompare": -1,
    "distanceTracking": True, "distance": 12.5, "distanceStopSyncActive": False,
    "distanceStopSyncPosition": True, "distanceStopSyncRotation": False,
    "distanceStopSyncScale": False, "distanceStopSyncRigidbody": False,
    "distanceStopSyncSplineController": False,
})
for f in FAMILIES:
    d.update({f + "_Condition": "Immediately", f + "_Condition_Delay": 0.0,
              f + "_Condition_RepeatSecond": 0.0, f + "_Condition_MaximumRunningTime": 0.0,
              f + "_Condition_Value": None, f + "_Condition_Exist": False, f: None})
d.update({"enableOtherPlayerComponents_Condition": "Delayed",
          "enableOtherPlayerComponents_Condition_Delay": 0.1,
          "enableOtherPlayerComponents_Condition_Value": "Light",
          "enableOtherPlayerComponents": "Light;Horn",
          "triggerColliders": ["Depot", "Weighbridge"], "stopSyncColliders": ["Tunnel"]})
docs = golden_documents()
d.update({
    "position": vec(1.5, 0.25, -3.0), "rotation": vec(0.0, 0.0, 0.0), "scale": vec(1.0, 2.0, 1.0),
    "rigidbody": docs["rigidbody.document"], "splineController": docs["follower.document"],
    "active": True,
    "data": {"fuel": {"Value": 42, "Type": "Int32"}, "load": {"Value": 0.1, "Type": "Single"},
             "driver": {"Value": "Ana", "Type": "String"}, "lights": {"Value": True, "Type": "Boolean"},
             "spawn": {"Value": vec(1.0, -2.5, 3.0), "Type": "Vector3"}},
    "statsActiveInHierarchy": True, "statsPosition": vec(101.5, 1.25, 47.0),
})
assert list(d) == keys

with open("description_keys.txt", "w") as f:
    f.write("\n".join(keys) + "\n")
with open("golden_description.json", "w") as f:
    f.write(json.dumps(d, separators=(",", ":"), ensure_ascii=False) + "\n")
