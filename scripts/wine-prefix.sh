#!/usr/bin/env bash
# The Wine prefix of one test run: `start FILE` makes it in a temporary directory,
# initialises it and keeps its wineserver running, and writes the directory into FILE;
# `stop FILE` ends that wineserver (and every Windows program still running in the
# prefix) and removes the directory and FILE. With PELKO_WINE_DISPLAY the prefix's desktop
# shows its windows on that X display; without, the programs have none.
set -euo pipefail
command=${1:-}
file=${2:-}
if [ -z "$file" ] || { [ "$command" != start ] && [ "$command" != stop ]; }; then
  echo "usage: $0 start|stop FILE" >&2
  exit 2
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -n "${PELKO_WINE_DISPLAY:-}" ]; then
  export DISPLAY=$PELKO_WINE_DISPLAY
else
  unset DISPLAY
fi

stop() {
  [ -s "$file" ] || return 0
  local prefix
  prefix=$(cat "$file")
  case "$prefix" in
    */pelko-wine.*) ;;
    *)
      echo "$file names no prefix of a test run: $prefix" >&2
      return 1
      ;;
  esac
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  rm -rf "$prefix" "$file"
}

if [ "$command" = stop ]; then
  stop
  exit 0
fi

stop # a prefix a run before left behind
prefix=$(mktemp -d "${TMPDIR:-/tmp}/pelko-wine.XXXXXX")
export WINEPREFIX=$prefix
# The server stays up for the whole run (-p): every program's start then skips its
# start-up. wineboot makes the prefix's registry and system folders. Neither may keep the
# caller's output open (CTest waits for its end).
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >"$prefix.boot.log" 2>&1 || {
  cat "$prefix.boot.log" >&2
  rm -f "$prefix.boot.log"
  exit 1
}
rm -f "$prefix.boot.log"
echo "$prefix" >"$file"
echo "Wine prefix $prefix ($(wine --version))"
