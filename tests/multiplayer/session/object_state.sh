#!/usr/bin/env bash
# Object state against the session server: mpsession loads object_state_scene.json (an owned "Truck"
# synchronised on UDP and a "Remote" object that only the game manager sends) and connects with UDP to
# session-standin, which answers every registration and moves "Remote". The truck is moved through
# the step's cases with --at; through mpdump, the UDP capture must hold exactly the expected state
# commands for it and the TCP capture its rename; the watch lines must show "Remote" at the received
# positions.
# Usage: object_state.sh STANDIN MPSESSION MPDUMP SCENE SCRIPT
set -euo pipefail
standin="$1" mpsession="$2" mpdump="$3" scene="$4" script="$5"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/standin_session.sh"

start_standin --seconds 60 --script "$script"
run_session --scene "$scene" --udp --seconds 7 \
  --at 1.0 Truck position 1,2,3 \
  --at 1.5 Truck position 4,2,9 \
  --at 2.0 Truck rotation 0,90,0 \
  --at 2.5 Truck scale 2,2,1 \
  --at 3.0 Truck name Lorry \
  --at 3.5 Lorry position 4.0001,2,9.0002 \
  --at 4.0 Lorry active false \
  --watch Remote
"$mpdump" "$work/capture/udp.bin" >"$work/udp.txt" || { echo "mpdump failed on UDP"; cat "$work/udp.txt"; exit 1; }

failed=0
# The truck's state commands on UDP, in order, with their values.
awk -F'\t' '$2 ~ /^GameObject-/ { print $2 " " $5 }' "$work/udp.txt" >"$work/udp_state.txt"
cat >"$work/udp_expected.txt" <<'LIST'
GameObject-PositionXYZ (1, 2, 3)
GameObject-PositionXZ [4, 9]
GameObject-RotationY 90
GameObject-ScaleXY [2, 2]
GameObject-Active false
LIST
if ! diff -u "$work/udp_expected.txt" "$work/udp_state.txt"; then
  echo "the UDP capture holds other state commands"
  failed=1
fi
# The rename on TCP, after the two registrations; "Dummy-Command" only on TCP.
if ! awk -F'\t' '$2 == "GameObject-Change"' "$work/dump.txt" | grep -qF '{"name":"Lorry"}'; then
  echo "no rename change on TCP"
  failed=1
fi
if [ "$(awk -F'\t' '$2 == "GameObject-New"' "$work/dump.txt" | wc -l)" != 2 ]; then
  echo "expected two registrations on TCP"
  failed=1
fi
if ! grep -q 'Dummy-Command' "$work/dump.txt" || grep -q 'Dummy-Command' "$work/udp.txt"; then
  echo "the Dummy-Command must follow on TCP only"
  failed=1
fi
# The received object: at (5, 6, 7) after the first command, then (8, 6, 9); the codec carries
# floats to its precision, so the watched positions are compared to two decimals, in order.
awk '/^object Remote position=/ {
  match($0, /position=\([^)]*\)/); split(substr($0, RSTART + 10, RLENGTH - 11), p, ", ")
  printf "%.2f %.2f %.2f\n", p[1], p[2], p[3]
}' "$work/session.txt" | uniq >"$work/remote.txt"
if [ "$(grep -vx '0.00 0.00 0.00' "$work/remote.txt" | tr '\n' ';')" != "5.00 6.00 7.00;8.00 6.00 9.00;" ]; then
  echo "Remote did not stand at (5, 6, 7), then at (8, 6, 9)"
  cat "$work/remote.txt"
  failed=1
fi
if grep -q '^error ' "$work/session.txt"; then
  echo "mpsession reported errors"
  failed=1
fi
if [ "$failed" != 0 ]; then
  echo "--- mpsession"; cat "$work/session.txt"
  echo "--- TCP capture"; cat "$work/dump.txt"
  echo "--- UDP capture"; cat "$work/udp.txt"
  exit 1
fi
echo "object state: ok"
