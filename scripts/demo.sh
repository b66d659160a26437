#!/usr/bin/env bash
# Installs what is missing, builds PELKO-Scope and the sensor simulator, starts the
# simulator on a free TCP port of this machine and opens the program connected to it.
# The demo runs from build/demo/, so the settings files it writes there never touch a
# real installation's settings.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# The same settings as the test command's normal half, so that the two share build/.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build build -j "$(nproc)" --target PelkoScope pelko-sim

demo=build/demo
mkdir -p "$demo"
cp build/bin/PelkoScope build/bin/PelkoV47.uir "$demo/"

# A simulator that a reference target lies under, with parts passing now and then.
simlog=$(mktemp)
build/bin/pelko-sim --tcp 127.0.0.1:0 --parts 1,400 > "$simlog" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$simlog"' EXIT
for _ in $(seq 50); do grep -q '^ready' "$simlog" && break; sleep 0.1; done
port=$(awk '$1 == "tcp" { print $3 }' "$simlog")
[ -n "$port" ] || { echo "The simulator did not start:"; cat "$simlog"; exit 1; }
echo "Simulated sensor on 127.0.0.1:$port"

# ComSettings.cfg: TCP/IP, port 1, 19200 baud, the simulator's address and port.
printf '1\r\n1\r\n1\r\n127.0.0.1\r\n%s\r\n' "$port" > "$demo/ComSettings.cfg"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$demo/PelkoScope"
else
  # Nothing shows on any screen then: the program runs, and says where to look at it.
  auth=$PWD/$demo/Xauthority
  xvfb-run -a -f "$auth" sh -c '
    echo "No display found: the program runs on a virtual X server on display $DISPLAY,"
    echo "shown on no screen. A picture of it (packages x11-apps and imagemagick):"
    echo "  DISPLAY=$DISPLAY XAUTHORITY=$1 xwd -root -silent | convert xwd:- demo.png"
    echo "Stop with Ctrl-C."
    exec "$2"' sh "$auth" "$demo/PelkoScope"
fi
