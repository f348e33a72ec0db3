#!/usr/bin/env bash
# tools/install-deps.sh for a user who is not root on a Debian without sudo: it prints the one
# line root is to run and ends with 1, installing nothing. As root the script runs under a uid
# of its own (setpriv), with a dpkg-query that finds nothing installed. Skipped (77) when not
# run as root, or when this machine has sudo.
#   install_deps_test.sh <source dir>
set -eu
source=$1
if [ "$(id -u)" -ne 0 ]; then echo "skipped: needs root to run the script under another uid"; exit 77; fi
if command -v sudo >/dev/null; then echo "skipped: this machine has sudo"; exit 77; fi
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cp "$source/tools/install-deps.sh" "$fake/"
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
chmod 755 "$fake" "$fake/dpkg-query" "$fake/install-deps.sh"
uid=61000
while getent passwd "$uid" >/dev/null; do uid=$((uid + 1)); done
set +e
out=$(cd "$fake" && PATH="$fake:/usr/bin:/bin" setpriv --reuid="$uid" --regid="$uid" --clear-groups -- \
  ./install-deps.sh build 2>&1)
status=$?
set -e
expected="  su -c 'apt-get install -y --no-install-recommends cmake ninja-build g++ pkg-config libncurses-dev libcups2-dev'"
if [ "$status" -ne 1 ] || ! grep -qxF -- "$expected" <<<"$out"; then
  echo "exit code $status, output:"; echo "$out"
  echo "expected exit code 1 and the line:"; echo "$expected"
  exit 1
fi
echo "install-deps without root or sudo: ok"
