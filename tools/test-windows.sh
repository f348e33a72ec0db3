#!/usr/bin/env bash
# test-windows.sh BUILD [JOBS]: runs the tests of the Windows build in BUILD under Debian's
# wine64. The wine prefix and the tests' temporary folders live inside BUILD. One wineserver
# is kept for the prefix while the tests run (`wineserver -p`): without it every test program
# would pay wine's start-up of one to four seconds; it is stopped afterwards.
set -eu
build=$(realpath "$1")
jobs=${2:-2}
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
tmp="$build/tmp"
rm -rf "$tmp"
mkdir -p "$tmp"

wineserver=/usr/lib/wine/wineserver
"$wineserver" -p || true   # fails when a server for the prefix runs already: that one serves
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Make (or bring up to date) the prefix once, before the tests start in parallel.
/usr/lib/wine/wine64 wineboot -u >/dev/null 2>&1 || true
# The tests' temporary folders, off drive C: (which they map to a home folder of their own),
# on a drive T: of the prefix: their paths are then as short as under /tmp on Linux, since the
# programs cut every name at 79 characters.
ln -sfn "$tmp" "$WINEPREFIX/dosdevices/t:"
export TAVRILON_TEST_TMPDIR="T:/"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
