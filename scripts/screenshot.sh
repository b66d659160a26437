#!/bin/sh
# Makes the pictures of docs/, each from the program against the simulated sensor,
# grabbed offscreen: main-window.png (live values on the scope), recorder.png (the
# recorder and its graph after a short recording), monitor.png (the monitor while parts
# pass, with control limits and a drift the rules find), timeout.png (the main window and
# the big GF display once the sensor fell silent during GO), big-gf.png (the big GF and
# vector displays during GO), calibration-history.png (the calibration history after a
# reference calibration and a table sent) with certificate.png (the first page of the
# table's certificate, by poppler's pdftoppm), exported-chart.png (the scope's GF chart as
# its PNG... button saves it); and dashboard.png,
# the plant overview in headless chromium, from simulated sensors publishing through a
# scratch mosquitto.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target pelko_screenshot pelko_dashboard_screenshot
for picture in main-window recorder monitor timeout big-gf calibration-history exported-chart; do
    QT_QPA_PLATFORM=offscreen "$build/bin/pelko_screenshot" "$build/bin" "$root/docs/$picture.png" "$picture"
done
# The certificate the history scene saved, its first page as the reader sees it.
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$root/docs/calibration-history.pdf" "$root/docs/certificate"
rm -f "$root/docs/calibration-history.pdf"
"$build/bin/pelko_dashboard_screenshot" "$root/docs/dashboard.png"
