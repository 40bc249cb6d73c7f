#!/usr/bin/env python3
"""Writes golden_urls.txt: the services request addresses for one fixed client, encoded by Python's
own form encoder, so the C++ builder is checked against an encoder it does not share code with.
Run from this folder: python3 make_golden_urls.py > golden_urls.txt"""
from urllib.parse import quote_plus

BASE = "https://services.test/"
ID = {
    "game": "Truck Game", "gameVersion": "1.2 beta&x=y", "version": "1.0.0", "developer": "true",
    "network": "ReachableViaLocalAreaNetwork", "scene": "World Map", "sceneHandle": "3", "pid": "4242",
    "playerId": "id=7&8", "playerLanguage": "Español", "playerPlatform": "Linux", "playerSource": "Store",
    "playerDeviceType": "Desktop", "playerDeviceInfo": "Ryzen 9 / 32 GB", "playerLocation": "48.1,11.5",
}
LITERAL = {"developer", "hidden", "finish"}
PLAYER = ["playerId", "playerLanguage", "playerPlatform", "playerSource", "playerDeviceType",
          "playerDeviceInfo", "playerLocation"]


def encode(key, value):
    return value if key in LITERAL and value in ("true", "false") else quote_plus(value)


def url(endpoint, pairs):
    return BASE + endpoint + "?" + "&".join(k + "=" + encode(k, v) for k, v in pairs)


def block(full, before=(), between=(), after=()):
    pairs = list(before) + [("game", ID["game"])]
    pairs += [("gameVersion", ID["gameVersion"]), ("version", ID["version"])] if full else [("version", ID["gameVersion"])]
    pairs += [(k, ID[k]) for k in ("developer", "network", "scene", "sceneHandle", "pid")]
    return pairs + list(between) + [(k, ID[k]) for k in PLAYER] + list(after)


FIND = [("sessionId", "S 1&2"), ("password", "ü=1")]
CASES = [
    ("Status", url("status", block(True))),
    ("LatencyList", url("latencyTest", block(True, [("list", "")]))),
    ("LatencyReport", url("latencyTest", block(True, [("finish", "true")]))),
    ("SessionIdRequest", url("sessionIdRequest", block(False))),
    ("NewSession", url("newSession", block(True, [], [("reserveSessionId", "r 1")], [
        ("type", "Convoy = fun"), ("name", "Night & Day run"), ("password", "p@ss w=rd&"), ("hidden", "false"),
        ("maxPlayer", "16"), ("managerData", '{"cargo":"Käse","map":"Route 66 & more"}')]))),
    ("SessionPasswordCheck", url("sessionPasswordCheck", FIND)),
    ("SessionList", url("sessionList", block(True, [], [("search", "Night & Day")]))),
    ("SessionFind", url("sessionFind", block(True, [], FIND))),
    ("SessionConnect", url("sessionConnect", block(False, [], FIND))),
]
for name, address in CASES:
    print(name, address)
