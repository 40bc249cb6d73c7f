#!/usr/bin/env bash
# mpobject as a program: a table of command lines with their exit codes and output, then the
# select command's whole output on a fixture.
# Usage: command_lines.sh MPOBJECT FIXTURES
set -uo pipefail
mpobject="$1" fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'objects: Truck\n' >"$work/text.json"
printf '{"objects": [{"name": "A", "components": [{"type": "No.Such.Type"}]}]}\n' >"$work/type.json"

failed=0
# check CODE TEXT ARGS...: the program exits with CODE and its output holds TEXT (a fixed string).
check() {
  local code="$1" text="$2"
  shift 2
  "$mpobject" "$@" >"$work/out.txt" 2>&1
  local got=$?
  if [ "$got" != "$code" ] || ! grep -qF -- "$text" "$work/out.txt"; then
    echo "mpobject $*: expected exit $code and \"$text\", got exit $got:"
    cat "$work/out.txt"
    failed=1
  fi
}
check 2 "usage: mpobject" select
check 2 "usage: mpobject" select "$fixtures/selectors_scene.json" extra
check 1 "cannot read $work/none.json" select "$work/none.json"
check 1 "is not JSON" select "$work/text.json"
check 1 "No.Such.Type" select "$work/type.json"
# A folder where the scene file is expected is named, for every command that reads a scene.
check 1 "$work is a folder, not a file" select "$work"
check 1 "$work is a folder, not a file" spec "$work" Truck
check 1 "$work is a folder, not a file" stats "$work"
check 1 "$work is a folder, not a file" state "$work" Truck
check 1 "$work is a folder, not a file" set "$work" Truck Rigidbody mass 1
check 1 "$work is a folder, not a file" describe "$work" Truck
# Usage errors exit 2, bad values 1.
check 2 "unknown command \"fly\"" fly
check 2 "usage: mpobject" stats "$fixtures/selectors_scene.json" --bogus
check 1 "--frames takes a number from 0 to 100000" blend --frames -1
check 1 "--frame-time takes a number from 0 to 1" blend --frame-time nan
check 1 "--from takes X,Y,Z" blend --from 1,nan,2
check 0 "usage: mpobject" --help
# Results that cannot be written are a failure, not a silent success.
"$mpobject" blend >/dev/full 2>"$work/out.txt"
got=$?
if [ "$got" != 1 ] || ! grep -qF "mpobject: cannot write standard output: No space left on device" "$work/out.txt"; then
  echo "mpobject blend >/dev/full: expected exit 1 and the reason, got exit $got:"
  cat "$work/out.txt"
  failed=1
fi

"$mpobject" select "$fixtures/selectors_scene.json" >"$work/select.txt" 2>"$work/errors.txt"
code=$?
if [ "$code" != 0 ] || ! diff -u "$fixtures/selectors_select.txt" "$work/select.txt" || [ -s "$work/errors.txt" ]; then
  echo "mpobject select on the fixture: exit $code"
  cat "$work/errors.txt"
  failed=1
fi
[ "$failed" = 0 ] && echo "command lines: ok"
exit "$failed"
