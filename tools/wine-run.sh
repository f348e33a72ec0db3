#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Debian's wine64 (which is
# not on PATH), in the wine prefix PREFIX, with wine's own messages off. The first run makes
# the prefix. tools/test-windows.sh keeps one wineserver for the prefix while the tests run.
set -eu
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No offer to install Mono or Gecko into a new prefix: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
exec /usr/lib/wine/wine64 "$@"
