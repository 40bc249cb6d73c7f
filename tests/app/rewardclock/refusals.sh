#!/bin/sh
# rewardclock's refusals: STEP WORDS | EXIT | TEXT, one row each.
# Usage: refusals.sh REWARDCLOCK
rewardclock="$1"
failed=0
while IFS='|' read -r words code text; do
  [ -z "$words" ] && continue
  # shellcheck disable=SC2086
  output="$("$rewardclock" $words 2>&1)"
  got=$?
  if [ "$got" != "$code" ] || ! printf '%s\n' "$output" | grep -qF -- "$text"; then
    echo "rewardclock $words: expected exit $code and \"$text\", got exit $got:"
    printf '%s\n' "$output" | head -3
    failed=1
  fi
done <<'ROWS'
at 1969-07-20T20:17:00|2|at: 1969-07-20T20:17:00 is outside the clock's range, 2000-01-01T00:00:00 to 2099-12-31T23:59:59
at 2100-01-01T00:00:00|2|at: 2100-01-01T00:00:00 is outside the clock's range
at 1999-12-31T23:59:59|2|is outside the clock's range
day 0|2|day takes a number from 1 to 366, not "0"
day 1.5|2|day takes a number from 1 to 366
seconds nan|2|seconds takes a number from 0 to 2678400, not "nan"
seconds -1|2|seconds takes a number from 0 to 2678400
--seed 0|2|--seed takes a whole number other than 0
--seed 1.5|2|--seed takes a whole number other than 0
ROWS
[ "$failed" = 0 ] && echo "refusals: ok"
exit "$failed"
