#!/bin/sh
# Makes the pictures of docs/, each from the program against the simulated sensor,
# grabbed offscreen: main-window.png (live values on the scope), recorder.png (the
# recorder and its graph after a short recording), monitor.png (the monitor while parts
# pass, with control limits and a drift the rules find), timeout.png (the main window and
# the big GF display once the sensor fell silent during GO), big-gf.png (the big GF and vector displays during GO); and dashboard.png,
# the plant overview in headless chromium, from simulated sensors publishing through a
# scratch mosquitto.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target pelko_screenshot pelko_dashboard_screenshot
for picture in main-window recorder monitor timeout big-gf; do
    QT_QPA_PLATFORM=offscreen "$build/bin/pelko_screenshot" "$build/bin" "$root/docs/$picture.png" "$picture"
done
"$build/bin/pelko_dashboard_screenshot" "$root/docs/dashboard.png"
