#!/usr/bin/env python3
"""Writes the world's road chunks, sectors and depot as templates under assets/Resources/World and
lists them in assets/catalog.json.

A chunk strings road pieces of World/Roads end to end (each piece's "Exit" pose places the next),
copies their road, ground and collider objects, and adds its two road ends, the chunk spawners
there (trigger boxes), three sector spawners under the root, two of which share one sector key, and
its traffic lanes under "Roads": "TrafficLane*031" driven from the road start to the road end and
"TrafficLane*032" the other way, each a spline through the pieces' own lane points ("Lane0" forward,
"Lane1" back), with a navigation line (a spline renderer on its "Navigation" child) and a traffic
road over both, listed as the chunk's spawnable roads. The lanes' end points are the chunk's
intersecting segments. A junction piece gets a junction: a trigger box over the crossing regulating
both lanes (the lane along the travel with the higher right of way) and traffic lights of two
groups, one signal head per lane with its vehicle and pedestrian lamps and a stop box tagged
"Traffic Obstruction" in its lane. Each sector carries a detail list per level, a lamp and two
parked traffic cars, one of them crashed, a graffiti wall tinted from its name, a spinning sign,
a bobbing one, a knockable speed sign that glows in headlight beams, two chaser arrows and a
firework. Run again after changing the pieces:
    scripts/make_world_chunks.py
"""
import hashlib
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "assets" / "Resources"
ROADS = RESOURCES / "World" / "Roads"

# name, entry theme, exit theme, pieces
CHUNKS = [
    ("Base", "None", "None", ["Junction", "Straight", "Straight", "Straight"]),
    ("GenericStraight", "Generic", "Generic", ["Straight"] * 4),
    ("GenericBends", "Generic", "Generic", ["Straight", "BendLeft", "Straight", "BendRight", "Straight"]),
    ("GenericToMountain", "Generic", "Mountain", ["Straight", "BendRight", "Straight", "BendLeft", "Straight", "Straight"]),
    ("MountainPass", "Mountain", "Mountain", ["BendLeft", "BendLeft", "Straight", "BendRight", "BendRight", "Straight"]),
    ("MountainValley", "Mountain", "Mountain", ["Straight", "BendRight", "BendLeft", "Straight", "BendLeft", "BendRight", "Straight", "Straight"]),
    ("MountainToCity", "Mountain", "City", ["Straight", "BendLeft", "Straight", "Town", "Town"]),
    ("CityAvenue", "City", "City", ["Town"] * 5),
    ("CityJunctions", "City", "City", ["Town", "Junction", "Town", "Junction", "Town", "Town"]),
    ("CityToGeneric", "City", "Generic", ["Town", "Town", "Straight", "Straight", "BendRight", "BendLeft"]),
]
REGISTRY = {
    "Generic": (["GenericStraight", "GenericBends"], ["GenericToMountain"]),
    "Mountain": (["MountainPass", "MountainValley"], ["MountainToCity"]),
    "City": (["CityAvenue", "CityJunctions"], ["CityToGeneric"]),
}


def guid(path):
    return hashlib.md5(("world:" + path).encode()).hexdigest()


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


def qrot(q, v):
    p = qmul(qmul(q, [v[0], v[1], v[2], 0.0]), [-q[0], -q[1], -q[2], q[3]])
    return p[:3]


def transform(position=None, rotation=None, scale=None):
    fields = {}
    if position is not None:
        fields["localPosition"] = [round(c, 5) for c in position]
    if rotation is not None:
        fields["localRotation"] = [round(c, 5) for c in rotation]
    if scale is not None:
        fields["localScale"] = scale
    return {"type": "Transform", "fields": fields} if fields else {"type": "Transform"}


def piece(name):
    tree = json.loads((ROADS / (name + ".json")).read_text())
    by_name = {child["name"]: child for child in tree["children"]}
    exit_fields = by_name["Exit"]["components"][0].get("fields", {})
    kept = [child for child in tree["children"] if child["name"] in ("Road", "Ground", "Collider", "Branch")]
    lanes = {}
    for lane_tree in by_name.get("Lanes", {}).get("children", []):
        lanes[lane_tree["name"]] = [point["components"][0]["fields"]["localPosition"] for point in lane_tree["children"]]
    return (kept, exit_fields.get("localPosition", [0, 0, 0]), exit_fields.get("localRotation", [0, 0, 0, 1]),
            lanes)


