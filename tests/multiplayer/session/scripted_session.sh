#!/usr/bin/env bash
# A whole session between the two programs: session-standin accepts mpsession, plays
# scripted_session.jsonl on each connection (user-interface requests, method calls, a scene load, web
# addresses, shared data) and captures what arrives; mpsession answers, pauses, resumes, connects
# again and disconnects. Checks mpsession's event lines and, through mpdump, the captured answers.
# Usage: scripted_session.sh STANDIN MPSESSION MPDUMP SCRIPT
set -euo pipefail
standin="$1" mpsession="$2" mpdump="$3" script="$4"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/standin_session.sh"

start_standin --script "$script" --seconds 30
run_session --seconds 10 --ui-response Yes --pause-at 2 --resume-at 2.5 --reconnect-at 5

failed=0
# expect FILE COUNT TEXT: TEXT (a fixed string) appears on exactly COUNT lines of FILE.
expect() {
  local n
  n="$(grep -cF -- "$3" "$work/$1" || true)"
  if [ "$n" != "$2" ]; then
    echo "expected $2 line(s) of \"$3\" in $1, found $n"
    failed=1
  fi
}
tab=$'\t'
expect session.txt 2 "ready Loopback session-1 players 1/8"
expect session.txt 2 "ui Alert 7 ALERT-1 Road closed ahead {}"
expect session.txt 2 'ui Confirm 8 CONFIRM-1 Join convoy? {"yes":"Join"}'
expect session.txt 2 "command Manager-Data-Change 0 5"
expect session.txt 2 "open-url https://orvex.games/convoy"
expect session.txt 0 "open-url file:"
expect session.txt 1 "pause"
expect session.txt 1 "resume"
expect session.txt 1 "reconnect"
expect session.txt 2 "disconnect Disconnect"
expect session.txt 0 "error "
expect dump.txt 2 "Callback-Response${tab}7${tab}string${tab}\"Yes\""
expect dump.txt 2 "Callback-Response${tab}9${tab}bool${tab}true"
expect dump.txt 2 "Callback-Response${tab}10${tab}string${tab}\"GameObject Not Found #1\""
expect dump.txt 2 "Callback-Response${tab}11${tab}string${tab}\"Load Scene Error "
expect dump.txt 1 "Pause${tab}0${tab}bool${tab}true"
expect dump.txt 1 "Pause${tab}0${tab}bool${tab}false"
expect dump.txt 2 "Disconnect${tab}0${tab}int${tab}0"
if [ "$failed" != 0 ]; then
  echo "--- mpsession"; cat "$work/session.txt"
  echo "--- capture"; cat "$work/dump.txt"
  exit 1
fi
echo "scripted session: ok"
