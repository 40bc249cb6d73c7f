#!/usr/bin/env python3
"""End to end: mpservices against services-standin, each request as the game sends it.

usage: mpservices_end_to_end.py SERVICES-STANDIN MPSERVICES
Starts the stand-in (its room search answers at the third poll), runs the tool through reserving
an id, creating a room, listing, the password check, finding, the same upload twice, a download,
the status and the latency test, and checks every line the tool prints and what the stand-in saw.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib


def png(width, height):
    """A small RGBA image, written here so the test needs no image file."""
    raw = b"".join(b"\x00" + b"".join(bytes((x * 40 % 256, y * 60 % 256, 200, 128)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


failures = []


def expect(condition, what, output=""):
    if not condition:
        failures.append(what + ("\n    output:\n      " + "\n      ".join(output.splitlines()) if output else ""))


def main():
    standin_program, tool = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="mpservices-e2e-")
    standin = subprocess.Popen([standin_program, "--find-at-poll", "3", "--latency-list", '{"self": "127.0.0.1"}'],
                               stdout=subprocess.PIPE, text=True)
    info = {}
    while "host-url" not in info:
        line = standin.stdout.readline()
        if not line:
            print("services-standin did not start")
            return 1
        key, _, value = line.strip().partition(" ")
        info[key] = value
    environment = dict(os.environ, TRUCKGAME_SERVICES_REACHABILITY="local",
                       MPSERVICES_PLAYER_HASH="e2e-player-hash")
    common = ["--url", info["url"], "--ca", info["ca"], "--data-dir", work]

    def run(*arguments):
        done = subprocess.run([tool, *arguments, *common], capture_output=True, text=True, env=environment,
                              timeout=120)
        return done.returncode, done.stdout

    try:
        code, out = run("id")
        expect(code == 0 and re.search(r'^id true "100001" "" ""$', out, re.M), "id reserves 100001", out)

        room_name, password = "Night Run & Co = 1", "p w&=1"
        code, out = run("create", room_name, "--type", "race", "--password", password, "--max", "6",
                        "--manager-data", '{"map": "coast"}')
        match = re.search(r'^create true (\d+) "Night Run & Co = 1" "race" 0/6 localhost 127\.0\.0\.1:0 '
                          r'password=true hidden=false created="\d\d/\d\d/\d{4} \d\d:\d\d:\d\d" "" ""$', out, re.M)
        expect(code == 0 and match, "create makes the room with its name intact", out)
        room = match.group(1) if match else "100002"

        code, out = run("rooms", "night")
        expect(code == 0 and re.search(r'^rooms 1 total=1 password=1 hidden=0 available=1 types=\{"race":1\}$',
                                       out, re.M), "rooms lists one room with its statistics", out)
        expect(re.search(r'^room ' + room + r' "Night Run & Co = 1" "race" 0/6 ', out, re.M),
               "rooms shows the room", out)

        code, out = run("check", room, password)
        expect(code == 0 and re.search(r'^check true "" ""$', out, re.M), "the right password passes", out)
        code, out = run("check", room, "wrong")
        expect(code == 1 and re.search(r'^check false "SESSION-PASSWORD-NOT-MATCH" ""$', out, re.M),
               "a wrong password fails with exit 1", out)

        code, out = run("find", room, password)
        expect(code == 0 and re.search(r'^find true ' + room + r' "Night Run & Co = 1" ', out, re.M),
               "find finds the room", out)

        image = os.path.join(work, "skin.png")
        with open(image, "wb") as file:
            file.write(png(5, 3))
        code, first = run("upload", image, "--texture", "--name", "skin.png")
        upload = re.search(r"^upload true (https://\S+/store/[0-9A-F]{32}) \S+ (\d+)$", first, re.M)
        expect(code == 0 and upload, "the first upload stores the texture", first)
        expect(re.search(r"^progress 0\.000 \d+$", first, re.M), "the first upload reports progress 0", first)
        code, second = run("upload", image, "--texture", "--name", "skin.png")
        expect(code == 0 and upload and re.search(r"^upload true " + re.escape(upload.group(1)) + r" 1 \d+$",
                                                  second, re.M), "the second upload finds it stored", second)
        expect("progress" not in second, "the second upload sends nothing to report progress on", second)

        if upload:
            saved = os.path.join(work, "back.png")
            code, out = run("download", upload.group(1), "--out", saved)
            expect(code == 0 and re.search(r"^download true 5x3 RGBA32$", out, re.M), "download reads it back", out)
            expect(os.path.exists(saved), "download writes the image", out)
        code, out = run("download", info["url"] + "store/0123")
        expect(code == 1 and re.search(r"^download false$", out, re.M), "a missing address fails", out)

        code, out = run("status")
        expect(code == 0 and re.search(r'^status true Info "" ""\nstatus true Update "" ""$', out, re.M),
               "status raises Info then Update", out)

        code, out = run("latency")
        expect(code == 0 and re.search(r'^latency true \{"127\.0\.0\.1:\d+":\{.*"ping":-?\d+.*"http":\d+.*\}\}$',
                                       out, re.M), "latency measures the listed domain", out)

        code, out = run("probe", info["host-url"])
        expect(code == 0 and re.search(r"^probe https://localhost:\d+/ true$", out, re.M),
               "the probe accepts the stand-in's certificate", out)
    finally:
        standin.terminate()
        seen, _ = standin.communicate(timeout=30)

    requests = re.findall(r"^request (\S+) (\S+)", seen, re.M)
    finds = [r for r in requests if r[1] == "/sessionFind"]
    expect(len(finds) == 3, "find answered at the third poll and polled no further", seen)
    expect(len([r for r in requests if r[1] == "/upload"]) == 1, "the same content was posted once", seen)
    expect(len([r for r in requests if r[1] == "/check"]) == 2, "both uploads checked the hash", seen)

    for failure in failures:
        print("FAILED: " + failure)
    print("%d checks failed" % len(failures) if failures else "all end-to-end checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
