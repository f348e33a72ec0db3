#!/usr/bin/env bash
# package-windows.sh BUILD [zip|msi|all]: what an office gets, beside the Windows programs in
# BUILD/bin:
# - the zip: the four programs, mikconv, the sample-register and demo generators, the Windows guide
#   README.txt, the licence and demo.bat, which makes the demo register and runs listcheck on it;
# - the installer (tools/make-msi.sh): the four programs, mikconv, the guide and the licence into
#   %ProgramFiles%\tavrilon, on PATH, with Start-menu entries. Its staged files stay in
#   BUILD/msi-stage, for the installer's tests.
# Texts are for Notepad: CR LF line ends; the guide, UTF-8, starts with a byte-order mark.
set -eu
build=$1
what=${2:-all}
bin="$build/bin"
version=$(sed -n 's/^project(tavrilon[^)]*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="tavrilon${version:+-$version}-windows-x86_64"
# The programs each package holds.
installed_programs="listcheck namecheck egncheck viewfile mikconv"
zip_programs="$installed_programs makeregister makedemo"
# The Start-menu entries: program and description.
menu_entries=(
  "listcheck|Checks a Social Care list against the land register"
  "namecheck|Looks names up in the land register"
  "egncheck|Looks personal numbers (EGN) up in the land register"
  "viewfile|Shows a report in the viewer"
)

crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }
guide() { { printf '\357\273\277'; sed 's/\r$//; s/$/\r/' tools/README-windows.txt; } > "$1"; }
licence() {
  if [ -f LICENSE ]; then
    crlf LICENSE "$1"
  else
    echo "package-windows.sh: no LICENSE file" >&2
    exit 1
  fi
}

make_zip() {
  local stage="$build/$name"
  rm -rf "$stage" "$build/$name.zip"
  mkdir -p "$stage"
  for program in $zip_programs; do cp "$bin/$program.exe" "$stage/"; done
  guide "$stage/README.txt"
  licence "$stage/LICENSE.txt"
  crlf tools/demo.bat "$stage/demo.bat"
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$stage/demo.bat"; then
    echo "package-windows.sh: demo.bat must be ASCII" >&2
    exit 1
  fi
  (cd "$build" && zip -q -r -X "$name.zip" "$name")
  rm -rf "$stage"
  echo "$build/$name.zip"
}

make_msi() {
  local stage="$build/msi-stage"
  rm -rf "$stage"
  mkdir -p "$stage"
  for program in $installed_programs; do cp "$bin/$program.exe" "$stage/"; done
  guide "$stage/README.txt"
  licence "$stage/LICENSE.txt"
  # The shortcut writer runs here, on the build machine.
  g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$build/makeshortcut" tools/makeshortcut.cpp
  for entry in "${menu_entries[@]}"; do
    local program=${entry%%|*}
    "$build/makeshortcut" "$stage/$program.lnk" "%ProgramFiles%\\tavrilon\\$program.exe" \
      "C:\\Program Files\\tavrilon\\$program.exe" "%USERPROFILE%\\Documents" "${entry#*|}"
  done
  ./tools/make-msi.sh "$stage" "$build/$name.msi" "$version"
  echo "$build/$name.msi"
}

case "$what" in
  zip) make_zip ;;
  msi) make_msi ;;
  all) make_zip; make_msi ;;
  *) echo "usage: $0 BUILD [zip|msi|all]" >&2; exit 2 ;;
esac
