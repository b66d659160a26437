#!/bin/sh
# The program ends with -1 (status 255) when its run time cannot come up or its panel
# file is missing; never with a crash.
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

QT_QPA_PLATFORM=no-such-platform "$program" > "$dir/out" 2>&1
code=$?
if [ "$code" -ne 255 ]; then
  echo "no run time: exit status $code, expected 255"; cat "$dir/out"; status=1
fi

# A copy of the program without the panel file beside it.
cp "$program" "$dir/PelkoScope"
QT_QPA_PLATFORM=offscreen "$dir/PelkoScope" > "$dir/out" 2>&1
code=$?
if [ "$code" -ne 255 ]; then
  echo "no panel file: exit status $code, expected 255"; cat "$dir/out"; status=1
fi
exit $status
