#!/bin/sh
# pelko-dashboard.service as systemd reads it: the unit is sound (systemd-analyze verify,
# with the built program in place of the installed one), its exposure rating is 3.0 or
# lower, and it bounds the service's memory and descriptors, the descriptors above what
# the program's own bounds keep open (its --help states them). Skipped (exit 77) where
# systemd-analyze is not installed.
# unit_check.sh UNIT PROGRAM
set -eu
unit=$1
program=$2
# The bounds first: they need no systemd.
memory=$(sed -n 's/^MemoryMax=//p' "$unit")
descriptors=$(sed -n 's/^LimitNOFILE=//p' "$unit")
[ -n "$memory" ] || { echo "the unit sets no MemoryMax="; exit 1; }
[ -n "$descriptors" ] || { echo "the unit sets no LimitNOFILE="; exit 1; }
usage=$("$program" --help | tr '\n' ' ')
connections=$(echo "$usage" | sed -n 's/.*at most \([0-9]*\) connections.*/\1/p')
pages=$(echo "$usage" | sed -n 's/.*at most \([0-9]*\) pages.*/\1/p')
[ -n "$connections" ] && [ -n "$pages" ] || { echo "--help states no bounds"; exit 1; }
# Each connection and page one descriptor, as many again for connections closing, and
# room for the broker, the files and the listener.
needed=$((2 * (connections + pages) + 64))
if [ "$descriptors" -lt "$needed" ]; then
  echo "LimitNOFILE=$descriptors is below the $needed descriptors the program may need"
  exit 1
fi
echo "MemoryMax=$memory, LimitNOFILE=$descriptors for $connections connections and $pages pages"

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
