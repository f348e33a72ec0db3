#!/usr/bin/env bash
# `make demo [PROGRAM=listcheck|namecheck|egncheck]`: runs a check program on the bundled
# sample register in this terminal. Everything lives under build/demo: drive C: is
# build/demo/home (not your home folder), drive R: the register.
set -eu
build=${1:-build}
program=${2:-listcheck}
demo="$(pwd)/$build/demo"
# Each program's hint says what it asks for; the interactive ones get three persons of the
# register to type (field 2 of REGISTER.TXT is the EGN, field 5 the name).
case "$program" in
  listcheck) hint="listcheck: Enter twice takes the default list and protocol; Esc leaves the report." ;;
  namecheck) hint="namecheck: type one of these names, Enter; N at the question shows the report."
             field=5 ;;
  egncheck) hint="egncheck: type one of these EGNs, Enter; N at the question shows the report."
            field=2 ;;
  *) echo "demo: PROGRAM is listcheck, namecheck or egncheck" >&2; exit 2 ;;
esac
"$build/bin/makedemo" "$demo"
cd "$demo/run"
export TAVRILON_DRIVE_C="$demo/home"
export TAVRILON_DRIVE_R="$demo/register"
export TAVRILON_LPT1="$demo/printer.prn"
echo "$hint"
if [ "$program" != listcheck ]; then
  grep -a '^person' "$demo/register/REGISTER.TXT" | head -3 | iconv -f MIK -t UTF-8 | cut -f"$field" | sed 's/^/    /'
  sleep 3
fi
sleep 1
status=0
"../../bin/$program" || status=$?
echo "$program ended with exit code $status; the report is $demo/run/tavrilon.txt"
