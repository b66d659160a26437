#!/bin/sh
# Runs a test program on a virtual X screen of the given size, with the real fonts of the
# system (the offscreen platform of the other tests measures text in a font of its own):
#   under_xvfb.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
# Xvfb picks a free display itself (-displayfd) and is ended whatever the program does.
set -eu
size=$1
shift
xvfb=$(command -v Xvfb || true)
if [ -z "$xvfb" ]; then
    echo "Xvfb is missing (scripts/install-deps.sh installs the package xvfb)" >&2
    exit 1
fi
work=$(mktemp -d)
"$xvfb" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
# The server writes its display number once it takes connections; it is given 30 s.
tries=0
while ! grep -q '^[0-9]' "$work/display" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 300 ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
display=$(head -n 1 "$work/display")
status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb PELKO_SCREEN="$size" XDG_RUNTIME_DIR="$work" "$@" || status=$?
exit "$status"
