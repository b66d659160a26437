#!/bin/sh
# Makes docs/main-window.png: the program against the simulated sensor, live values on
# the scope, grabbed offscreen.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target pelko_screenshot
QT_QPA_PLATFORM=offscreen "$build/bin/pelko_screenshot" "$build/bin" "$root/docs/main-window.png"