def ref(path, component=None):
    value = {"$ref": path}
    if component:
        value["$component"] = component
    return value


def spawner(root, name, position, rotation, sector_keys=None):
    fields = {"spawnType": "Sector" if sector_keys else "Chunk", "ownerChunk": ref(root, "Orvex.ChunkController")}
    if sector_keys:
        fields["sectorAssetReferences"] = {
            "dictionaryList": [{"Key": key, "Value": {"guid": guid("World/Sectors/" + sector)}} for key, sector in sector_keys]}
    size = [40, 12, 6] if not sector_keys else [40, 12, 40]
    return {"name": name, "layer": 2, "components": [
        transform(position, rotation),
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}},
        {"type": "Orvex.StaticSpawnWorld", "fields": fields}]}


NAVIGATION_MATERIAL = "World/Materials/Navigation"
SIGN_MATERIAL = "World/Materials/TrafficSign"
# name, the pieces' lane it runs along, travel direction from the road start (True) or from the end
LANES = [("TrafficLane*031", "Lane0", True), ("TrafficLane*032", "Lane1", False)]
TRAFFIC_ROAD = "Orvex.TrafficRoad"


# Every third lane point of a piece (15 m apart) and its last: the spline's curve follows the bends
# as closely, with a third of the control-point objects per chunk to create and release.
LANE_POINT_STEP = 3

SIGNAL_MODEL = "Models/Props/TrafficSignal"
# The signal model's nodes, in the order of its meshes.
SIGNAL_NODES = ["Pole", "Red", "Yellow", "Green", "RedPedestrian", "GreenPedestrian"]
# Right of way of each lane at the junctions (the lane along the travel goes first when both wait).
RIGHT_OF_WAY = {"TrafficLane*031": "Higher", "TrafficLane*032": "Default"}


def signal_head(path, name, position, rotation):
    """A signal head of the junction's lights: the pole and one object per lamp."""
    head_path = path + "/" + name
    lamps = [{"name": node, "components": [
        transform(),
        {"type": "MeshFilter", "fields": {"sharedMesh": {"$asset": SIGNAL_MODEL, "mesh": index}}},
        {"type": "MeshRenderer"}]} for index, node in enumerate(SIGNAL_NODES)]
    return {"name": name, "components": [transform(position, rotation)], "children": lamps}, head_path


def junction(root, index, pose):
    """The junction of a junction piece: queue and release at the crossing, lights before it."""
    path = "%s/Junction%d" % (root, index)
    lane_ref = lambda lane_name: ref(root + "/Roads/" + lane_name, TRAFFIC_ROAD)
    turned = [0.0, 1.0, 0.0, 0.0]
    # Per lane: the head beside it facing the traffic that comes, the stop box before the crossing.
    heads = [("Signal Forward", [4.0, 0.0, -13.0], [0.0, 0.0, 0.0, 1.0], [1.75, 1.0, -11.5]),
             ("Signal Back", [-4.0, 0.0, 13.0], turned, [-1.75, 1.0, 11.5])]
    children, groups = [], []
    for name, position, rotation, stop in heads:
        head, head_path = signal_head(path, name, position, rotation)
        children.append(head)
        box_name = name.replace("Signal", "Stop Box")
        children.append({"name": box_name, "tag": "Traffic Obstruction", "components": [
            transform(stop),
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.0, 2.0, 1.0]}}]})
        lamp = lambda node: ref(head_path + "/" + node)
        groups.append({"lights": [{"light": ref(head_path), "properties": {
            "red": lamp("Red"), "green": lamp("Green"), "yellow": lamp("Yellow"),
            "redPedestrian": lamp("RedPedestrian"), "greenPedestrian": lamp("GreenPedestrian"),
            "obstruction": ref(path + "/" + box_name), "obstructionPosition": stop}}]})
    # At the crossing, the middle of the piece: the spawns keep their distance from this point.
    centre = [pose[0][i] + qrot(pose[1], [0.0, 0.0, 30.0])[i] for i in range(3)]
    return {"name": "Junction%d" % index, "components": [
        transform(centre, pose[1]),
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0.0, 2.0, 0.0], "size": [14.0, 4.0, 14.0]}},
        {"type": "Orvex.TrafficIntersection", "fields": {
            "allowedRoads": [lane_ref("TrafficLane*031"), lane_ref("TrafficLane*032")]}},
        {"type": "Orvex.TrafficLights", "fields": {"lightGroups": groups}}], "children": children}


