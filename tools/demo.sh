#!/usr/bin/env bash
# `make demo`: runs listcheck on the bundled sample register in this terminal. Everything lives
# under build/demo: drive C: is build/demo/home (not your home folder), drive R: the register.
set -eu
build=${1:-build}
demo="$(pwd)/$build/demo"
"$build/bin/makedemo" "$demo"
cd "$demo/run"
export TAVRILON_DRIVE_C="$demo/home"
export TAVRILON_DRIVE_R="$demo/register"
export TAVRILON_LPT1="$demo/printer.prn"
echo "listcheck: Enter twice takes the default list and protocol; Esc leaves the report."
sleep 1
status=0
"../../bin/listcheck" || status=$?
echo "listcheck ended with exit code $status; the report is $demo/run/tavrilon.txt"
