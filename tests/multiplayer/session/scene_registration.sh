#!/usr/bin/env bash
# The scene registration against the session server: mpsession loads registration_scene.json (four
# networked objects, nested, whose hierarchy-path order differs from their order in the file) and
# connects to session-standin, which accepts it and never confirms an object. Through mpdump, the
# capture must show one "GameObject-New" per object in path order, "New-Connection" "FirstSyncScene"
# once after them, and, once the unanswered requests are 10 s old, a new "GameObject-New" for each
# object under the same object id, again in path order.
# Usage: scene_registration.sh STANDIN MPSESSION MPDUMP SCENE
set -euo pipefail
standin="$1" mpsession="$2" mpdump="$3" scene="$4"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/standin_session.sh"

start_standin --seconds 60
# 16 s: the first requests go out within a second of the start, the repeated ones 10 to 11.x s later.
run_session --scene "$scene" --seconds 16

# The registration commands in capture order: "new OBJECT-ID PATH" and "first-sync" (its text may
# end in the zero bytes that pad a packet whose length byte the format refuses).
awk -F'\t' '
  $2 == "GameObject-New" {
    if (match($5, /"hierarchy":"[^"]*"/)) path = substr($5, RSTART + 13, RLENGTH - 14); else path = "?"
    print "new " $3 " " path
  }
  $2 == "New-Connection" && $5 ~ /^"FirstSyncScene(\\u0000)*"$/ { print "first-sync" }
' "$work/dump.txt" >"$work/order.txt"

failed=0
paths="$(awk '$1 == "new" {print $3}' "$work/order.txt" | tr '\n' ' ')"
expected="Bus Truck Truck/Cab/Mirror Truck/Trailer Bus Truck Truck/Cab/Mirror Truck/Trailer "
if [ "$paths" != "$expected" ]; then
  echo "expected the requests for: $expected"
  echo "found: $paths"
  failed=1
fi
# first-sync once, right after the first four requests.
if [ "$(awk '{print ($1 == "first-sync") ? NR : ""}' "$work/order.txt" | tr -d '\n')" != "5" ]; then
  echo "expected one \"FirstSyncScene\", after the first four requests"
  failed=1
fi
# The repeated request of each object carries the same object id as its first one.
first_ids="$(awk '$1 == "new" {print $2}' "$work/order.txt" | sed -n 1,4p | tr '\n' ' ')"
again_ids="$(awk '$1 == "new" {print $2}' "$work/order.txt" | sed -n 5,8p | tr '\n' ' ')"
if [ "$first_ids" != "$again_ids" ]; then
  echo "the repeated requests name other objects: $first_ids / $again_ids"
  failed=1
fi
for unexpected in "GameObject-Destroy" "GameObject-Change"; do
  if grep -qF -- "$unexpected" "$work/dump.txt"; then
    echo "unexpected $unexpected in the capture"
    failed=1
  fi
done
if grep -q '^error ' "$work/session.txt"; then
  echo "mpsession reported errors"
  failed=1
fi
if [ "$failed" != 0 ]; then
  echo "--- order"; cat "$work/order.txt"
  echo "--- mpsession"; cat "$work/session.txt"
  echo "--- capture"; cat "$work/dump.txt"
  exit 1
fi
echo "scene registration: ok"