def lane_points(placed_lanes, lane_name, forward):
    """The chunk-local points of one lane through every piece, in its travel direction; a point
    shared by two pieces is kept once."""
    points = []
    for piece_points in (placed_lanes if forward else reversed(placed_lanes)):
        all_points = piece_points.get(lane_name, [])
        kept = all_points[::LANE_POINT_STEP]
        if all_points and kept[-1] is not all_points[-1]:
            kept.append(all_points[-1])
        for point in kept:
            if points and max(abs(point[i] - points[-1][i]) for i in range(3)) < 0.01:
                continue
            points.append(point)
    return points


def lane(root, name, points, forward):
    """A traffic lane: a spline through `points`, its navigation line and the traffic road using both,
    oriented the way the lane is driven along the chunk's road."""
    path = root + "/Roads/" + name
    children = [{"name": "Point%d" % i, "components": [transform(point), {"type": "Splines.SplineControlPoint"}]}
                for i, point in enumerate(points)]
    children.append({"name": "Navigation", "components": [
        transform(),
        {"type": "LineRenderer", "fields": {"sharedMaterials": [{"$asset": NAVIGATION_MATERIAL}],
                                            "useWorldSpace": True, "startWidth": 1.5, "endWidth": 1.5}},
        {"type": "Splines.SplineRenderer", "fields": {
            "spline": ref(path, "Splines.Spline"), "lineRenderer": ref(path + "/Navigation", "LineRenderer")}}]})
    road = {"type": TRAFFIC_ROAD, "fields": {
        "spline": ref(path, "Splines.Spline"), "navigation": ref(path + "/Navigation", "Splines.SplineRenderer"),
        "roadOrientation": "StartToEnd" if forward else "EndToStart", "rightOfWay": RIGHT_OF_WAY[name]}}
    tree = {"name": name, "components": [transform(), {"type": "Splines.Spline"}, road], "children": children}
    ends = [ref(path + "/Point0", "Splines.SplineControlPoint"),
            ref(path + "/Point%d" % (len(points) - 1), "Splines.SplineControlPoint")]
    return tree, ends, ref(path, TRAFFIC_ROAD)


