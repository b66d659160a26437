#!/usr/bin/env bash
# Runs a Windows program of the build under wine64 in the Wine prefix of the test run
# (scripts/wine-prefix.sh start wrote its directory into $PELKO_WINE_PREFIX_FILE): CTest's
# emulator for the Windows test programs, and the tests' way to start the programs.
#
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The program's own directory holds its DLLs and plugins. Wine's own messages are off;
# without PELKO_WINE_DISPLAY no X display is used.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
  if [ -z "${PELKO_WINE_PREFIX_FILE:-}" ] || [ ! -s "$PELKO_WINE_PREFIX_FILE" ]; then
    echo "wine-run.sh: no Wine prefix (run the test wine_prefix_start first)" >&2
    exit 1
  fi
  WINEPREFIX=$(cat "$PELKO_WINE_PREFIX_FILE")
fi
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or web engine is asked for: Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -n "${PELKO_WINE_DISPLAY:-}" ]; then
  export DISPLAY=$PELKO_WINE_DISPLAY
else
  unset DISPLAY
fi
# Debian's wine64 lies outside the PATH.
exec "$(command -v wine64 || echo /usr/lib/wine/wine64)" "$@"
