#!/usr/bin/env bash
# `make install DESTDIR=<dir>` puts exactly the four programs, mikconv and their man pages
# under <dir>/usr/local, and nothing else anywhere.
#   install_layout_test.sh <build dir>
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr/local >/dev/null
expected="usr/local/bin/egncheck
usr/local/bin/listcheck
usr/local/bin/mikconv
usr/local/bin/namecheck
usr/local/bin/viewfile
usr/local/share/man/man1/egncheck.1
usr/local/share/man/man1/listcheck.1
usr/local/share/man/man1/mikconv.1
usr/local/share/man/man1/namecheck.1
usr/local/share/man/man1/viewfile.1"
found=$(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$found" != "$expected" ]; then
  echo "installed:"; echo "$found"; echo "expected:"; echo "$expected"
  exit 1
fi
for program in listcheck namecheck egncheck viewfile mikconv; do
  [ -x "$dest/usr/local/bin/$program" ] || { echo "$program is not executable"; exit 1; }
done
