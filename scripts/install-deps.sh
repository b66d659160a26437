#!/usr/bin/env bash
# Installs the Debian packages PELKO-Scope needs to build, test and run, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev lld
  xvfb xauth socat xxd fonts-dejavu-core
  libmosquitto-dev mosquitto mosquitto-clients openssl
  qt6-websockets-dev libjs-chart.js chromium poppler-utils
  libqt6sql6-sqlite libqt6sql6-psql postgresql
  # The test suite's scripts and the Debian package's build (CPack reads its files' types).
  python3 file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root, or install sudo (and be allowed to use it) and run this again." >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
# The variable is given to apt-get itself: sudo drops the caller's environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
