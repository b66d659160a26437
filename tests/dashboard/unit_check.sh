#!/bin/sh
# pelko-dashboard.service as systemd reads it: the unit is sound (systemd-analyze verify,
# with the built program in place of the installed one) and its exposure rating is 3.0
# or lower. Skipped (exit 77) where systemd-analyze is not installed.
# unit_check.sh UNIT PROGRAM
set -eu
unit=$1
program=$2
command -v systemd-analyze > /dev/null || { echo "systemd-analyze not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|/usr/bin/pelko-dashboard|$program|" "$unit" > "$dir/pelko-dashboard.service"
systemd-analyze verify "$dir/pelko-dashboard.service"
# The rating in tenths: above 30 (3.0) fails.
status=0
systemd-analyze security --offline=true --threshold=30 "$dir/pelko-dashboard.service" \
  > "$dir/rating" || status=$?
tail -1 "$dir/rating"
exit $status
