#!/usr/bin/env bash
# The settings file the package installs (tools/tavrilon.conf): as shipped it sets nothing the
# programs refuse, and every example in it, uncommented, is a setting they take. A program
# without a terminal ends with 1 after it has read the settings, with 2 over a bad one.
#   settings_example_test.sh <source dir> <folder of the programs>
set -eu
source=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/system/tavrilon" "$work/home"
run() {
  set +e
  HOME="$work/home" XDG_CONFIG_HOME="$work/user" XDG_CONFIG_DIRS="$work/system" "$bin/listcheck" </dev/null >/dev/null 2>"$work/stderr"
  status=$?
  set -e
  if [ "$status" -ne 1 ]; then echo "$1: listcheck ended with $status:"; cat "$work/stderr"; exit 1; fi
}
cp "$source/tools/tavrilon.conf" "$work/system/tavrilon/tavrilon.conf"
run "as shipped"
if grep -Eqv '^[[:space:]]*(#|$)' "$work/system/tavrilon/tavrilon.conf"; then echo "the file sets something"; exit 1; fi
sed -E 's/^#((drive [A-Z]|printer|main|notary|areas) =)/\1/' "$source/tools/tavrilon.conf" >"$work/system/tavrilon/tavrilon.conf"
[ "$(grep -Ec '^(drive [A-Z]|printer|main|notary|areas) =' "$work/system/tavrilon/tavrilon.conf")" -eq 5 ] ||
  { echo "the examples are not the five settings expected"; exit 1; }
run "every example uncommented"
# The check itself can fail: a misspelt setting is refused.
echo "prnter = x" >>"$work/system/tavrilon/tavrilon.conf"
set +e
HOME="$work/home" XDG_CONFIG_DIRS="$work/system" "$bin/listcheck" </dev/null >/dev/null 2>&1
[ $? -eq 2 ] || { echo "a misspelt setting was not refused"; exit 1; }
echo "the settings example: ok"
