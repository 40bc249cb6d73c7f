#!/usr/bin/env bash
# mpobject select as a program: a table of command lines with their exit codes and output.
# Usage: select_command.sh MPOBJECT FIXTURES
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

"$mpobject" select "$fixtures/selectors_scene.json" >"$work/select.txt" 2>"$work/errors.txt"
code=$?
if [ "$code" != 0 ] || ! diff -u "$fixtures/selectors_select.txt" "$work/select.txt" || [ -s "$work/errors.txt" ]; then
  echo "mpobject select on the fixture: exit $code"
  cat "$work/errors.txt"
  failed=1
fi
[ "$failed" = 0 ] && echo "select command: ok"
exit "$failed"