def chunk(name, primary, secondary, pieces, theme):
    root = "Chunk_" + name
    position, rotation = [0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 1.0]
    children, poses, placed_lanes = [], [], []
    for index, piece_name in enumerate(pieces):
        kept, exit_position, exit_rotation, lanes = piece(piece_name)
        poses.append((position, rotation))
        placed_lanes.append({name: [[round(position[i] + qrot(rotation, point)[i], 5) for i in range(3)]
                                    for point in points] for name, points in lanes.items()})
        children.append({"name": "Piece%d_%s" % (index, piece_name),
                         "components": [transform(position, rotation)], "children": kept})
        moved = qrot(rotation, exit_position)
        position = [position[i] + moved[i] for i in range(3)]
        rotation = qmul(rotation, exit_rotation)
    # Sectors sit beside the second and the second-last piece; two spawners share the first key.
    first_key, second_key = "Sector_%s_1" % theme, "Sector_%s_2" % theme
    near, far = poses[1], poses[-2]
    side = lambda pose, offset: [pose[0][i] + qrot(pose[1], [offset, 0, 30])[i] for i in range(3)]
    lanes, segments, roads = [], [], []
    for lane_name, piece_lane, forward in LANES:
        tree, ends, road = lane(root, lane_name, lane_points(placed_lanes, piece_lane, forward), forward)
        lanes.append(tree)
        segments += ends
        roads.append({"road": road, "spawnable": True})
    children += [junction(root, index, poses[index]) for index, piece_name in enumerate(pieces)
                 if piece_name == "Junction"]
    children += [
        {"name": "Roads", "components": [transform()], "children": lanes},
        {"name": "Start", "components": [transform([0, 0, 0], [0, 0, 0, 1])]},
        {"name": "End", "components": [transform(position, rotation)]},
        spawner(root, "PreviousSpawner", [0, 0, 3], [0, 0, 0, 1]),
        spawner(root, "NextSpawner", [position[i] - qrot(rotation, [0, 0, 3])[i] for i in range(3)], rotation),
        spawner(root, "SectorSpawnerA", near[0], near[1], [(first_key, first_key)]),
        spawner(root, "SectorSpawnerB", poses[len(poses) // 2][0], poses[len(poses) // 2][1],
                [(first_key, first_key), (second_key, second_key)]),
        spawner(root, "SectorSpawnerC", far[0], far[1], [(second_key, second_key)]),
    ]
    controller = {
        "previousChunkSpawner": ref(root + "/PreviousSpawner", "Orvex.StaticSpawnWorld"),
        "nextChunkSpawner": ref(root + "/NextSpawner", "Orvex.StaticSpawnWorld"),
        "sectorSpawners": [ref(root + "/SectorSpawner" + s, "Orvex.StaticSpawnWorld") for s in "ABC"],
        "roadStart": ref(root + "/Start", "Transform"),
        "roadEnd": ref(root + "/End", "Transform"),
        "primaryTheme": primary,
        "secondaryTheme": secondary,
        "intersectingSegments": segments,
        "roads": roads,
        "sectorPositions": {"dictionaryList": [{"Key": first_key, "Value": [round(c, 5) for c in side(near, 22)]},
                                               {"Key": second_key, "Value": [round(c, 5) for c in side(far, -22)]}]},
        "sectorRotations": {"dictionaryList": [{"Key": first_key, "Value": [round(c, 5) for c in near[1]]},
                                               {"Key": second_key, "Value": [round(c, 5) for c in far[1]]}]},
    }
    length = sum(60 for _ in pieces)
    return {"name": root, "components": [transform(), {"type": "Orvex.ChunkController", "fields": controller}],
            "children": children}, length


def prop(name, model, position):
    return {"name": name, "components": [
        transform(position),
        {"type": "MeshFilter", "fields": {"sharedMesh": {"$asset": "Models/Props/" + model, "mesh": 0}}},
        {"type": "MeshRenderer"}]}


def parked_car(name, position, rotation, crashed, night_lights):
    return {"name": name, "components": [transform(position, rotation), {
        "type": "Orvex.StaticSpawnTrafficVehicle", "fields": {
            "vehicleCategory": "Car", "vehicleType": "Truck", "crashed": crashed, "allowNightLights": night_lights}}]}


def lamp_colors(name, color):
    value = {"r": color[0], "g": color[1], "b": color[2], "a": color[3]}
    return {"name": name, "lightColor": value, "bulbColor": value, "flareColor": value, "beamColor": value,
            "decalColor": value, "vehicleDecalColor": value}


def sector(key):
    root = key
    details = {"Low": [prop("House", "Building", [0, 0, 0])],
               "Medium": [prop("Tree", "Tree", [10, 0, 4])],
               "High": [prop("Fence", "Fence", [-6, 0, 0])]}
    # The lamp's light shows at night; the first sector of a theme burns orange, the second white.
    lamp = {"name": "Lamp", "components": [transform([5, 0, -8]), {"type": "Orvex.LightTriggerer", "fields": {
        "selectedColor": "Orange" if key.endswith("_1") else "White",
        "container": ref(root + "/Lamp/Light"),
        "pointLight": ref(root + "/Lamp/Light", "Light"),
        "colors": [lamp_colors("Orange", [1.0, 0.62, 0.25, 1.0]), lamp_colors("White", [0.92, 0.95, 1.0, 1.0])]}}],
        "children": [{"name": "Light", "components": [
            transform([0, 6, 0]), {"type": "Light", "fields": {"type": "Point", "range": 15}}]}]}
    # A tinted wall, a spinning sign and a bobbing one.
    graffiti = prop("Graffiti#E0402A_80*Wall", "Fence", [-6, 0, 6])
    graffiti["components"].append({"type": "Orvex.GraffitiColorer"})
    spinner = prop("Spinning Sign", "SignDirection", [8, 0, 6])
    spinner["components"].append({"type": "Orvex.Rotator", "fields": {"rotationAxis": "Y", "rotationSpeed": 0.25}})
    # A speed sign by the road that glows in headlight beams and falls when a vehicle hits it.
    sign = prop("Speed Sign", "SignSpeed", [3, 0, -4])
    sign["components"][2]["fields"] = {"sharedMaterials": [{"$asset": SIGN_MATERIAL}]}
    sign["components"] += [
        {"type": "MeshCollider", "fields": {"isTrigger": True, "sharedMesh": {"$asset": "Models/Props/SignSpeed", "mesh": 0}}},
        {"type": "Rigidbody"}, {"type": "Orvex.TrafficSign"}]
    # Two warning arrows lit in turn, and a firework that bursts every 25 s.
    chaser = {"name": "Chaser", "components": [transform([16, 0, 6]), {"type": "Orvex.ObjectStepper", "fields": {
        "steps": {"dictionaryList": [{"Key": i, "Value": [ref(root + "/Chaser/Arrow%d" % i)]} for i in range(2)]}}}],
        "children": [prop("Arrow%d" % i, "SignWarning", [1.5 * i, 0, 0]) for i in range(2)]}
    firework = {"name": "Firework", "components": [transform([20, 0, 10]), {"type": "ParticleSystem"},
                                                   {"type": "Orvex.FireworkSpawner"}]}
    bobber = prop("Bobbing Sign", "SignWarning", [12, 0, 6])
    bobber["components"].append({"type": "Orvex.Transformer", "fields": {"renderers": [
        {"renderer": ref(root + "/Bobbing Sign", "MeshRenderer"), "move": True}]}})
    parked = [parked_car("Parked Car", [-2.0, 0.0, -9.5], [0.0, 0.70711, 0.0, 0.70711], False, True),
              parked_car("Crashed Car", [13.0, 0.0, -7.0], [0.0, 0.25882, 0.0, 0.96593], True, False)]
    children = [{"name": "Details" + level, "components": [transform()], "children": objects}
                for level, objects in details.items()] + [lamp, graffiti, spinner, bobber, sign, chaser, firework] + parked
    quality = {"dictionaryList": [{"Key": level, "Value": [ref(root + "/Details%s/%s" % (level, o["name"]))
                                                            for o in objects]} for level, objects in details.items()]}
    return {"name": root, "components": [transform(), {"type": "Orvex.SectorController", "fields": {
        "qualityDetails": quality, "lights": [ref(root + "/Lamp", "Orvex.LightTriggerer")]}}], "children": children}


def main():
    written = {}
    for name, primary, secondary, pieces in CHUNKS:
        theme = primary if primary != "None" else "Base"
        tree, length = chunk(name, primary, secondary, pieces, theme)
        assert 200 <= length <= 600, name
        written["World/Chunks/" + name] = tree
        for key in ("Sector_%s_1" % theme, "Sector_%s_2" % theme):
            written["World/Sectors/" + key] = sector(key)
    # The depot (World/Depot.json: its spots, service points, camera spots and end trigger) is
    # authored by hand; only its catalogue id is named here.
    material = RESOURCES / (NAVIGATION_MATERIAL + ".mat")
    material.parent.mkdir(parents=True, exist_ok=True)
    material.write_text(json.dumps({"name": "Navigation", "shader": "Unlit/Color",
                                    "values": {"_Color": [0.2, 0.6, 1, 1]}}, indent=1) + "\n")
    (RESOURCES / (SIGN_MATERIAL + ".mat")).write_text(json.dumps({"name": "TrafficSign", "shader": "Orvex/TrafficSign",
                                                                 "values": {"_Color": [0.95, 0.95, 0.9, 1]}}, indent=1) + "\n")
    for path, tree in written.items():
        file = RESOURCES / (path + ".json")
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(json.dumps(tree, indent=1) + "\n")
    catalog_file = ROOT / "assets" / "catalog.json"
    catalog = json.loads(catalog_file.read_text())
    listed = {entry["path"] for entry in catalog["assets"]}
    for path in list(written) + [SIGNAL_MODEL]:
        if path not in listed:
            catalog["assets"].append({"guid": guid(path), "path": path})
    catalog_file.write_text(json.dumps(catalog, indent=2) + "\n")
    registry = [{"Key": theme, "Value": {
        "extensionChunks": [{"guid": guid("World/Chunks/" + c)} for c in ext],
        "transitionChunks": [{"guid": guid("World/Chunks/" + c)} for c in tra]}} for theme, (ext, tra) in REGISTRY.items()]
    registry.append({"Key": "None", "Value": {"extensionChunks": [], "transitionChunks": []}})
    print(json.dumps({"buildedAssets": {"dictionaryList": registry},
                      "baseChunk": {"guid": guid("World/Chunks/Base")}, "baseManager": {"guid": guid("World/Depot")}}))


if __name__ == "__main__":
    main()
