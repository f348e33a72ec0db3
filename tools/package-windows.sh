#!/usr/bin/env bash
# package-windows.sh BUILD: the zip for an office's IT person, beside the Windows programs in
# BUILD/bin: the four programs, mikconv, the sample-register and demo generators, the guide and
# the licence as CR LF text, and demo.bat, which makes the demo register and runs listcheck on it.
set -eu
build=$1
bin="$build/bin"
version=$(sed -n 's/^project(tavrilon[^)]*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="tavrilon${version:+-$version}-windows-x86_64"
stage="$build/$name"
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
for program in listcheck namecheck egncheck viewfile mikconv makeregister makedemo; do
  cp "$bin/$program.exe" "$stage/"
done
# Text for Notepad: CR LF line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }
crlf README.md "$stage/README.txt"
if [ -f LICENSE ]; then
  crlf LICENSE "$stage/LICENSE.txt"
else
  echo "package-windows.sh: no LICENSE file yet; the zip goes without it" >&2
fi
crlf tools/demo.bat "$stage/demo.bat"
if LC_ALL=C grep -q '[^[:print:][:space:]]' "$stage/demo.bat"; then
  echo "package-windows.sh: demo.bat must be ASCII" >&2
  exit 1
fi
(cd "$build" && zip -q -r -X "$name.zip" "$name")
rm -rf "$stage"
echo "$build/$name.zip"
