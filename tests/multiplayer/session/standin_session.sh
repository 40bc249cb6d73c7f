# shellcheck shell=bash
# shellcheck disable=SC2154 # standin, mpsession and mpdump are set by the script that sources this
# Shared by the scripted-session checks (sourced): a work folder, the stand-in started in the
# background with its capture, mpsession run against it, and the capture read with mpdump.
# Needs standin, mpsession and mpdump set; gives work, port and the files standin.txt, session.txt
# and dump.txt in the work folder.
assets="${TRUCKGAME_SOURCE_DIR:-$(dirname "$0")/../../..}/assets"
work="$(mktemp -d)"
server=""
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
key=0123456789abcdef0123456789abcdef
export TRUCKGAME_MULTIPLAYER_GAMEENCRYPTIONKEY="$key"

# start_standin ARGS...: the accepting stand-in with ARGS added; waits for the port it prints.
start_standin() {
  "$standin" --key "$key" --iv "Truck Game1.0.0" --accept --capture "$work/capture" "$@" \
    >"$work/standin.txt" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    grep -q '^port ' "$work/standin.txt" 2>/dev/null && break
    sleep 0.1
  done
  port="$(awk '/^port /{print $2; exit}' "$work/standin.txt")"
  [ -n "$port" ] || { echo "the stand-in printed no port"; cat "$work/standin.txt"; exit 1; }
}

# run_session ARGS...: mpsession against the stand-in with ARGS added, then the stand-in stopped and
# its TCP capture dumped.
run_session() {
  "$mpsession" 127.0.0.1 "$port" data.localhost room-pw --assets "$assets" --data-dir "$work/data" "$@" \
    >"$work/session.txt" 2>&1 || { echo "mpsession failed"; cat "$work/session.txt"; exit 1; }
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  "$mpdump" "$work/capture/tcp.bin" >"$work/dump.txt" || { echo "mpdump failed"; cat "$work/dump.txt"; exit 1; }
}
