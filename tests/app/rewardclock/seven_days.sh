#!/bin/sh
# The calendar's seven-day cycle over one run per day on one data folder: day 3 is skipped and
# recovered through the advert before the last day, and the eighth date starts a new cycle.
# usage: seven_days.sh REWARDCLOCK ASSETS DATA
set -u
tool=$1 assets=$2 data=$3
rm -rf "$data"
out=$data.out
: > "$out"
run() {
    "$tool" --assets "$assets" --data-dir "$data" --seed 11 "$@" >> "$out" 2>&1 || { echo "failed: $*"; cat "$out"; exit 1; }
}
expect() {
    grep -q -- "$1" "$out" || { echo "missing: $1"; cat "$out"; exit 1; }
    : > "$out"
}
run at 2031-03-10T09:00:00 open-calendar day 1 state
expect "event daily reward"
run at 2031-03-11T09:00:00 open-calendar day 2 state
expect "day 2 [a-z_0-9]*: received"
run at 2031-03-13T09:00:00 state open-calendar day 4 state
expect "day 3 [a-z_0-9]*: missed (advert)"
run at 2031-03-14T09:00:00 open-calendar day 5
run at 2031-03-15T09:00:00 open-calendar day 6 state
expect "day 6 [a-z_0-9]*: received"
run at 2031-03-16T09:00:00 open-calendar day 7 state
expect "snackbar \"You must get all the rewards!\""
run at 2031-03-16T09:10:00 open-calendar day 3 day 7 state
expect "day 7 [a-z_0-9]*: received"
run at 2031-03-17T09:00:00 state
expect "day 1 [a-z_0-9]*: today"
run at 2031-03-17T09:00:00 state
grep -q "firstDaysRewardTakenTime" "$out" && { echo "the new cycle kept the old first claim"; cat "$out"; exit 1; }
echo "seven days: ok"
