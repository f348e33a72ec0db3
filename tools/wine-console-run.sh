#!/usr/bin/env bash
# wine-console-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under wine64 with a
# console, which wine draws on a pseudo-terminal: script(1) gives it one. The program's own
# output goes to a file, shown afterwards, so that it is not mixed with the console's drawing.
# Standard input is a pipe that stays open: at the end of its input script would hand the
# console a stray byte, which arrives as a key.
set -u
prefix=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
exec 3< <(sleep 3600)
keeper=$!
command=$(printf '%q ' "$(dirname "$0")/wine-run.sh" "$prefix" "$@")
script -qefc "$command >$(printf '%q' "$out") 2>&1" /dev/null <&3 >/dev/null
status=$?
kill "$keeper" 2>/dev/null
cat "$out"
exit $status
