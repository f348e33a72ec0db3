#!/usr/bin/env bash
# `make install DESTDIR=<dir>` puts exactly the four programs and mikconv, stripped, and their
# man pages under <dir>/usr/local, and nothing else anywhere; `make uninstall` then removes every
# one of them. Both run the script the Makefile runs, on the build folder given.
#   install_layout_test.sh <source dir> <build dir>
set -eu
source=$1
build=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" PREFIX=/usr/local "$source/tools/install.sh" install "$build" >/dev/null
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
  if readelf -S "$dest/usr/local/bin/$program" | grep -q '\.symtab'; then
    echo "$program is installed with its symbol table (not stripped)"
    exit 1
  fi
done

DESTDIR="$dest" "$source/tools/install.sh" uninstall "$build" >/dev/null
left=$(cd "$dest" && find . -type f -o -type l)
if [ -n "$left" ]; then
  echo "left after uninstall:"; echo "$left"
  exit 1
fi
if DESTDIR="$dest" "$source/tools/install.sh" uninstall "$build" 2>/dev/null; then
  echo "a second uninstall found something to remove"
  exit 1
fi
echo "install and uninstall: ok"
