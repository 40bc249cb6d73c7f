#!/usr/bin/env bash
# The tools as their users meet them: a table of command lines with the exit code and a text the
# run must show (stdout and stderr together), then the same tools with standard output on a full
# device, which must fail with the reason instead of claiming success.
# Usage: tool_command_lines.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tool() { echo "$build/app/$1/$1"; }
standin() { echo "$build/tests/support/$1/$1-standin"; }
assets="$source/assets"
printf 'x' >"$work/file.txt"

failed=0
# check CODE TEXT PROGRAM ARGS...: PROGRAM exits with CODE and its output holds TEXT (a fixed string).
check() {
  local code="$1" text="$2"
  shift 2
  timeout 60 "$@" >"$work/out.txt" 2>&1 </dev/null
  local got=$?
  if [ "$got" != "$code" ] || ! grep -qF -- "$text" "$work/out.txt"; then
    echo "$(basename "$1") ${*:2}: expected exit $code and \"$text\", got exit $got:"
    head -20 "$work/out.txt"
    failed=1
  fi
}

# --help exits 0 for every tool.
for name in mpdump modpack netcheck mpsession mpobject mpservices gameflow rewardclock truckdigest uiauthor; do
  check 0 "usage" "$(tool $name)" --help
done
check 0 "usage: session-standin" "$(standin session)" --help
check 0 "usage: services-standin" "$(standin services)" --help

# A folder where a file is expected (or a file where a folder is) is named, never an abort.
check 1 "$work is a folder, not a file" "$(tool netcheck)" post http://127.0.0.1:9/ --body "$work"
check 1 "$work is a folder, not a file" "$(tool netcheck)" post http://127.0.0.1:9/ --form "f=$work"
check 1 "$work is a folder, not a file" "$(tool mpsession)" 127.0.0.1 9 localhost pw --queue Chat "$work" --assets "$assets" --data-dir "$work/data"
check 1 "$work is a folder, not a file" "$(tool mpservices)" upload "$work" --url https://127.0.0.1:9/ --assets "$assets" --data-dir "$work/data"
check 1 "$work is a folder, not a file" "$(tool truckdigest)" Vehicle/Truck/Scania/R-S-2016/Truck --assets "$assets" --set "truckInfo=@$work"
check 1 "$work/file.txt is not a folder" "$(standin session)" --key k --iv i --capture "$work/file.txt"

# Numbers out of range are a wrong command line.
check 2 "PORT takes a number from 1 to 65535" "$(tool mpsession)" 127.0.0.1 99999 localhost pw
check 2 "--seconds takes a number from 0 to 86400" "$(tool mpsession)" 127.0.0.1 1 localhost pw --seconds -1
check 2 "--seconds takes a number from 0 to 86400" "$(tool mpsession)" 127.0.0.1 1 localhost pw --seconds nan
check 2 "PORT takes a number from 1 to 65535" "$(tool netcheck)" udp 127.0.0.1 70000 hello
check 2 "--seconds takes a number from 0 to 86400" "$(tool mpservices)" status --seconds inf
check 2 "--port takes a number from 0 to 65535" "$(standin services)" --port 99999
check 2 "--seconds takes a number from 0 to 86400" "$(standin session)" --key k --iv i --seconds nan
check 2 "unknown command \"fly\"" "$(tool mpobject)" fly

# A taken port is refused, not shared.
"$(standin services)" --seconds 20 >"$work/first.txt" 2>&1 &
first=$!
for _ in $(seq 100); do grep -q '^port ' "$work/first.txt" && break; sleep 0.1; done
port="$(sed -n 's/^port //p' "$work/first.txt")"
check 1 "cannot serve on port $port" "$(standin services)" --port "$port" --seconds 1
kill "$first" 2>/dev/null
wait "$first" 2>/dev/null

# A screenshot that cannot be written fails the run with the reason (it needs a window: Xvfb).
# The system's GL and sound drivers keep allocations past exit that the leak checker of a sanitizer
# build would report as the tool's: these rows check the exit code and the message, not leaks.
if command -v Xvfb >/dev/null 2>&1; then
  display=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" "$source/tests/engine/platform/run_with_display")
  game=(--frames 3 --assets "$assets" --data-dir "$work/game-data")
  check 1 "truckgame: cannot write the screenshot /dev/full: No space left on device" \
    "${display[@]}" "$(tool truckgame)" "${game[@]}" --screenshot /dev/full
  check 1 "truckgame: cannot write the screenshot $work/missing/shot.png: No such file or directory" \
    "${display[@]}" "$(tool truckgame)" "${game[@]}" --screenshot "$work/missing/shot.png"
  check 1 "gameflow: cannot write the screenshot $work/missing/flow.png: No such file or directory" \
    "${display[@]}" "$(tool gameflow)" --assets "$assets" --data-dir "$work/flow-data" --window \
    --screenshot "$work/missing/flow.png" frames 2
  [ -c /dev/full ] || { echo "/dev/full is no longer a device"; failed=1; }
else
  echo "tool_command_lines: Xvfb is not installed; the screenshot rows are skipped" >&2
fi

# Results that cannot be written are a failure with the reason (the device's own where the final
# flush meets it; a write that failed earlier in a long output is reported as such).
full() {
  local name="$1" reason="$2"
  shift 2
  "$@" >/dev/full 2>"$work/err.txt" </dev/null
  local got=$?
  if [ "$got" != 1 ] || ! grep -qF "$name: cannot write standard output: $reason" "$work/err.txt"; then
    echo "$name ${*:2} >/dev/full: expected exit 1 and the reason, got exit $got:"
    head -20 "$work/err.txt"
    failed=1
  fi
}
for name in mpdump modpack netcheck mpsession mpobject mpservices gameflow rewardclock truckdigest uiauthor truckgame; do
  full "$name" "No space left on device" "$(tool $name)" --help
done
full truckdigest "" "$(tool truckdigest)" Vehicle/Truck/Scania/R-S-2016/Truck --assets "$assets"

[ "$failed" = 0 ] && echo "tool command lines: ok"
exit "$failed"
